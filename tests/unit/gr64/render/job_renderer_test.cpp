// The job renderer on tiny pages made with the record encoders: each page is encoded,
// decoded and drawn at the page's own resolution, and its pixels compared.
#include "job_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "brush/realized_brush.h"
#include "entry/pdev.h"
#include "glyph/glyph_codec.h"
#include "graphics/drawing_colors.h"
#include "records/display_records.h"
#include "text/font_description.h"

namespace {
// Builds one small page per test with the record encoders, then checks single pixels of the drawn
// picture. The fixture opens the page in SetUp, and the tests append state records (colour, raster
// operation, clip, font) and drawing records, whose order matters because each state holds for the
// drawing that follows. Render ends the page and flushes the stream; the flush calls Capture,
// which appends the bytes to the vector gSink points at, and those bytes are decoded and drawn.
// gSink must therefore point at the running test's buffer whenever the stream is flushed.
std::vector<BYTE>* gSink = nullptr;

// A plain function with no object to reach the fixture through, hence the global sink. It reports
// the full size as written, so the stream sees neither a short write nor a failure.
BOOL WINAPI Capture(HANDLE, LPVOID bytes, DWORD size, LPDWORD written) {
  gSink->insert(gSink->end(), static_cast<BYTE*>(bytes), static_cast<BYTE*>(bytes) + size);
  *written = size;
  return TRUE;
}

// Has its own equality and stream output so that EXPECT_EQ can compare pixels and print them.
struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  // Cast to int because a uint8_t would be printed as a character.
  return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}
constexpr Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255};

// Colours as the colour record carries them: red in byte 0.
uint32_t Packed(Rgb c) { return c.r | uint32_t{c.g} << 8 | uint32_t{c.b} << 16; }

class JobRendererTest : public ::testing::Test {
 public:
  void SetUp() override {
    heap_ = CreatePrivateHeap();
    pdev_ = static_cast<Pdev*>(PrivateAlloc(heap_, sizeof(Pdev)));
    // Everything not set below must read as zero, so the clearing comes before any field is
    // filled.
    std::memset(pdev_, 0, sizeof(Pdev));
    pdev_->magic = pdev_->magicEnd = kPdevMagic;
    pdev_->heap = heap_;
    pdev_->pageCount = 1;
    pdev_->colorMachine = 1;
    pdev_->color = 2;
    stream()->owner = pdev_;
    stream()->module = reinterpret_cast<HMODULE>(this);
    stream()->write = Capture;
    // Comes once the owner and the write function are in place, and before the first record.
    ResetStream(stream());
    gSink = &bytes_;
    // A page of 100 x 60 dots at 100 dpi: drawn one pixel a dot.
    ASSERT_NE(WritePageBeginRecord(stream(), 100, 60, 100, 100), nullptr);
  }
  void TearDown() override {
    // Frees the PDEV as well, since it was allocated from this heap. The sink is cleared
    // afterwards so that it does not outlive the fixture's bytes_.
    DestroyPrivateHeap(heap_);
    gSink = nullptr;
  }
  RecordStream* stream() { return &pdev_->stream; }

  // Takes the foreground first, while DrawingColors holds the background first. In the default
  // mode 1 the background is not sent, so a test that needs it must pass mode 2.
  void Colors(Rgb fg, Rgb bg = kWhite, uint16_t mode = 1) {
    DrawingColors c = {13, mode, Packed(bg), Packed(fg), 0, 0, 0, 0};
    ASSERT_NE(WriteColorRecord(stream(), &c), nullptr);
  }
  void Fill(RECTL r) { ASSERT_NE(WriteRectangleRecord(stream(), &r, &r, kOperationFill), nullptr); }

