// The blit hooks as records: fills by ROP, images in their own depth or through work
// bitmaps, gray palettes and gray conversion, reduction, masks, the fallbacks when the engine
// has no room, and reads that stay inside the source.
#include <algorithm>
#include <string>
#include <vector>

#include "../support/raster_fixture.h"
#include "image/image_output.h"
#include "pdev/hooks.h"
#include "winsub/host/gdi_host.h"

namespace {
using Lines = std::vector<std::string>;

// The lines that start with one of the given record names, in order.
Lines Only(const Lines& lines, std::initializer_list<const char*> names) {
  // A line matches on the name and the space after it, so a longer record name with the same
  // beginning is not picked up. The names are alternatives and the order of the lines is kept.
  Lines out;
  for (const std::string& l : lines)
    for (const char* n : names)
      if (l.rfind(std::string(n) + " ", 0) == 0) out.push_back(l);
  return out;
}

// The value of field name in a line ("" when it has none).
std::string Field(const std::string& line, const std::string& name) {
  // Searching for the space and the equals sign as well keeps "rect" from finding "rect2". The
  // value then starts name.size() + 2 characters on.
  const size_t at = line.find(" " + name + "=");
  if (at == std::string::npos) return "";
  const size_t from = at + name.size() + 2;
  size_t to = from;
  // A value ends at the first space outside brackets, so the text of a list stays in one piece
  // even if it holds spaces.
  for (int depth = 0; to < line.size() && (depth > 0 || line[to] != ' '); ++to)
    depth += line[to] == '[' ? 1 : line[to] == ']' ? -1 : 0;
  return line.substr(from, to - from);
}

class BlitTest : public RasterTest {
 protected:
  // The state every image hook states first is sent once here, so that the records a test
  // reads start with its image.
  void SetUp() override {
    RasterTest::SetUp();
    ASSERT_TRUE(SetRop(pdev_, 0xCC));
    ASSERT_EQ(SelectClip(pdev_, nullptr), 1);
    // Reading the bytes also uses them up, which drops the ROP and clip records just sent.
    RecordBytes();
  }
  void TearDown() override {
    // The fixture owns the brushes made by Solid and deletes them before the base class takes down
    // the rest.
    for (BRUSHOBJ* b : brushes_) winsub::ddi::DeleteBrush(b);
    RasterTest::TearDown();
  }
  BRUSHOBJ* Solid(ULONG color) {
    brushes_.push_back(winsub::ddi::CreateSolidBrush(color));
    return brushes_.back();
  }
  // Gives neighbouring pixels different values, cut to what the format can hold. At 1 bit the
  // pattern is a checkerboard, because 31 and 17 are both odd.
  SURFOBJ* Filled(LONG cx, LONG cy, ULONG format, bool topDown = true) {
    SURFOBJ* s = Bitmap(cx, cy, format, topDown);
    const ULONG mask = format == BMF_1BPP   ? 1
                       : format == BMF_4BPP ? 0xF
                       : format == BMF_8BPP ? 0xFF
                                            : 0xFFFFFF;
    for (LONG y = 0; y < cy; ++y)
      for (LONG x = 0; x < cx; ++x)
        winsub::ddi::SetPixel(s, x, y, static_cast<ULONG>(x * 31 + y * 17) & mask);
    return s;
  }
  // Always takes the whole source. Mirroring is asked for through dest, by giving it a right edge
  // left of its left edge or a bottom above its top.
  BOOL Stretch(SURFOBJ* source, RECTL dest, XLATEOBJ* xlate = nullptr, SURFOBJ* mask = nullptr) {
    RECTL from = {0, 0, source->sizlBitmap.cx, source->sizlBitmap.cy};
    POINTL origin = {0, 0};
    return DrvStretchBlt(&device_, source, mask, nullptr, xlate, nullptr, nullptr, &dest, &from, &origin,
                         COLORONCOLOR);
  }
  std::vector<BRUSHOBJ*> brushes_;
};

const RECTL kTarget = {10, 20, 110, 70};

TEST_F(BlitTest, DestinationUnchangedAddsNothing) {
  // The hook takes a pointer to a RECTL that is not const, so the shared constant is copied first.
  RECTL target = kTarget;
  // 0xAAAA leaves the destination as it is for both halves of the ROP4. Not even the brush colour
  // may go out.
  EXPECT_TRUE(DrvBitBlt(&device_, nullptr, nullptr, nullptr, nullptr, &target, nullptr, nullptr,
                        Solid(0x123456), nullptr, 0xAAAA));
  EXPECT_TRUE(Records().empty());
}

// Fills by ROP: the brush used, the colour it paints and the ROP the printer reads.
TEST_F(BlitTest, FillsSendTheirBrushColourAndRop) {
  struct Case {
    const char* name;
    // No mask is passed, so both bytes hold the same ROP3.
    ROP4 rop4;
    bool brush;
    const char* fg;
    // The ROP in the record is not the one passed in. BLACKNESS goes out as black with 0xFF,
    // WHITENESS as white with 0x00, and PATCOPY as the brush colour with 0xCC; only DSTINVERT
    // keeps its 0x55.
    int rop3;
  };
  const Case kCases[] = {
      {"BLACKNESS", 0x0000, false, "\"#000000\"", 0xFF},
      {"WHITENESS", 0xFFFF, false, "\"#ffffff\"", 0x00},
      {"PATCOPY with a solid brush", 0xF0F0, true, "\"#123456\"", 0xCC},
      {"DSTINVERT without a brush", 0x5555, false, "\"#ffffff\"", 0x55},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Makes every case send its colours and ROP again; the counts of exactly one record below
    // depend on it.
    InvalidateGraphicsState(pdev_);
    RECTL target = kTarget;
    ASSERT_TRUE(DrvBitBlt(&device_, nullptr, nullptr, nullptr, nullptr, &target, nullptr, nullptr,
                          c.brush ? Solid(0x123456) : nullptr, nullptr, c.rop4));
    Lines lines = Records();
    Lines colors = Only(lines, {"colors"}), rops = Only(lines, {"rop"}), rects = Only(lines, {"rect"});
    ASSERT_EQ(colors.size(), 1u);
    EXPECT_EQ(Field(colors[0], "fg"), c.fg);
    ASSERT_EQ(rops.size(), 1u);
    EXPECT_EQ(Field(rops[0], "rop3"), std::to_string(c.rop3));
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], "rect operation=1 rect=[10,20,110,70] rect2=[10,20,110,70]");
    // The rectangle comes after all the state it is painted with.
    EXPECT_EQ(lines.back(), rects[0]);
  }
}

