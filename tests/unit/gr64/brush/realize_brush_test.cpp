// Brush realization: hatch and pattern cells, the monochrome and colour forms, the engine's
// expansion of odd sizes, bottom-up patterns; colour transforms over real profiles.

#include <cstring>
#include <vector>

#include "../support/raster_fixture.h"
#include "brush/color_transforms.h"
#include "pdev/hooks.h"
#include "pdev/realized_brush.h"
#include "srgb_profile.h"
#include "winsub/host/gdi_host.h"
#include "winsub/icm.h"

namespace {
// A colour unique to each pattern pixel, as the engine's 24-bit value.
ULONG ColorAt(LONG x, LONG y) {
  return 0x010000u * (static_cast<ULONG>(x) * 7 + 1) + 0x0100u * (static_cast<ULONG>(y) * 5 + 3) + 0x40;
}

std::vector<uint8_t> Row(const RealizedBrush& b, int y) {
  const int bytes = b.bitsPerPixel == 1 ? 4 : 96;
  return std::vector<uint8_t>(b.cell + y * bytes, b.cell + (y + 1) * bytes);
}

ULONG CellPixel(const RealizedBrush& b, int x, int y) {
  const uint8_t* p = b.cell + y * 96 + x * 3;
  return p[0] | p[1] << 8 | p[2] << 16;
}

class RealizeBrushTest : public RasterTest {
 protected:
  void TearDown() override {
    for (BRUSHOBJ* b : brushes_) winsub::ddi::DeleteBrush(b);
    RasterTest::TearDown();
  }
  // Realizes a brush of a pattern (null: a hatch) and hands back the realization.
  const RealizedBrush* Realize(SURFOBJ* pattern, XLATEOBJ* xlate, ULONG hatch = HS_DDI_MAX) {
    BRUSHOBJ* brush = winsub::ddi::CreatePatternBrush(nullptr, &device_, pattern ? pattern->hsurf : nullptr,
                                                      xlate, pattern ? HS_DDI_MAX : hatch);
    brushes_.push_back(brush);
    if (!DrvRealizeBrush(brush, &device_, pattern, nullptr, xlate, pattern ? HS_DDI_MAX : hatch))
      return nullptr;
    return static_cast<const RealizedBrush*>(brush->pvRbrush);
  }
  SURFOBJ* ColorPattern(LONG cx, LONG cy, ULONG format, bool topDown) {
    SURFOBJ* p = Bitmap(cx, cy, format, topDown);
    for (LONG y = 0; y < cy; ++y)
      for (LONG x = 0; x < cx; ++x) winsub::ddi::SetPixel(p, x, y, ColorAt(x, y));
    return p;
  }
  std::vector<BRUSHOBJ*> brushes_;
};

TEST_F(RealizeBrushTest, CrossHatchMakesFourByFourPixelsOfEachPatternBit) {
  ULONG entries[2] = {0x00FFFFFF, 0x000000FF};
  XLATEOBJ xlate = {1, XO_TABLE, 0, 0, 2, entries};
  const RealizedBrush* b = Realize(nullptr, &xlate, HS_CROSS);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->kind, kBrushMonochrome);
  EXPECT_EQ(b->bitsPerPixel, 1);
  EXPECT_EQ(b->cellSize, 32);
  EXPECT_EQ(b->foregroundColor, 0x000000FFu);  // entry 1 draws the lines
  EXPECT_EQ(b->backgroundColor, 0x00FFFFFFu);
  for (int y = 0; y < 32; ++y)
    EXPECT_EQ(Row(*b, y), (y >= 16 && y < 20 ? std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}
                                             : std::vector<uint8_t>{0x00, 0x00, 0xF0, 0x00}))
        << "row " << y;
}

TEST_F(RealizeBrushTest, OneBitEightByEightIsDoubledAndInverted) {
  for (bool topDown : {true, false}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    SURFOBJ* p = Bitmap(8, 8, BMF_1BPP, topDown);
    for (LONG y = 0; y < 8; ++y)
      for (LONG x = 4; x < 8; ++x) winsub::ddi::SetPixel(p, x, y, 1);  // rows of 0x0F
    ULONG entries[2] = {0x00112233, 0x00445566};
    XLATEOBJ xlate = {1, XO_TABLE, 0, 0, 2, entries};
    const RealizedBrush* b = Realize(p, &xlate);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->kind, kBrushMonochrome);
    EXPECT_EQ(b->foregroundColor, 0x00112233u);  // 1 bits of the cell: entry 0
    EXPECT_EQ(b->backgroundColor, 0x00445566u);
    for (int y = 0; y < 32; ++y) EXPECT_EQ(Row(*b, y), (std::vector<uint8_t>{0xFF, 0x00, 0xFF, 0x00})) << y;
  }
}