  // Ends the page and draws it.
  jobstream::Picture Render(int dpi = 100) {
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_NE(WritePageEndRecord(stream()), nullptr);
    EXPECT_TRUE(FlushStream(stream()));
    // keepData keeps the pixel and glyph bytes in the decoded records for the renderer to draw
    // from.
    const jobstream::Job job = jobstream::DecodeJob(bytes_.data(), bytes_.size(), {.keepData = true});
    for (const jobstream::Error& e : job.errors) ADD_FAILURE() << e.offset << ": " << e.message;
    jobstream::Picture picture;
    std::string error;
    EXPECT_EQ(job.pages.size(), 1u);
    // An empty picture goes back in this case instead of an access to a page that is not there.
    if (job.pages.empty()) return picture;
    jobstream::RenderOptions options;
    options.dpi = dpi;
    EXPECT_TRUE(jobstream::RenderPage(job.pages[0], options, &picture, &error, &notes_)) << error;
    return picture;
  }

  long long baseline_ = 0;
  PrivateHeap* heap_ = nullptr;
  Pdev* pdev_ = nullptr;
  std::vector<BYTE> bytes_;
  std::vector<std::string> notes_;
};

// Pixels are three bytes each with no padding between rows: (10, 10) in a picture 100 wide is at
// byte 3030. The coordinates must lie inside the picture, as nothing checks them.
Rgb At(const jobstream::Picture& p, uint32_t x, uint32_t y) {
  const uint8_t* c = p.rgb.data() + (size_t{y} * p.width + x) * 3;
  return {c[0], c[1], c[2]};
}

TEST(Rop3Test, StandardTruthTable) {
  struct Row {
    uint8_t rop, expected;
  };
  // P = 0xF0, S = 0xCC, D = 0xAA give the code itself.
  const Row kRows[] = {{0xCC, 0xCC}, {0xF0, 0xF0}, {0xAA, 0xAA}, {0x00, 0x00}, {0xFF, 0xFF},
                       {0x66, 0x66}, {0x88, 0x88}, {0xEE, 0xEE}, {0x5A, 0x5A}};
  // In these three operands, bit i of P, S and D spells the number i. Bit 5, for example, has P =
  // 1, S = 0, D = 1, which picks bit 5 of the code, so the result equals the code.
  for (const Row& row : kRows) EXPECT_EQ(jobstream::ApplyRop3(row.rop, 0xF0, 0xCC, 0xAA), row.expected);
  EXPECT_EQ(jobstream::ApplyRop3(0x66, 0x00, 0x0F, 0xFF), 0xF0);  // S xor D
}

TEST_F(JobRendererTest, PaperSizeAtTheChosenResolution) {
  // 100 x 60 dots at 100 dpi are 1 x 0.6 inch, which makes 50 x 30 pixels at 50 dpi.
  const jobstream::Picture picture = Render(50);
  EXPECT_EQ(picture.width, 50u);
  EXPECT_EQ(picture.height, 30u);
  EXPECT_EQ(At(picture, 10, 10), kWhite);
}

TEST_F(JobRendererTest, FillsThroughClipRectangleUntilReset) {
  Colors(kRed);
  const RECTL clip = {0, 0, 50, 60};
  ASSERT_NE(WriteClipRectRecord(stream(), &clip), nullptr);
  // Spans x from 10 to 90, but the clip ends at 50, so x = 49 is the last red column.
  Fill({10, 10, 90, 20});
  ASSERT_NE(WriteClipResetRecord(stream()), nullptr);
  Colors(kBlue);
  Fill({10, 40, 90, 50});
  const jobstream::Picture p = Render();
  EXPECT_EQ(At(p, 10, 10), kRed);
  EXPECT_EQ(At(p, 49, 19), kRed);
  EXPECT_EQ(At(p, 50, 15), kWhite);  // outside the clip
  EXPECT_EQ(At(p, 10, 20), kWhite);  // right and bottom edges are outside
  EXPECT_EQ(At(p, 89, 45), kBlue);
}