TEST_F(BlitTest, CopyFromTheDeviceGivesWhiteAndNoRecord) {
  // Filled with a pattern that is not white, so the white found afterwards was written by the
  // hook.
  SURFOBJ* dest = Filled(8, 4, BMF_24BPP);
  RECTL rect = {0, 0, 8, 4};
  POINTL origin = {0, 0};
  EXPECT_TRUE(DrvCopyBits(dest, &device_, nullptr, nullptr, &rect, &origin));
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 8; ++x) EXPECT_EQ(winsub::ddi::GetPixel(dest, x, y), 0xFFFFFFu);
  EXPECT_TRUE(Records().empty());
}

TEST_F(BlitTest, CopyToTheDeviceSendsTheBitmapAsItIs) {
  // A bottom-up source, whose rows lie in memory in reverse order.
  SURFOBJ* source = Filled(6, 3, BMF_24BPP, false);
  RECTL rect = {40, 50, 46, 53};
  POINTL origin = {0, 0};
  ASSERT_TRUE(DrvCopyBits(&device_, source, nullptr, nullptr, &rect, &origin));
  Lines images = Only(Records(), {"image"});
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(Field(images[0], "bpp"), "24");
  EXPECT_EQ(Field(images[0], "dest"), "[40,50,46,53]");
  EXPECT_EQ(Field(images[0], "pixelsPerRow"), "6");
  EXPECT_EQ(Field(images[0], "rows"), "3");
}

