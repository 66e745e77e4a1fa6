// The job renderer on tiny pages made with the record encoders: each page is encoded,
// decoded and drawn at the page's own resolution, and its pixels compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../gr64/support/test_pdev.h"
#include "glyph/glyph_codec.h"
#include "job_renderer.h"
#include "pdev/drawing_colors.h"
#include "pdev/font_description.h"
#include "pdev/pdev.h"
#include "pdev/realized_brush.h"
#include "records/display_records.h"
#include "render_text.h"
#include "winsub/ddi.h"
#include "winsub/host/gdi_host.h"

namespace {
struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}
constexpr Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255};

// Colours as the colour record carries them: red in byte 0.
uint32_t Packed(Rgb c) { return c.r | uint32_t{c.g} << 8 | uint32_t{c.b} << 16; }

class JobRendererTest : public ::testing::Test {
 public:
  void SetUp() override {
    pdev_ = CreateTestPdev(&bytes_);
    ASSERT_NE(pdev_, nullptr);
    heap_ = pdev_->heap;
    pdev_->colorMachine = 1;
    pdev_->color = 2;
    // A page of 100 x 60 dots (unless a test sets another size) at 100 dpi: one pixel a dot.
    ASSERT_NE(WritePageBeginRecord(stream(), pageWidth_, pageHeight_, 100, 100), nullptr);
  }
  void TearDown() override { DestroyPrivateHeap(heap_); }
  RecordStream* stream() { return &pdev_->stream; }

  void Colors(Rgb fg, Rgb bg = kWhite, uint16_t mode = 1) {
    DrawingColors c = {13, mode, Packed(bg), Packed(fg), 0, 0, 0, 0};
    ASSERT_NE(WriteColorRecord(stream(), &c), nullptr);
  }
  void Fill(RECTL r) { ASSERT_NE(WriteRectangleRecord(stream(), &r, &r, kOperationFill), nullptr); }

  // Ends the page and draws it.
  jobstream::Picture Render(int dpi = 100) {
    EXPECT_NE(WritePageEndRecord(stream()), nullptr);
    const jobstream::Job job = FlushAndDecode(pdev_, &bytes_, {.keepData = true});
    jobstream::Picture picture;
    std::string error;
    EXPECT_EQ(job.pages.size(), 1u);
    if (job.pages.empty()) return picture;
    jobstream::RenderOptions options;
    options.dpi = dpi;
    options.fonts = fonts_;
    EXPECT_TRUE(jobstream::RenderPage(job.pages[0], options, &picture, &error, &notes_)) << error;
    return picture;
  }

  long long baseline_ = 0;
  uint32_t pageWidth_ = 100, pageHeight_ = 60;
  std::vector<jobstream::RenderFont> fonts_;
  PrivateHeap* heap_ = nullptr;
  Pdev* pdev_ = nullptr;
  std::vector<BYTE> bytes_;
  std::vector<std::string> notes_;
};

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
  for (const Row& row : kRows) EXPECT_EQ(jobstream::ApplyRop3(row.rop, 0xF0, 0xCC, 0xAA), row.expected);
  EXPECT_EQ(jobstream::ApplyRop3(0x66, 0x00, 0x0F, 0xFF), 0xF0);  // S xor D
}

TEST_F(JobRendererTest, PaperSizeAtTheChosenResolution) {
  const jobstream::Picture picture = Render(50);
  EXPECT_EQ(picture.width, 50u);
  EXPECT_EQ(picture.height, 30u);
  EXPECT_EQ(At(picture, 10, 10), kWhite);
}

TEST_F(JobRendererTest, FillsThroughClipRectangleUntilReset) {
  Colors(kRed);
  const RECTL clip = {0, 0, 50, 60};
  ASSERT_NE(WriteClipRectRecord(stream(), &clip), nullptr);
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
  Colors({255, 255, 0});
  Fill({0, 0, 50, 60});
  ASSERT_NE(WriteRopRecord(stream(), 0x00), nullptr);
  Fill({90, 0, 100, 60});
  const jobstream::Picture p = Render();
  EXPECT_EQ(At(p, 10, 10), (Rgb{0, 255, 0}));
  EXPECT_EQ(At(p, 60, 10), kRed);
  EXPECT_EQ(At(p, 95, 10), kWhite);  // 0x00 is the printer's no ink, over the red
}