TEST_F(JobRendererTest, RasterOperationCombinesSourceWithPage) {
  Colors(kRed);
  Fill({0, 0, 100, 60});
  ASSERT_NE(WriteRopRecord(stream(), 0x66), nullptr);  // S xor D
  // Yellow over red: (255, 255, 0) xor (255, 0, 0) is (0, 255, 0). The right half is not covered
  // and stays red.
  Colors({255, 255, 0});
  Fill({0, 0, 50, 60});
  ASSERT_NE(WriteRopRecord(stream(), 0x00), nullptr);
  // Operation 0 gives black whatever the source and the page hold, so the yellow still set as
  // foreground does not matter.
  Fill({90, 0, 100, 60});
  const jobstream::Picture p = Render();
  EXPECT_EQ(At(p, 10, 10), (Rgb{0, 255, 0}));
  EXPECT_EQ(At(p, 60, 10), kRed);
  EXPECT_EQ(At(p, 95, 10), kBlack);
}

TEST_F(JobRendererTest, MonochromePatternOpaqueAndTransparent) {
  RealizedBrush brush = {};
  brush.kind = kBrushMonochrome;
  brush.bitsPerPixel = 1;
  brush.cellSize = 32;
  for (int row = 0; row < 32; ++row) brush.cell[row * 4] = 0xF0;  // pixels 0 to 3 of each row
  ASSERT_NE(WritePatternRecord(stream(), &brush), nullptr);
  // Mode 2 is opaque: 0 bits take the background colour, which is why the colour record after it
  // is sent with both colours.
  ASSERT_NE(WriteBackgroundModeRecord(stream(), 2), nullptr);
  Colors(kRed, kBlue, 2);
  Fill({0, 0, 40, 10});
  ASSERT_NE(WriteBackgroundModeRecord(stream(), 1), nullptr);
  Colors(kRed);
  Fill({0, 20, 40, 30});
  const jobstream::Picture p = Render();
  EXPECT_EQ(At(p, 2, 5), kRed);
  EXPECT_EQ(At(p, 5, 5), kBlue);
  // 33 mod 32 is 1, one of the four pixels that are set.
  EXPECT_EQ(At(p, 33, 5), kRed);  // the cell repeats every 32 dots
  EXPECT_EQ(At(p, 2, 25), kRed);
  EXPECT_EQ(At(p, 5, 25), kWhite);  // 0 bits left alone
}

TEST_F(JobRendererTest, ImagesScaleToTheirBoxWithPalette) {
  // 2 x 2 pixels of 24 bits (blue, green, red bytes), rows 8 bytes apart, into 20 x 20 dots.
  const BYTE pixels[16] = {0, 0, 255, 255, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0};
  // Two source pixels over 20 dots: each covers 10, so columns 10 to 19 show the first and 20 to
  // 29 the second, and the rows divide likewise.
  ImageRecordSource image = {10, 10, 20, 20, 0, 0, 2, 2, 4, pixels, nullptr, 0};
  ASSERT_NE(WriteImageRecord(stream(), &image), nullptr);
  // 1 bit per pixel, 8 x 1, through a palette of black and (blue, green, red) 0x00 0x00 0xFF.
  const BYTE bits[4] = {0x0F, 0, 0, 0};
  const BYTE palette[6] = {0, 0, 0, 0, 0, 255};
  ImageRecordSource mono = {50, 40, 8, 1, 0, 0, 8, 1, 0, bits, palette, 0};
  ASSERT_NE(WriteImageRecord(stream(), &mono), nullptr);
  const jobstream::Picture p = Render();
  EXPECT_EQ(At(p, 10, 10), kRed);
  EXPECT_EQ(At(p, 29, 19), kBlue);
  EXPECT_EQ(At(p, 15, 25), kWhite);
  EXPECT_EQ(At(p, 25, 25), kBlack);
  EXPECT_EQ(At(p, 9, 9), kWhite);
  EXPECT_EQ(At(p, 30, 30), kWhite);
  // The box starts at x = 50. Pixels 0 to 3 have 0 bits and take palette entry 0; from pixel 4, at
  // x = 54, the 1 bits take entry 1.
  EXPECT_EQ(At(p, 53, 40), kBlack);
  EXPECT_EQ(At(p, 54, 40), kRed);
}