// A palette that is an even gray ramp is not sent; any other goes whole.
TEST_F(BlitTest, EightBitGrayPaletteGoesWithoutPalette) {
  SURFOBJ* source = Filled(16, 4, BMF_8BPP);
  std::vector<ULONG> gray(256), sepia(256);
  for (ULONG i = 0; i < 256; ++i) {
    // Equal steps in all three channels make the ramp gray; leaving the low byte at 0 takes the
    // blue away and forces a palette of 256 entries of 3 bytes.
    gray[i] = i * 0x010101u;
    sepia[i] = i * 0x010100u;
  }
  XLATEOBJ grayXlate = {1, XO_TABLE, 0, 0, 256, gray.data()};
  XLATEOBJ sepiaXlate = {2, XO_TABLE, 0, 0, 256, sepia.data()};
  ASSERT_TRUE(Stretch(source, {0, 0, 16, 4}, &grayXlate));
  ASSERT_TRUE(Stretch(source, {0, 0, 16, 4}, &sepiaXlate));
  std::vector<BYTE> bytes = RecordBytes();
  // Two image records: 56 + 64 bytes of rows, then 56 + 768 + 64.
  ASSERT_EQ(bytes.size(), 120u + 888u);
  EXPECT_EQ(bytes[0], kRecordImage);
  // The bit 0x20 says that no palette follows; the second record has it clear.
  EXPECT_EQ(bytes[2], 0x22);  // 8 bits, no palette
  EXPECT_EQ(bytes[120], kRecordImage);
  EXPECT_EQ(bytes[122], 0x02);
  // The palette follows the 56-byte header, three bytes an entry in the order blue, green, red.
  // Entry 200 is therefore 600 bytes in.
  EXPECT_EQ(bytes[120 + 56 + 3 * 200 + 1], 200);  // green of entry 200
  EXPECT_EQ(bytes[120 + 56 + 3 * 200 + 0], 0);    // blue
}

TEST_F(BlitTest, GrayPaletteTestNeedsTheFullRamp) {
  ULONG two[2] = {0, 0xFFFFFF}, sixteen[16], short16[15];
  // Sixteen even steps from black to white: 255 / 15 = 17 for each.
  for (ULONG i = 0; i < 16; ++i) sixteen[i] = i * 17 * 0x010101u;
  std::copy(sixteen, sixteen + 15, short16);
  XLATEOBJ a = {1, XO_TABLE, 0, 0, 2, two}, b = {1, XO_TABLE, 0, 0, 16, sixteen},
           c = {1, XO_TABLE, 0, 0, 15, short16};
  EXPECT_TRUE(IsGrayPalette(&a, 0));
  EXPECT_TRUE(IsGrayPalette(&b, 1));
  // The same sixteen entries pass as index 1 but fall short of the ramp that index 2 asks for. The
  // fifteen entries of c are all right in colour and fail on their count alone.
  EXPECT_FALSE(IsGrayPalette(&b, 2));
  EXPECT_FALSE(IsGrayPalette(&c, 1));
  EXPECT_FALSE(IsGrayPalette(nullptr, 0));
}