TEST_F(JobRendererTest, MonochromePatternOpaqueAndTransparent) {
  RealizedBrush brush = {};
  brush.kind = kBrushMonochrome;
  brush.bitsPerPixel = 1;
  brush.cellSize = 32;
  for (int row = 0; row < 32; ++row) brush.cell[row * 4] = 0xF0;  // pixels 0 to 3 of each row
  ASSERT_NE(WritePatternRecord(stream(), &brush), nullptr);
  ASSERT_NE(WriteBackgroundModeRecord(stream(), 2), nullptr);
  Colors(kRed, kBlue, 2);
  Fill({0, 0, 40, 10});
  ASSERT_NE(WriteBackgroundModeRecord(stream(), 1), nullptr);
  Colors(kRed);
  Fill({0, 20, 40, 30});
  const jobstream::Picture p = Render();
  EXPECT_EQ(At(p, 2, 5), kRed);
  EXPECT_EQ(At(p, 5, 5), kBlue);
  EXPECT_EQ(At(p, 33, 5), kRed);  // the cell repeats every 32 dots
  EXPECT_EQ(At(p, 2, 25), kRed);
  EXPECT_EQ(At(p, 5, 25), kWhite);  // 0 bits left alone
}

TEST_F(JobRendererTest, ImagesScaleToTheirBoxWithPalette) {
  // 2 x 2 pixels of 24 bits (blue, green, red bytes), rows 8 bytes apart, into 20 x 20 dots.
  const BYTE pixels[16] = {0, 0, 255, 255, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0};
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
    const int32_t body[] = {1, 10 * 16, y * 16, 0, 90 * 16, y * 16};
    const uint32_t size = 28 + sizeof body;
    std::vector<BYTE> r(size, 0);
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
  EXPECT_EQ(At(p, 50, 8), kBlack);
  EXPECT_EQ(At(p, 50, 12), kBlack);
  EXPECT_EQ(At(p, 50, 14), kWhite);
  EXPECT_EQ(At(p, 8, 10), kWhite);  // butt caps
  EXPECT_EQ(At(p, 12, 40), kBlack);
  EXPECT_EQ(At(p, 34, 40), kWhite);
  EXPECT_EQ(At(p, 44, 40), kBlack);
}

TEST_F(JobRendererTest, CachedGlyphReusesBitsSentEarlier) {
  const BYTE bits[4] = {0xC0, 0xC0, 0, 0};  // 2 x 2 on in an 8 x 2 bitmap
  GlyphBitmap sent = {8, 2, bits, 4, 2, kGlyphRaw};
  GlyphBitmap cached = {8, 2, nullptr, 0, 0, kGlyphRaw};
  const RECTL cell = {0, 0, 8, 2};
  Colors(kBlue);
  ASSERT_NE(WriteGlyphRecord(stream(), 1, &cell, 8, 'A', {10, 10}, {10, 10}, &sent), nullptr);
  ASSERT_NE(WriteGlyphRecord(stream(), 1, &cell, 0x48, 'A', {30, 30}, {30, 30}, &cached), nullptr);
  FontDescription first = {}, second = {};
  first.kind = second.kind = 5;
  first.emHeight = 10;
  second.emHeight = 20;
  ASSERT_NE(WriteDownloadedFontRecord(stream(), &first), nullptr);
  ASSERT_NE(WriteGlyphDownloadRecord(stream(), 8, 'B', &sent), nullptr);
  // Another font in between: its record names none of the glyphs; the first one's again does.
  ASSERT_NE(WriteDownloadedFontRecord(stream(), &second), nullptr);
  const GlyphRunEntry missing[] = {{0, 0, 'B'}};
  ASSERT_NE(WriteGlyphRunRecord(stream(), &cell, 8, {80, 10}, missing, 1), nullptr);
  ASSERT_NE(WriteDownloadedFontRecord(stream(), &first), nullptr);
  const GlyphRunEntry entries[] = {{0, 0, 'B'}, {20, 0, 'B'}};
  ASSERT_NE(WriteGlyphRunRecord(stream(), &cell, 8, {50, 50}, entries, 2), nullptr);
  const jobstream::Picture p = Render();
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
  const int32_t n = CompressGlyphBits(raw, sizeof raw, code, sizeof code);
  ASSERT_GT(n, 0);
  GlyphBitmap bitmap = {16, 4, code, 8, static_cast<uint32_t>(n), kGlyphCompressed};
  const RECTL cell = {0, 0, 16, 4};
  Colors(kRed);
  ASSERT_NE(WriteGlyphRecord(stream(), 0, &cell, 8, 'C', {20, 20}, {20, 20}, &bitmap), nullptr);
  const jobstream::Picture p = Render();
  EXPECT_EQ(At(p, 20, 20), kRed);
  EXPECT_EQ(At(p, 35, 20), kRed);
  EXPECT_EQ(At(p, 36, 20), kWhite);
  EXPECT_EQ(At(p, 20, 21), kWhite);
}