TEST_F(JobRendererTest, WideAndDashedStrokes) {
  ASSERT_NE(WriteLineRecord(stream(), 5, 0xFFFFFFFF, 1), nullptr);
  ASSERT_NE(WriteCapRecord(stream(), 1), nullptr);
  Colors(kBlack);
  const RECTL bounds = {0, 0, 100, 60};
  // A path record of one line from (10, 10) to (90, 10), points in 28.4.
  auto line = [&](int32_t y) {
    // A dot is 16 units in 28.4, so x = 10 is stored as 160 and x = 90 as 1440.
    const int32_t body[] = {1, 10 * 16, y * 16, 0, 90 * 16, y * 16};
    // 28 bytes come before the body of six 32-bit values, which makes 52 in all.
    const uint32_t size = 28 + sizeof body;
    std::vector<BYTE> r(size, 0);
    // The record is laid out by hand: opcode at 0, size at 4, bounds at 8 to 23, body from 28.
    // Bytes that are not set stay zero from the vector.
    r[0] = kRecordLinePath;
    std::memcpy(&r[4], &size, 4);
    std::memcpy(&r[8], &bounds, 16);
    std::memcpy(&r[28], body, sizeof body);
    BYTE* out = AllocRecord(stream(), size);
    ASSERT_NE(out, nullptr);
    std::memcpy(out, r.data(), size);
  };
  line(10);
  // 8 bits on, 8 off, each bit 2 dots: dashes of 16 dots.
  ASSERT_NE(WriteLineRecord(stream(), 1, 0xFF00FF00, 2), nullptr);
  line(40);
  const jobstream::Picture p = Render();
  // A width of 5 centred on row 10 covers rows 8 to 12.
  EXPECT_EQ(At(p, 50, 8), kBlack);
  EXPECT_EQ(At(p, 50, 12), kBlack);
  EXPECT_EQ(At(p, 50, 14), kWhite);
  EXPECT_EQ(At(p, 8, 10), kWhite);  // butt caps
  // The dashes start with the line at x = 10: on for 10 to 25, off for 26 to 41, on again from 42.
  EXPECT_EQ(At(p, 12, 40), kBlack);
  EXPECT_EQ(At(p, 34, 40), kWhite);
  EXPECT_EQ(At(p, 44, 40), kBlack);
}

TEST_F(JobRendererTest, CachedGlyphReusesBitsSentEarlier) {
  const BYTE bits[4] = {0xC0, 0xC0, 0, 0};  // 2 x 2 on in an 8 x 2 bitmap
  GlyphBitmap sent = {8, 2, bits, 4, 2, kGlyphRaw};
  // Carries no bits and no length. The renderer must find the earlier ones through the code 'A'.
  GlyphBitmap cached = {8, 2, nullptr, 0, 0, kGlyphRaw};
  const RECTL cell = {0, 0, 8, 2};
  Colors(kBlue);
  ASSERT_NE(WriteGlyphRecord(stream(), 1, &cell, 8, 'A', {10, 10}, {10, 10}, &sent), nullptr);
  ASSERT_NE(WriteGlyphRecord(stream(), 1, &cell, 0x48, 'A', {30, 30}, {30, 30}, &cached), nullptr);
  FontDescription first = {}, second = {};
  first.kind = second.kind = 5;
  // The em height is the only field set differently, so it alone tells the two fonts apart.
  first.emHeight = 10;
  second.emHeight = 20;
  ASSERT_NE(WriteDownloadedFontRecord(stream(), &first), nullptr);
  ASSERT_NE(WriteGlyphDownloadRecord(stream(), 8, 'B', &sent), nullptr);
  // Another font in between: its record names none of the glyphs; the first one's again does.
  ASSERT_NE(WriteDownloadedFontRecord(stream(), &second), nullptr);
  const GlyphRunEntry missing[] = {{0, 0, 'B'}};
  ASSERT_NE(WriteGlyphRunRecord(stream(), &cell, 8, {80, 10}, missing, 1), nullptr);
  // Sending the first font again must bring back its downloads: 'B' is not sent a second time.
  ASSERT_NE(WriteDownloadedFontRecord(stream(), &first), nullptr);
  const GlyphRunEntry entries[] = {{0, 0, 'B'}, {20, 0, 'B'}};
  ASSERT_NE(WriteGlyphRunRecord(stream(), &cell, 8, {50, 50}, entries, 2), nullptr);
  const jobstream::Picture p = Render();
  // (31, 31) and (71, 51) are the lower right dots of their 2 x 2 glyphs. The second run entry
  // lies 20 to the right of the first, at x = 70.
  for (auto [x, y] : {std::pair{10, 10}, {31, 31}, {50, 50}, {71, 51}})
    EXPECT_EQ(At(p, x, y), kBlue) << x << "," << y;
  EXPECT_EQ(At(p, 12, 10), kWhite);
  EXPECT_EQ(At(p, 60, 50), kWhite);
  EXPECT_EQ(At(p, 80, 10), kWhite);
  EXPECT_NE(
      std::find(notes_.begin(), notes_.end(), "a glyph run names a code no download sent under its font"),
      notes_.end());
}