// On a monochrome job 24-bit images become 8-bit gray, unless the job sends images whole.
TEST_F(BlitTest, TwentyFourBitOnMonochromeIsGrayExceptWhenSentWhole) {
  struct Case {
    const char* name;
    // Names the one pdev field a case sets, so a single loop can serve them all.
    uint32_t Pdev::*field;
    uint32_t value;
    bool gray;
  };
  const Case kCases[] = {{"monochrome", &Pdev::color, 1, true},
                         {"print method 5", &Pdev::printMethod, 5, false},
                         {"print method 7", &Pdev::printMethod7, 1, false},
                         {"API use", &Pdev::apiUse, 1, false},
                         {"job DEVMODE block", &Pdev::jobDevmodeBlock, 1, false}};
  SURFOBJ* source = Filled(5, 2, BMF_24BPP);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    pdev_->color = 1;
    // Clears the fields that other cases set. The job stays monochrome throughout, so each
    // exception is seen against the same setting.
    pdev_->printMethod = pdev_->printMethod7 = pdev_->apiUse = pdev_->jobDevmodeBlock = 0;
    pdev_->*c.field = c.value;
    ASSERT_TRUE(Stretch(source, {0, 0, 5, 2}));
    std::vector<BYTE> bytes = RecordBytes();
    ASSERT_GE(bytes.size(), 56u);
    // 0x32 marks 8-bit gray, 0x24 the untouched 24-bit pixels.
    EXPECT_EQ(bytes[2], c.gray ? 0x32 : 0x24);
    if (c.gray) {
      const BYTE* rgb = source->pvScan0 ? static_cast<const BYTE*>(source->pvScan0) : nullptr;
      // Pixels lie in memory as blue, green, red. The weights add up to 1024, so the shift by 10
      // is the division and white stays at 255.
      EXPECT_EQ(bytes[56], static_cast<BYTE>((rgb[2] * 306 + rgb[1] * 601 + rgb[0] * 117) >> 10));
      // Rows are padded to four bytes: 5 gray pixels take 8 bytes, while 5 pixels of 3 bytes take
      // 16.
      EXPECT_EQ(bytes.size(), 56u + 2 * 8);
    } else {
      EXPECT_EQ(bytes.size(), 56u + 2 * 16);
    }
  }
}

TEST_F(BlitTest, ShrunkImageIsReducedToTheDevicePixelsWhenUnscaled) {
  SURFOBJ* source = Bitmap(1000, 1000, BMF_24BPP);
  for (int scaled = 0; scaled < 2; ++scaled) {
    SCOPED_TRACE(scaled ? "scaled output" : "unscaled output");
    pdev_->unscaledOutput = scaled ? 0 : 1;
    ASSERT_TRUE(Stretch(source, {100, 100, 600, 600}));
    Lines images = Only(Records(), {"image"});
    ASSERT_EQ(images.size(), 1u);
    // The target is 500 pixels wide. Unscaled output reduces the 1000 source pixels to that;
    // scaled output sends them all.
    EXPECT_EQ(Field(images[0], "pixelsPerRow"), scaled ? "1000" : "500");
    EXPECT_EQ(Field(images[0], "rows"), scaled ? "1000" : "500");
    // The box holds position and size, not right and bottom edges, and is the same in both rounds.
    EXPECT_EQ(Field(images[0], "box"), "[100,100,500,500]");
  }
}

TEST_F(BlitTest, MaskedBlitSendsTheMaskBetweenItsTwoRops) {
  SURFOBJ* source = Filled(8, 8, BMF_24BPP);
  SURFOBJ* mask = Filled(8, 8, BMF_1BPP);
  RECTL target = {0, 0, 8, 8};
  POINTL origin = {0, 0};
  ASSERT_TRUE(DrvBitBlt(&device_, source, mask, nullptr, nullptr, &target, &origin, &origin, nullptr, nullptr,
                        0xCCAA));
  Lines seen;
  // Cuts each line down to its ROP or its depth, so the whole sequence can be compared at once.
  for (const std::string& l : Only(Records(), {"rop", "image"}))
    seen.push_back(l.rfind("rop", 0) == 0 ? "rop " + Field(l, "rop3") : "image " + Field(l, "bpp"));
  // In hex the ROPs are 0xAA, 0xEE and 0x88. The 1-bit image is the mask, sent after 0xEE; the
  // colour image follows under 0x88.
  EXPECT_EQ(seen, (Lines{"rop 170", "rop 238", "image 1", "rop 136", "image 24"}));
}