// Rows told apart, in both orientations of the pattern bitmap: the cell is top row first.
TEST_F(RealizeBrushTest, BottomUpPatternsComeOutTopRowFirst) {
  auto oneBit = [&](bool topDown) {
    SURFOBJ* p = Bitmap(8, 8, BMF_1BPP, topDown);
    winsub::ddi::SetPixel(p, 0, 0, 1);  // only the top-left pixel is set
    return p;
  };
  for (bool topDown : {true, false}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    const RealizedBrush* mono = Realize(oneBit(topDown), nullptr);
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->foregroundColor, 0u);
    EXPECT_EQ(mono->backgroundColor, 0xFFFFFFu);
    // Inverted: the set pixel becomes 0 bits at the top left of each 16 x 16 block.
    EXPECT_EQ(Row(*mono, 0), (std::vector<uint8_t>{0x3F, 0xFF, 0x3F, 0xFF}));
    EXPECT_EQ(Row(*mono, 2), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Row(*mono, 16), Row(*mono, 0));
    // Colour patterns of each depth: 8 x 8 read at fixed steps, odd sizes expanded or tiled.
    struct Case {
      ULONG format;
      LONG cx, cy;
    };
    for (const Case& c : {Case{BMF_24BPP, 8, 8}, Case{BMF_32BPP, 8, 8}, Case{BMF_24BPP, 6, 6},
                          Case{BMF_32BPP, 3, 5}, Case{BMF_24BPP, 3, 5}}) {
      SCOPED_TRACE(testing::Message() << c.format << " " << c.cx << "x" << c.cy);
      const RealizedBrush* color = Realize(ColorPattern(c.cx, c.cy, c.format, topDown), nullptr);
      ASSERT_NE(color, nullptr);
      EXPECT_EQ(color->kind, kBrushColor);
      EXPECT_EQ(CellPixel(*color, 0, 0), ColorAt(0, 0));
      EXPECT_EQ(CellPixel(*color, 0, 31) == ColorAt(0, 0), false);
    }
  }
}

TEST_F(RealizeBrushTest, TwentyFourBitEightByEightOfTwoColoursIsMonochrome) {
  SURFOBJ* two = Bitmap(8, 8, BMF_24BPP);
  SURFOBJ* three = Bitmap(8, 8, BMF_24BPP);
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 8; ++x) {
      const ULONG c = (x + y) % 2 ? 0x00AA0000 : 0x000000BB;
      winsub::ddi::SetPixel(two, x, y, c);
      winsub::ddi::SetPixel(three, x, y, x == 7 && y == 7 ? 0x00CCCCCC : c);
    }
  const RealizedBrush* mono = Realize(two, nullptr);
  ASSERT_NE(mono, nullptr);
  EXPECT_EQ(mono->kind, kBrushMonochrome);
  EXPECT_EQ(mono->foregroundColor, 0x000000BBu);  // the first pixel's colour draws the 1 bits
  EXPECT_EQ(mono->backgroundColor, 0x00AA0000u);
  EXPECT_EQ(Row(*mono, 0), (std::vector<uint8_t>{0xCC, 0xCC, 0xCC, 0xCC}));
  EXPECT_EQ(Row(*mono, 2), (std::vector<uint8_t>{0x33, 0x33, 0x33, 0x33}));
  const RealizedBrush* color = Realize(three, nullptr);
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->kind, kBrushColor);
  EXPECT_EQ(color->foregroundColor, 0u);
  EXPECT_EQ(color->backgroundColor, 0xFFFFFFu);
  EXPECT_EQ(CellPixel(*color, 15, 15), 0x00CCCCCCu);  // 8 x 8 repeated 4 x 4
  EXPECT_EQ(CellPixel(*color, 14, 15), 0x00AA0000u);
}