TEST_F(JobRendererTest, CompressedGlyphIsExpandedBeforeDrawing) {
  // 16 x 4 pixels: a full first row, then zeros the code leaves out.
  const BYTE raw[8] = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
  BYTE code[8] = {};
  // Returns the length of the code. It must be positive, because it goes into the bitmap as the
  // used length.
  const int32_t n = CompressGlyphBits(raw, sizeof raw, code, sizeof code);
  ASSERT_GT(n, 0);
  GlyphBitmap bitmap = {16, 4, code, 8, static_cast<uint32_t>(n), kGlyphCompressed};
  const RECTL cell = {0, 0, 16, 4};
  Colors(kRed);
  ASSERT_NE(WriteGlyphRecord(stream(), 0, &cell, 8, 'C', {20, 20}, {20, 20}, &bitmap), nullptr);
  const jobstream::Picture p = Render();
  EXPECT_EQ(At(p, 20, 20), kRed);
  // The last of the 16 pixels, 20 + 15; the next column is already outside the glyph.
  EXPECT_EQ(At(p, 35, 20), kRed);
  EXPECT_EQ(At(p, 36, 20), kWhite);
  // The left-out rows must come back as zeros and not repeat the full first row.
  EXPECT_EQ(At(p, 20, 21), kWhite);
}

TEST_F(JobRendererTest, RefusesCanvasAboveLimitAndPagesWithoutBegin) {
  // Closes the page that SetUp began, so the records are a small page begin, its end, and then the
  // large page begin. The decoder keeps all three in one page.
  EXPECT_NE(WritePageEndRecord(stream()), nullptr);
  ASSERT_NE(WritePageBeginRecord(stream(), 2000000, 2000000, 100, 100), nullptr);
  EXPECT_TRUE(FlushStream(stream()));
  jobstream::Job job = jobstream::DecodeJob(bytes_.data(), bytes_.size(), {.keepData = true});
  ASSERT_EQ(job.pages.size(), 1u);
  jobstream::Picture picture;
  std::string error;
  // The first page begin makes the 100 x 60 canvas; alone, the large one is refused.
  EXPECT_TRUE(jobstream::RenderPage(job.pages[0], {}, &picture, &error, &notes_));
  // The two erasures take off the small begin and the end, which leaves the large begin as the
  // first one the renderer meets.
  job.pages[0].records.erase(job.pages[0].records.begin());
  job.pages[0].records.erase(job.pages[0].records.begin());
  EXPECT_FALSE(jobstream::RenderPage(job.pages[0], {}, &picture, &error, &notes_));
  EXPECT_NE(error.find("above 100 megapixels"), std::string::npos) << error;
  job.pages[0].records.clear();
  // No records at all is a separate refusal from the size limit, with its own message.
  EXPECT_FALSE(jobstream::RenderPage(job.pages[0], {}, &picture, &error, &notes_));
  EXPECT_EQ(error, "the page has no page-begin record");
}
}  // namespace