// Source rectangles beyond the bitmap are clipped to it: only its pixels are read.
TEST_F(BlitTest, SourceOutsideTheBitmapIsClampedOrDrawsNothing) {
  SURFOBJ* source = Filled(10, 10, BMF_8BPP);
  // 35 by 26 source pixels onto a target of the same size. Of these only columns 0 to 9 and rows 4
  // to 9 exist, which gives 10 by 6.
  RECTL from = {-5, 4, 30, 30};
  RECTL dest = {0, 0, 35, 26};
  POINTL origin = {0, 0};
  ASSERT_TRUE(DrvStretchBlt(&device_, source, nullptr, nullptr, nullptr, nullptr, nullptr, &dest, &from,
                            &origin, COLORONCOLOR));
  Lines images = Only(Records(), {"image"});
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(Field(images[0], "pixelsPerRow"), "10");
  EXPECT_EQ(Field(images[0], "rows"), "6");
  RECTL outside = {20, 20, 30, 30};
  // A source wholly outside the bitmap counts as drawn: the hook answers TRUE and sends no image.
  ASSERT_TRUE(DrvStretchBlt(&device_, source, nullptr, nullptr, nullptr, nullptr, nullptr, &dest, &outside,
                            &origin, COLORONCOLOR));
  POINTL beyond = {50, 50};
  RECTL target = {0, 0, 4, 4};
  ASSERT_TRUE(DrvBitBlt(&device_, source, nullptr, nullptr, nullptr, &target, &beyond, nullptr, nullptr,
                        nullptr, 0xCCCC));
  EXPECT_TRUE(Only(Records(), {"image"}).empty());
}

// Without room for a work bitmap: 8-, 24- and 32-bit sources stream their rows, others are
// reduced by the first divisor that fits.
TEST_F(BlitTest, NoRoomForAWorkBitmapStreamsRowsOrDivides) {
  SURFOBJ* eight = Filled(9, 6, BMF_8BPP);
  // Only the first attempt to create a bitmap fails; later ones succeed again.
  winsub::faults::FailBitmapCreationAt(1);
  ASSERT_TRUE(Stretch(eight, {0, 6, 9, 0}));  // mirrored: needs a work bitmap
  std::vector<BYTE> bytes = RecordBytes();
  // Nine pixels are padded to 12 bytes, for 6 rows.
  ASSERT_EQ(bytes.size(), 56u + 6 * 12);
  EXPECT_EQ(bytes[2], 0x22);
  // The first row sent is the first row of the source, so the rows are streamed as they lie even
  // for a mirrored target.
  EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 56, bytes.begin() + 65),
            std::vector<BYTE>(static_cast<BYTE*>(eight->pvScan0), static_cast<BYTE*>(eight->pvScan0) + 9));

  SURFOBJ* four = Filled(10, 7, BMF_4BPP);
  winsub::faults::FailBitmapCreationAt(1);
  // The full-size bitmap is refused and the next try, at half size, succeeds. Integer division
  // gives 10 / 2 = 5 pixels and 7 / 2 = 3 rows.
  ASSERT_TRUE(Stretch(four, {0, 0, -10, 7}));
  bytes = RecordBytes();
  ASSERT_GE(bytes.size(), 56u);
  EXPECT_EQ(bytes[1], 0x02);  // reduced (0x20000)
  uint32_t perRow, rows;
  // The header holds the pixels per row at byte 32 and the number of rows at byte 36.
  std::memcpy(&perRow, &bytes[32], 4);
  std::memcpy(&rows, &bytes[36], 4);
  EXPECT_EQ(perRow, 5u);
  EXPECT_EQ(rows, 3u);

  // With every creation refused no divisor helps, so the hook gives up and leaves no part of a
  // record behind.
  winsub::faults::FailBitmapCreationAt(winsub::faults::kEveryCall);
  EXPECT_FALSE(Stretch(four, {0, 0, -10, 7}));
  EXPECT_TRUE(RecordBytes().empty());
}