// Odd sizes of 24 bits go through the engine to a square chosen by the width; other depths
// tile at their own size.
TEST_F(RealizeBrushTest, OddSizesAreStretchedToTheirSquareOrTiled) {
  struct Case {
    ULONG format;
    LONG cx, cy;
    int square;  // 0: tiled at the pattern's size
  };
  const Case kCases[] = {{BMF_24BPP, 16, 16, 32}, {BMF_24BPP, 6, 6, 16}, {BMF_24BPP, 3, 5, 8},
                         {BMF_24BPP, 1, 1, 4},    {BMF_32BPP, 3, 5, 0},  {BMF_32BPP, 16, 16, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.cx << "x" << c.cy);
    const RealizedBrush* b = Realize(ColorPattern(c.cx, c.cy, c.format, true), nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->kind, kBrushColor);
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const LONG px = c.square ? (x % c.square) * c.cx / c.square : x % c.cx;
        const LONG py = c.square ? (y % c.square) * c.cy / c.square : y % c.cy;
        wrong += CellPixel(*b, x, y) != ColorAt(px, py);
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(RealizeBrushTest, PatternWithoutBitsOrOfNoSizeIsLeftToGdi) {
  BRUSHOBJ* brush = winsub::ddi::CreatePatternBrush(nullptr, &device_, nullptr, nullptr, HS_DDI_MAX);
  brushes_.push_back(brush);
  EXPECT_FALSE(DrvRealizeBrush(brush, &device_, nullptr, nullptr, nullptr, HS_DDI_MAX));
  SURFOBJ empty = {};
  empty.iBitmapFormat = BMF_1BPP;
  EXPECT_FALSE(DrvRealizeBrush(brush, &device_, &empty, nullptr, nullptr, HS_DDI_MAX));
  SURFOBJ stranger = {};
  EXPECT_FALSE(DrvRealizeBrush(brush, &stranger, nullptr, nullptr, nullptr, HS_CROSS));
}

class ColorTransformTest : public RasterTest {
 protected:
  HANDLE Create(std::vector<BYTE>& profile) {
    LOGCOLORSPACEW space = {};
    space.lcsSignature = LCS_SIGNATURE;
    space.lcsVersion = 0x400;
    space.lcsSize = sizeof space;
    space.lcsCSType = LCS_sRGB;
    space.lcsIntent = LCS_GM_IMAGES;
    return DrvIcmCreateColorTransform(Dh(), &space, nullptr, 0, profile.data(),
                                      static_cast<ULONG>(profile.size()), nullptr, 0, 0);
  }
  DHPDEV Dh() { return reinterpret_cast<DHPDEV>(pdev_); }
};

TEST_F(ColorTransformTest, UnopenableProfileGivesNullAndTheDeleteAfterItTrue) {
  const long long profiles = winsub::icm::LiveProfiles(), transforms = winsub::icm::LiveTransforms();
  std::vector<BYTE> noise(200, 0x5A);
  EXPECT_EQ(Create(noise), nullptr);
  EXPECT_EQ(winsub::icm::LiveProfiles(), profiles);
  EXPECT_EQ(winsub::icm::LiveTransforms(), transforms);
  EXPECT_TRUE(DrvIcmDeleteColorTransform(Dh(), nullptr));
  EXPECT_FALSE(DrvIcmDeleteColorTransform(nullptr, nullptr));
}

// Two live transforms: deleting the first leaves the second, the instance's end the rest.
TEST_F(ColorTransformTest, EachDeleteReleasesItsOwnPairAndTheEndTheRest) {
  const long long profiles = winsub::icm::LiveProfiles(), transforms = winsub::icm::LiveTransforms();
  std::vector<BYTE> profile = SrgbProfileBytes();
  HANDLE first = Create(profile), second = Create(profile);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(winsub::icm::LiveTransforms(), transforms + 2);
  EXPECT_EQ(winsub::icm::LiveProfiles(), profiles + 2);
  EXPECT_TRUE(DrvIcmDeleteColorTransform(Dh(), first));
  EXPECT_EQ(winsub::icm::LiveTransforms(), transforms + 1);
  EXPECT_EQ(pdev_->colorTransforms[1].transform, second);
  // A handle the instance never made does not take the other pair when two are held.
  HANDLE third = Create(profile);
  EXPECT_TRUE(DrvIcmDeleteColorTransform(Dh(), reinterpret_cast<HANDLE>(0x1234)));
  EXPECT_EQ(winsub::icm::LiveTransforms(), transforms + 2);
  EXPECT_TRUE(DrvIcmDeleteColorTransform(Dh(), third));
  // With one held, an unknown handle names it.
  EXPECT_TRUE(DrvIcmDeleteColorTransform(Dh(), reinterpret_cast<HANDLE>(0x1234)));
  EXPECT_EQ(winsub::icm::LiveTransforms(), transforms);
  EXPECT_EQ(winsub::icm::LiveProfiles(), profiles);
  Create(profile);
  ReleaseColorTransforms(pdev_);  // what the instance's disable does
  EXPECT_EQ(winsub::icm::LiveTransforms(), transforms);
  EXPECT_EQ(winsub::icm::LiveProfiles(), profiles);
}
}  // namespace