TEST_F(JobRendererTest, RefusesCanvasAboveLimitAndPagesWithoutBegin) {
  EXPECT_NE(WritePageEndRecord(stream()), nullptr);
  ASSERT_NE(WritePageBeginRecord(stream(), 2000000, 2000000, 100, 100), nullptr);
  EXPECT_TRUE(FlushStream(stream()));
  jobstream::Job job = jobstream::DecodeJob(bytes_.data(), bytes_.size(), {.keepData = true});
  ASSERT_EQ(job.pages.size(), 1u);
  jobstream::Picture picture;
  std::string error;
  // The first page begin makes the 100 x 60 canvas; alone, the large one is refused.
  EXPECT_TRUE(jobstream::RenderPage(job.pages[0], {}, &picture, &error, &notes_));
  job.pages[0].records.erase(job.pages[0].records.begin());
  job.pages[0].records.erase(job.pages[0].records.begin());
  EXPECT_FALSE(jobstream::RenderPage(job.pages[0], {}, &picture, &error, &notes_));
  EXPECT_NE(error.find("above 100 megapixels"), std::string::npos) << error;
  job.pages[0].records.clear();
  EXPECT_FALSE(jobstream::RenderPage(job.pages[0], {}, &picture, &error, &notes_));
  EXPECT_EQ(error, "the page has no page-begin record");
}

// An outline character's points are relative to its top-left corner, the record's point:
// it is drawn there, not at the page's origin.
TEST_F(JobRendererTest, OutlineCharacterIsDrawnAtItsRecordPoint) {
  // The path encoder's bytes: a size estimate, then one subpath of a 10 x 10 dot square in 28.4.
  const int32_t outline[] = {5, 4, 0, 0, 0, 160, 0, 0, 160, 160, 0, 0, 160, 0, 0, 0};
  const RECTL cell = {40, 30, 50, 40};
  Colors(kBlue);
  ASSERT_NE(WriteOutlineCharacterRecord(stream(), &cell, 40, 30, 'H', reinterpret_cast<const BYTE*>(outline),
                                        sizeof outline),
            nullptr);
  const jobstream::Picture p = Render();
  EXPECT_EQ(At(p, 41, 31), kBlue);
  EXPECT_EQ(At(p, 48, 38), kBlue);
  EXPECT_EQ(At(p, 51, 35), kWhite);
  EXPECT_EQ(At(p, 5, 5), kWhite);
}

std::string FontFile(const std::u16string& face) {
  for (const winsub::ddi::FontFace& f : winsub::ddi::MachineFonts())
    if (f.face == face) return f.hostPath;
  return std::string();
}

struct Point {
  double x, y;
};

// The centres of the pixels that are not white.
std::vector<Point> Ink(const jobstream::Picture& p) {
  std::vector<Point> out;
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x)
      if (!(At(p, x, y) == kWhite)) out.push_back({x + 0.5, y + 0.5});
  return out;
}

// Character-route text on a page of 200 x 200 dots, with a font list whose first face is
// DejaVu Sans, a resident face in Japanese drawn with DejaVu Serif, and DejaVu Serif itself.
class RendererTextTest : public JobRendererTest {
 public:
  RendererTextTest() {
    pageWidth_ = pageHeight_ = 200;
    fonts_ = {{"DejaVu Sans", FontFile(u"DejaVu Sans")},
              {"\u660e\u671d", FontFile(u"DejaVu Serif")},
              {"DejaVu Serif", FontFile(u"DejaVu Serif")}};
  }
  void SetUp() override {
    for (const jobstream::RenderFont& f : fonts_)
      if (f.path.empty()) GTEST_SKIP() << "the DejaVu fonts are not installed";
    JobRendererTest::SetUp();
  }
  // A character font record; face holds the name's bytes.
  void Font(const std::string& face, uint8_t charSet = 0, int16_t escapement = 0, bool vertical = false,
            int16_t em = kEm) {
    FontDescription d = {};
    d.kind = 2;
    d.glyphIndexKind = 2;
    d.charSet = charSet;
    d.escapement = escapement;
    d.vertical = vertical;
    d.emHeight = d.emWidth = em;
    d.weight = 400;
    std::memcpy(d.faceName, face.data(), std::min(face.size(), sizeof d.faceName - 1));
    ASSERT_NE(WriteFontRecord(stream(), &d), nullptr);
  }
  void Run(int32_t x, int32_t y, const std::u16string& text, const std::vector<int16_t>& deltas) {
    const RECTL rect = {x, y, x + 1, y + 1};
    ASSERT_NE(WriteCharacterRunRecord(stream(), &rect, x, y, reinterpret_cast<const uint16_t*>(text.data()),
                                      static_cast<uint32_t>(text.size()), deltas.data(),
                                      static_cast<uint32_t>(deltas.size())),
              nullptr);
  }
  static constexpr int16_t kEm = 20;
};