TEST_F(BlitTest, LargeThirtyTwoBitStreamsHalved) {
  struct Case {
    LONG cx, cy;
    RECTL dest;
    // Two ways lead to halving: the size, where 2000 * 1748 = 3,496,000 pixels is over the bound
    // and 2000 * 1747 = 3,494,000 is under it, and a target smaller in both directions. The last
    // case shrinks the width only and stays whole.
    bool halved;
  };
  // 0xA00000 bytes of 24-bit pixels is 3,495,253 pixels.
  const Case kCases[] = {{2000, 1748, {0, 0, 2000, 1748}, true},
                         {2000, 1747, {0, 0, 2000, 1747}, false},
                         {40, 30, {0, 0, 20, 20}, true},
                         {40, 30, {0, 0, 20, 40}, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.cx << "x" << c.cy);
    SURFOBJ* source = Bitmap(c.cx, c.cy, BMF_32BPP);
    // Marks the blue bytes of the first three pixels, four bytes apart, to show which of them
    // survive.
    static_cast<BYTE*>(source->pvScan0)[0] = 0x11;
    static_cast<BYTE*>(source->pvScan0)[4] = 0x22;
    static_cast<BYTE*>(source->pvScan0)[8] = 0x33;
    RECTL from = {0, 0, c.cx, c.cy};
    BYTE* record = StreamImageRows(pdev_, source, &from, &c.dest, nullptr, nullptr, nullptr, false);
    ASSERT_NE(record, nullptr);
    ImageRecordHeader h;
    std::memcpy(&h, record, sizeof h);
    const uint32_t width = c.halved ? c.cx / 2 : c.cx, height = c.halved ? c.cy / 2 : c.cy;
    EXPECT_EQ(h.format[0], c.halved ? 0x02 : 0x00);
    EXPECT_EQ(h.format[1], 0x24);
    EXPECT_EQ(h.pixelsPerRow, width);
    EXPECT_EQ(h.rows, height);
    // Rows of 24-bit pixels padded to four bytes. For 40 by 30 halved that is 56 + 60 * 15 = 956
    // bytes.
    EXPECT_EQ(h.size, 56 + ((width * 3 + 3) & ~3u) * height);
    std::vector<BYTE> bytes = RecordBytes();
    EXPECT_EQ(bytes.size(), h.size);
    // The second pixel sent starts 3 bytes after the header. Halving skips source pixel 1, so
    // pixel 2 with its 0x33 stands there.
    EXPECT_EQ(bytes[56 + 3], c.halved ? 0x33 : 0x22);  // the second pixel kept
    // These bitmaps run to about 14 MB, so each is freed at once. Its handle leaves owned_ first,
    // so that the list does not keep a deleted surface.
    owned_.erase(std::find(owned_.begin(), owned_.end(), source->hsurf));
    EngDeleteSurface(source->hsurf);
  }
}
}  // namespace

namespace {
// An image no record can hold (its size beyond 32 bits) is refused by both encoders: the hook
// answers FALSE and leaves GDI to draw it.
TEST_F(BlitTest, ImageNeitherEncoderCanMakeAnswersFalse) {
  SURFOBJ huge = {};
  huge.dhpdev = device_.dhpdev;
  // 0x10000 * 0x10000 * 3 bytes is three times 2^32. Computed in 32 bits this would wrap to
  // exactly 0 and look like an empty image.
  huge.sizlBitmap = {0x10000, 0x10000};
  huge.iBitmapFormat = BMF_24BPP;
  huge.iType = STYPE_BITMAP;
  huge.fjBitmap = BMF_TOPDOWN;
  huge.lDelta = 0x10000 * 3;
  BYTE row[16] = {};
  huge.pvBits = huge.pvScan0 = row;  // never read: the layout is refused first
  RECTL rect = {0, 0, 0x10000, 0x10000};
  POINTL origin = {0, 0};
  EXPECT_FALSE(DrvCopyBits(&device_, &huge, nullptr, nullptr, &rect, &origin));
  EXPECT_TRUE(Only(Records(), {"image"}).empty());
}
}  // namespace