// Along the escapement: u = (cos e, -sin e); down from the baseline: n = (sin e, cos e).
Point Along(int degrees) {
  const double a = degrees * 3.14159265358979323846 / 180;
  return {std::cos(a), -std::sin(a)};
}
Point Down(int degrees) {
  const double a = degrees * 3.14159265358979323846 / 180;
  return {std::sin(a), std::cos(a)};
}

TEST_F(RendererTextTest, TurnedTextLiesAlongItsEscapement) {
  struct Row {
    int escapement;
    bool cells;  // one character record each, else a fixed-pitch run
  };
  const Row kRows[] = {{0, false}, {90, false}, {30, false}, {30, true},
                       {90, true}, {180, true}, {270, true}};
  constexpr int kAdvance = 16, kCount = 4, kLength = kAdvance * kCount;
  for (const Row& row : kRows) {
    SCOPED_TRACE(testing::Message() << "escapement " << row.escapement << (row.cells ? " cells" : " run"));
    bytes_.clear();
    notes_.clear();
    ResetStream(stream());
    ASSERT_NE(WritePageBeginRecord(stream(), pageWidth_, pageHeight_, 100, 100), nullptr);
    Colors(kBlack);
    Font("DejaVu Sans", 0, static_cast<int16_t>(row.escapement));
    const Point u = Along(row.escapement), n = Down(row.escapement);
    if (row.cells) {
      for (int i = 0; i < kCount; ++i) {
        const auto x = static_cast<int32_t>(std::lround(100 + i * kAdvance * u.x));
        const auto y = static_cast<int32_t>(std::lround(100 + i * kAdvance * u.y));
        const RECTL cell = {x, y, x + kEm, y + kEm};
        ASSERT_NE(WriteCharacterRecord(stream(), &cell, x, y, 'H'), nullptr);
      }
    } else {
      Run(100, 100, u"HHHH", {kAdvance});
    }
    const std::vector<Point> ink = Ink(Render());
    ASSERT_GT(ink.size(), 100u);
    // Every inked pixel lies in the turned cells: along the baseline from the start point,
    // and below the cells' top edge by at most an em.
    double farthest = 0;
    for (const Point& p : ink) {
      const double a = (p.x - 100) * u.x + (p.y - 100) * u.y, b = (p.x - 100) * n.x + (p.y - 100) * n.y;
      ASSERT_GE(a, -2);
      ASSERT_LE(a, kLength + 2);
      ASSERT_GE(b, -2);
      ASSERT_LE(b, kEm + 2);
      farthest = std::max(farthest, a);
    }
    EXPECT_GT(farthest, kLength - kAdvance);
  }
}

// The distinct bands of ink when the pixels are projected on x (columns) or y (rows).
int Bands(const std::vector<Point>& ink, bool onX, double from, double to) {
  std::vector<bool> hit(400, false);
  for (const Point& p : ink) {
    const double v = onX ? p.x : p.y, w = onX ? p.y : p.x;
    if (w >= from && w < to) hit[static_cast<size_t>(v)] = true;
  }
  int bands = 0;
  for (size_t i = 0; i < hit.size(); ++i)
    if (hit[i] && (i == 0 || !hit[i - 1])) ++bands;
  return bands;
}

TEST_F(RendererTextTest, VerticalRunStacksDownwardWithLatinOnItsSide) {
  constexpr int16_t kBig = 40, kStep = 32;
  constexpr double kTop = 20, kLeft = 100;
  Colors(kBlack);
  Font("DejaVu Sans", 0, 0, true, kBig);
  // Three lower-case l, then a hexagram of six bars (a CJK-range character, upright).
  Run(100, 20, u"lll\u4dc0", {kStep, kStep, kStep, 0});
  const std::vector<Point> ink = Ink(Render());
  ASSERT_FALSE(ink.empty());
  double top = 1e9, bottom = 0, left = 1e9, right = 0;
  for (const Point& p : ink) {
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    left = std::min(left, p.x), right = std::max(right, p.x);
  }
  // A column one em wide going down from the start point, four cells long.
  EXPECT_GE(top, kTop - 1);
  EXPECT_GT(bottom, kTop + 3 * kStep);
  EXPECT_LE(bottom, kTop + 3 * kStep + kBig * 5 / 4);  // the face's descent below the em
  EXPECT_GE(left, kLeft - kBig / 4);
  EXPECT_LE(right, kLeft + kBig + 1);
  // Each l lies across the column: the first cell is a bar wider than it is tall.
  double l0 = 1e9, l1 = 0, t0 = 1e9, t1 = 0;
  for (const Point& p : ink)
    if (p.y < kTop + kStep)
      l0 = std::min(l0, p.x), l1 = std::max(l1, p.x), t0 = std::min(t0, p.y), t1 = std::max(t1, p.y);
  EXPECT_GT(l1 - l0, 3 * (t1 - t0));
  // Three bars for the l, one below the other; the hexagram stands upright: six bars one
  // above the other, not side by side.
  EXPECT_EQ(Bands(ink, false, 0, 400), 3 + 6);
  EXPECT_EQ(Bands(ink, true, kTop + 3 * kStep, 400), 1);
}

TEST_F(RendererTextTest, FaceNamesAreReadInTheRecordsCharacterSet) {
  struct Row {
    std::string bytes;
    uint8_t charSet;
    std::string reading;  // the first reading, tried first against the font list
  };
  const Row kRows[] = {
      {"Arial", 0, "Arial"},
      {"\x96\xBE\x92\xA9", 128, "\u660e\u671d"},                        // code page 932
      {"\xBA\xDE\xBC\xAF\xB8", 128, "\uff7a\uff9e\uff7c\uff6f\uff78"},  // half-width kana
      {"\x40\x96\xBE\x92\xA9", 128, "@\u660e\u671d"},
      {"Caf\xE9", 0, "Caf\u00e9"},                  // code page 1252
      {"\xCF\xE8\xF0", 204, "\u041f\u0438\u0440"},  // code page 1251
      {"", 0, ""},
  };
  for (const Row& row : kRows) {
    const std::vector<std::string> readings =
        jobstream::render::FaceNameReadings(reinterpret_cast<const uint8_t*>(row.bytes.c_str()),
                                            static_cast<uint32_t>(row.bytes.size() + 1), row.charSet);
    ASSERT_FALSE(readings.empty()) << row.reading;
    EXPECT_EQ(readings.front(), row.reading);
  }
  // A resident name in the ANSI character set is still found in code page 932.
  const std::string resident = "\x96\xBE\x92\xA9";
  const std::vector<std::string> ansi = jobstream::render::FaceNameReadings(
      reinterpret_cast<const uint8_t*>(resident.c_str()), static_cast<uint32_t>(resident.size()), 0);
  EXPECT_NE(std::find(ansi.begin(), ansi.end(), "\u660e\u671d"), ansi.end());
}

TEST_F(RendererTextTest, ResidentNameInCodePage932PicksItsListedFace) {
  // The same word in four records: the serif face by its own name, the resident name in
  // code page 932 (Japanese and ANSI character sets), and a face the list does not hold.
  Colors(kBlack);
  const std::string resident = "\x96\xBE\x92\xA9";
  const std::pair<std::string, uint8_t> kFaces[] = {
      {"DejaVu Serif", 0}, {resident, 128}, {resident, 0}, {"No Such Face", 0}};
  int32_t y = 10;
  for (const auto& [face, charSet] : kFaces) {
    Font(face, charSet);
    Run(10, y, u"Tag", {14, 12, 0});
    y += 40;
  }
  const jobstream::Picture p = Render();
  // The band of rows each run was drawn in.
  auto band = [&](int index) {
    std::vector<uint8_t> rows(p.rgb.begin() + static_cast<long>(size_t(10 + 40 * index) * p.width * 3),
                              p.rgb.begin() + static_cast<long>(size_t(10 + 40 * index + 30) * p.width * 3));
    return rows;
  };
  EXPECT_EQ(band(1), band(0));
  EXPECT_EQ(band(2), band(0));
  EXPECT_NE(band(3), band(0));
  EXPECT_EQ(
      notes_,
      (std::vector<std::string>{"face \"No Such Face\" is not in the font list: drawn with DejaVu Sans"}));
}
}  // namespace
