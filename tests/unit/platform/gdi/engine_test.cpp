// The graphics engine's pixel work and objects, as tables on bitmaps of a few pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "winsub/codepage.h"
#include "winsub/ddi.h"
#include "winsub/errors.h"
#include "winsub/host/gdi_host.h"
#include "winsub/machine.h"

namespace engine_test {

namespace {
using winsub::ddi::GetPixel;
using winsub::ddi::SetPixel;

// A bitmap with its palette, deleted with the test.
struct Bitmap {
  Bitmap(LONG cx, LONG cy, ULONG format, FLONG fl = BMF_TOPDOWN)
      : hsurf(winsub::ddi::CreateBitmapWithPalette(cx, cy, format, fl)), so(EngLockSurface(hsurf)) {}
  ~Bitmap() { EngDeleteSurface(hsurf); }
  HPALETTE palette() const { return winsub::ddi::SurfacePalette(hsurf); }
  // Must stay declared before so: members are initialised in declaration order, and the lock takes
  // the handle just made.
  HSURF hsurf;
  SURFOBJ* so;
};

// White as a pixel value of the format. The BMF_ constant is the index, from BMF_1BPP = 1 to
// BMF_32BPP = 6, so entry 0 is only filler and the format must lie in that range. 16 bits means
// 5-5-5 here, and the top byte of a 32-bit pixel stays zero.
ULONG White(ULONG format) {
  static const ULONG kWhite[] = {0, 1, 15, 255, 0x7FFF, 0xFFFFFF, 0xFFFFFF};
  return kWhite[format];
}

TEST(EngineSurface, BitmapLayoutFollowsFlagsAndRefusesWhatCannotExist) {
  // No BMF_TOPDOWN flag, so the rows are stored bottom-up and the stride is negative.
  HBM up = EngCreateBitmap(SIZEL{3, 2}, 0, BMF_24BPP, 0, nullptr);
  SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(up));
  ASSERT_NE(so, nullptr);
  EXPECT_EQ(so->lDelta, -12);  // 9 bytes a row rounded to 12, bottom row first
  EXPECT_EQ(so->cjBits, 24u);
  // pvScan0 is the top row, which comes last in memory: with two rows of 12 bytes it starts 12
  // bytes past pvBits.
  EXPECT_EQ(static_cast<BYTE*>(so->pvScan0), static_cast<BYTE*>(so->pvBits) + 12);
  EXPECT_TRUE(EngDeleteSurface(reinterpret_cast<HSURF>(up)));

  SetLastError(0xDEADBEEF);
  // At 4 bytes a pixel this size is far beyond what the 32-bit cjBits can hold, so it must be
  // refused before any allocation is sized from a wrapped product.
  EXPECT_EQ(EngCreateBitmap(SIZEL{0x7FFFFFFF, 0x7FFFFFFF}, 0, BMF_32BPP, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(EngCreateBitmap(SIZEL{4, 4}, 0, 9, 0, nullptr), nullptr);
  // Counts the deleted bitmap and both refused ones: a failed creation must leave no surface
  // behind.
  EXPECT_EQ(winsub::ddi::LiveSurfaces(), 0);
}

TEST(EngineSurface, ForeignSurfaceIsRefusedNotRead) {
  // A zeroed structure on the stack that the engine never handed out. The call has to recognise
  // that before it follows any of its pointers.
  SURFOBJ foreign = {};
  Bitmap source(2, 2, BMF_8BPP);
  RECTL rect = {0, 0, 2, 2};
  POINTL origin = {0, 0};
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(EngCopyBits(&foreign, source.so, nullptr, nullptr, &rect, &origin));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // 0xCCCC copies the source, so a call without a source surface cannot be carried out.
  EXPECT_FALSE(EngBitBlt(source.so, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, nullptr,
                         nullptr, 0xCCCC));
}

TEST(EngineCopyBits, EveryFormatPairKeepsBlackAndWhite) {
  const ULONG kFormats[] = {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP};
  // The pattern is not its own mirror image, so reversed bits or nibbles within a byte would show.
  // Five pixels also end partway through a byte at 1 and 4 bits.
  const bool kPattern[] = {false, true, true, false, true};
  for (ULONG from : kFormats)
    for (ULONG to : kFormats) {
      SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
      Bitmap source(5, 1, from, BMF_TOPDOWN);
      Bitmap dest(5, 1, to, 0);  // bottom-up on the other side
      for (LONG x = 0; x < 5; ++x) SetPixel(source.so, x, 0, kPattern[x] ? White(from) : 0);
      // Pixel values mean different things in each format, so the copy needs a translation from
      // the source's palette to the target's. Black must arrive as 0 and white as White(to).
      XLATEOBJ* xlate = winsub::ddi::CreateXlate(source.palette(), dest.palette());
      RECTL rect = {0, 0, 5, 1};
      POINTL origin = {0, 0};
      ASSERT_TRUE(EngCopyBits(dest.so, source.so, nullptr, xlate, &rect, &origin));
      for (LONG x = 0; x < 5; ++x) EXPECT_EQ(GetPixel(dest.so, x, 0), kPattern[x] ? White(to) : 0u) << x;
      winsub::ddi::DeleteXlate(xlate);
    }
}

// A COLORREF keeps red in its low byte. Going to a BGR palette swaps the outer bytes and leaves
// green in the middle: 0x123456 becomes 0x563412.
TEST(EngineCopyBits, ColoursReachABgrDeviceAsRgb) {
  HPALETTE rgb = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  HPALETTE bgr = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  XLATEOBJ* xlate = winsub::ddi::CreateXlate(rgb, bgr);
  EXPECT_EQ(XLATEOBJ_iXlate(xlate, 0x000000FF), 0x00FF0000u);  // COLORREF red
  EXPECT_EQ(XLATEOBJ_iXlate(xlate, 0x00123456), 0x00563412u);
  winsub::ddi::DeleteXlate(xlate);
  EngDeletePalette(rgb);
  EngDeletePalette(bgr);
  EXPECT_EQ(winsub::ddi::LivePalettes(), 0);
}

// With P = 0xF0, S = 0xCC and D = 0xAA a ROP3 gives its own code back.
TEST(EngineBitBlt, Rop4OverPatternSourceDestinationAndMask) {
  struct Case {
    ROP4 rop4;
    // The low byte of a ROP4 is the ROP3 used where the mask is 1, the high byte the one used
    // where it is 0. So 0xCCAA keeps the target (0xAA) under the mask and copies the source (0xCC)
    // elsewhere. 0x66 is source XOR target: 0xCC ^ 0xAA = 0x66.
    ULONG maskOn, maskOff;  // results where the mask is 1 and where it is 0
  };
  const Case kCases[] = {
      {0xCCCC, 0xCC, 0xCC}, {0x6666, 0x66, 0x66}, {0xF0F0, 0xF0, 0xF0}, {0x0000, 0x00, 0x00},
      {0xFFFF, 0xFF, 0xFF}, {0xCCAA, 0xAA, 0xCC}, {0xAACC, 0xCC, 0xAA},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.rop4);
    Bitmap dest(2, 1, BMF_8BPP), source(2, 1, BMF_8BPP), mask(2, 1, BMF_1BPP);
    for (LONG x = 0; x < 2; ++x) SetPixel(dest.so, x, 0, 0xAA), SetPixel(source.so, x, 0, 0xCC);
    // Only pixel 0 is set in the mask, so one call shows both halves of the ROP4 side by side.
    SetPixel(mask.so, 0, 0, 1);
    BRUSHOBJ* brush = winsub::ddi::CreateSolidBrush(0xF0);
    RECTL rect = {0, 0, 2, 1};
    POINTL origin = {0, 0};
    ASSERT_TRUE(EngBitBlt(dest.so, source.so, mask.so, nullptr, nullptr, &rect, &origin, &origin, brush,
                          &origin, c.rop4));
    EXPECT_EQ(GetPixel(dest.so, 0, 0), c.maskOn);
    EXPECT_EQ(GetPixel(dest.so, 1, 0), c.maskOff);
    winsub::ddi::DeleteBrush(brush);
  }
}

// A copy between surfaces of one format takes the source's pixels where the source reaches and
// leaves every other pixel as it was, whichever way up each surface is stored.
TEST(EngineBitBlt, CopyLeavesWhatTheSourceDoesNotCover) {
  struct Case {
    // The source point that lands on the target rectangle's top left corner, (1,1). With x = -1,
    // column 1 falls left of the source and 'a' moves to column 2; with (1,1) only the last source
    // pixel, 'd', is in reach.
    POINTL origin;
    const char* rows;  // the target's 4 x 3 pixels after the copy: '.' as before, else the source's
  };
  const Case kCases[] = {
      {{0, 0},
       "...."
       ".ab."
       ".cd."},
      {{-1, 0},
       "...."
       "..ab"
       "..cd"},
      {{1, 1},
       "...."
       ".d.."
       "...."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.origin.x) + "," + std::to_string(c.origin.y));
    Bitmap dest(4, 3, BMF_24BPP), source(2, 2, BMF_24BPP, 0);
    for (LONG y = 0; y < 3; ++y)
      for (LONG x = 0; x < 4; ++x) SetPixel(dest.so, x, y, 0x111111);
    // The four source pixels are numbered 0 to 3 in the low byte, top row first, which the letters
    // 'a' to 'd' stand for in the expected rows.
    for (LONG y = 0; y < 2; ++y)
      for (LONG x = 0; x < 2; ++x) SetPixel(source.so, x, y, 0x0A0000u + static_cast<ULONG>(2 * y + x));
    RECTL rect = {1, 1, 4, 3};
    // The engine takes pointers to non-const points, so the constant table's entry is copied
    // first.
    POINTL origin = c.origin;
    ASSERT_TRUE(EngBitBlt(dest.so, source.so, nullptr, nullptr, nullptr, &rect, &origin, nullptr, nullptr,
                          nullptr, 0xCCCC));
    for (LONG y = 0; y < 3; ++y)
      for (LONG x = 0; x < 4; ++x) {
        char want = c.rows[4 * y + x];
        EXPECT_EQ(GetPixel(dest.so, x, y),
                  want == '.' ? 0x111111u : 0x0A0000u + static_cast<ULONG>(want - 'a'))
            << x << "," << y;
      }
  }
}

// A fill's spans on the one-bit and 24-bit surfaces of banded pages: each pixel inside is the
// mix of the brush's pixel (solid, or a pattern tiled from the brush origin) with the pixel that
// was there, each pixel outside unchanged.
TEST(EngineFillPath, SpansMixTheBrushWithEachPixelOnOneAndTwentyFourBitSurfaces) {
  struct Mix {
    // Two mixes in one value: the low byte is the foreground mix, the next byte the background
    // mix. The table sets both alike.
    MIX mix;
    ULONG (*apply)(ULONG p, ULONG d);
  };
  const Mix kMixes[] = {
      {R2_COPYPEN | (R2_COPYPEN << 8), [](ULONG p, ULONG) { return p; }},
      {R2_XORPEN | (R2_XORPEN << 8), [](ULONG p, ULONG d) { return p ^ d; }},
      {R2_MERGEPEN | (R2_MERGEPEN << 8), [](ULONG p, ULONG d) { return p | d; }},
  };
  // The right and bottom edges are exclusive: columns 2 to 12 and rows 1 to 5 are filled. Neither
  // side falls on a byte boundary of the one-bit surface, so partial bytes are covered at both
  // ends of a span.
  const POINTL kCorners[] = {{2, 1}, {13, 1}, {13, 6}, {2, 6}};
  for (ULONG format : {ULONG{BMF_1BPP}, ULONG{BMF_24BPP}}) {
    // Cuts the 24-bit test values to what a pixel can hold. On one bit only the lowest bit is
    // left, so the pattern rows become 0 1 0 and 1 1 0.
    const ULONG mask = format == BMF_1BPP ? 1 : 0xFFFFFF;
    const ULONG kCells[2][3] = {{0x123456, 0xABCDEF, 0x00FF00}, {0xFFFFFF, 0x000001, 0x808080}};
    Bitmap pattern(3, 2, format);
    for (LONG y = 0; y < 2; ++y)
      for (LONG x = 0; x < 3; ++x) SetPixel(pattern.so, x, y, kCells[y][x] & mask);
    for (bool patterned : {false, true}) {
      for (const Mix& m : kMixes) {
        Bitmap dest(16, 8, format);
        for (LONG y = 0; y < 8; ++y)
          for (LONG x = 0; x < 16; ++x) SetPixel(dest.so, x, y, ULONG(x * 0x010307 + y * 0x300501) & mask);
        // The fill overwrites its target, so the old pixels are kept aside to compute each
        // expected mix. Both bitmaps have the same size and format, hence the same byte count and
        // layout.
        Bitmap before(16, 8, format);
        std::memcpy(before.so->pvBits, dest.so->pvBits, dest.so->cjBits);
        BRUSHOBJ* brush =
            patterned ? winsub::ddi::CreatePatternBrush(nullptr, dest.so, pattern.hsurf, nullptr, HS_DDI_MAX)
                      : winsub::ddi::CreateSolidBrush(0x5A3C1D & mask);
        PATHOBJ* path = winsub::ddi::CreatePolygonPath(kCorners, 4, true);
        POINTL origin = {1, 1};
        ASSERT_TRUE(EngFillPath(dest.so, path, nullptr, brush, &origin, m.mix, FP_ALTERNATEMODE));
        EngDeletePath(path);
        for (LONG y = 0; y < 8; ++y)
          for (LONG x = 0; x < 16; ++x) {
            const ULONG d = GetPixel(before.so, x, y);
            const bool inside = x >= 2 && x < 13 && y >= 1 && y < 6;
            // The pattern column is (x - 1) mod 3, written as (x + 2) % 3 because a C++ remainder
            // of a negative number is not positive. At x = 2 that is 4 % 3 = 1, the second cell.
            // Rows follow the same way with (y + 1) % 2.
            const ULONG p = patterned ? kCells[(y + 1) % 2][(x + 2) % 3] & mask
                                      : 0x5A3C1D & mask;  // origin (1,1), never negative
            EXPECT_EQ(GetPixel(dest.so, x, y), inside ? m.apply(p, d) & mask : d)
                << "format " << format << (patterned ? ", pattern" : ", solid") << ", mix " << m.mix << " at "
                << x << "," << y;
          }
        winsub::ddi::DeleteBrush(brush);
      }
    }
  }
}

TEST(EngineBitBlt, PatternBrushTilesFromTheBrushOrigin) {
  Bitmap dest(4, 1, BMF_8BPP), pattern(2, 1, BMF_8BPP);
  SetPixel(pattern.so, 0, 0, 7);
  SetPixel(pattern.so, 1, 0, 9);
  // HS_DDI_MAX is the first value past the standard hatches, so the brush takes its pixels from
  // the pattern surface.
  BRUSHOBJ* brush = winsub::ddi::CreatePatternBrush(nullptr, dest.so, pattern.hsurf, nullptr, HS_DDI_MAX);
  RECTL rect = {0, 0, 4, 1};
  // Pattern pixel 0 sits at x = 1. Pixel x = 0 lies one step to its left and wraps round to
  // pattern pixel 1, so the row starts with 9.
  POINTL brushOrigin = {1, 0};
  ASSERT_TRUE(EngBitBlt(dest.so, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, brush,
                        &brushOrigin, 0xF0F0));
  const ULONG kExpected[] = {9, 7, 9, 7};
  for (LONG x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(dest.so, x, 0), kExpected[x]);
  winsub::ddi::DeleteBrush(brush);
}

TEST(EngineBitBlt, DeviceSurfaceGoesToTheCallLog) {
  // The device has an empty driver function table, so no driver routine can take the hooked call.
  HDEV hdev = winsub::ddi::CreateDevice(nullptr, 0, nullptr);
  HSURF device = EngCreateDeviceSurface(nullptr, SIZEL{10, 10}, BMF_24BPP);
  // The surface has to be tied to the device before drawing, since the log is asked for by device.
  ASSERT_TRUE(EngAssociateSurface(device, hdev, HOOK_BITBLT));
  SURFOBJ* so = EngLockSurface(device);
  RECTL rect = {0, 0, 4, 4};
  BRUSHOBJ* brush = winsub::ddi::CreateSolidBrush(0);
  EXPECT_TRUE(
      EngBitBlt(so, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, brush, nullptr, 0xF0F0));
  EXPECT_EQ(winsub::ddi::CallLog(hdev), std::vector<std::string>{"EngBitBlt rop4=0xF0F0"});
  winsub::ddi::DeleteBrush(brush);
  // The surface goes before the device it is associated with.
  EngDeleteSurface(device);
  winsub::ddi::DeleteDevice(hdev);
}

TEST(EngineStretch, NearestNeighbourShrinksGrowsAndMirrors) {
  struct Case {
    const char* name;
    std::vector<ULONG> source;
    // A rectangle whose left exceeds its right asks for a mirror image: {4, 0, 0, 1} fills the
    // same four pixels from right to left.
    RECTL from, to;
    std::vector<ULONG> expected;
  };
  // COLORONCOLOR picks source pixels and never blends them: at 2:1 target pixel x takes source
  // pixel 2x, giving 1 and 3 rather than averages.
  const Case kCases[] = {
      {"2:1", {1, 2, 3, 4}, {0, 0, 4, 1}, {0, 0, 2, 1}, {1, 3}},
      {"1:3", {1, 2}, {0, 0, 2, 1}, {0, 0, 6, 1}, {1, 1, 1, 2, 2, 2}},
      {"mirrored", {1, 2, 3, 4}, {0, 0, 4, 1}, {4, 0, 0, 1}, {4, 3, 2, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bitmap source(static_cast<LONG>(c.source.size()), 1, BMF_8BPP);
    Bitmap dest(static_cast<LONG>(c.expected.size()), 1, BMF_8BPP);
    for (size_t x = 0; x < c.source.size(); ++x) SetPixel(source.so, LONG(x), 0, c.source[x]);
    RECTL from = c.from, to = c.to;
    ASSERT_TRUE(EngStretchBlt(dest.so, source.so, nullptr, nullptr, nullptr, nullptr, nullptr, &to, &from,
                              nullptr, COLORONCOLOR));
    for (size_t x = 0; x < c.expected.size(); ++x)
      EXPECT_EQ(GetPixel(dest.so, LONG(x), 0), c.expected[x]) << x;
  }
}

TEST(EngineStretch, HalftoneDithersMidGreyToHalfTheDots) {
  Bitmap source(1, 1, BMF_24BPP), dest(8, 8, BMF_1BPP);
  SetPixel(source.so, 0, 0, 0x808080);
  XLATEOBJ* xlate = winsub::ddi::CreateXlate(source.palette(), dest.palette());
  RECTL from = {0, 0, 1, 1}, to = {0, 0, 8, 8};
  // One grey source pixel is spread over all 64 dots. 0x80 is about half of 0xFF, so half of the
  // dots, 32, must turn white.
  ASSERT_TRUE(EngStretchBlt(dest.so, source.so, nullptr, nullptr, xlate, nullptr, nullptr, &to, &from,
                            nullptr, HALFTONE));
  int white = 0;
  // A one-bit pixel reads as 0 or 1, so the sum is the number of white dots.
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 8; ++x) white += GetPixel(dest.so, x, y);
  EXPECT_EQ(white, 32);
  winsub::ddi::DeleteXlate(xlate);
}

TEST(EngineFill, StarCentreDiffersBetweenAlternateAndWinding) {
  // The points are joined in this order, so the outline crosses itself and goes round the centre
  // twice. Two is even, which alternate mode leaves empty; it is not zero, which winding mode
  // fills.
  const POINTL kStar[] = {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
  for (FLONG mode : {FP_ALTERNATEMODE, FP_WINDINGMODE}) {
    Bitmap dest(21, 21, BMF_1BPP);
    PATHOBJ* path = winsub::ddi::CreatePolygonPath(kStar, 5, true);
    BRUSHOBJ* brush = winsub::ddi::CreateSolidBrush(1);
    ASSERT_TRUE(EngFillPath(dest.so, path, nullptr, brush, nullptr, R2_COPYPEN | (R2_COPYPEN << 8), mode));
    EXPECT_EQ(GetPixel(dest.so, 10, 10), mode == FP_WINDINGMODE ? 1u : 0u);
    EXPECT_EQ(GetPixel(dest.so, 10, 3), 1u);  // a point of the star is filled either way
    EXPECT_EQ(GetPixel(dest.so, 1, 1), 0u);
    winsub::ddi::DeleteBrush(brush);
    EngDeletePath(path);
  }
}

TEST(EngineStroke, StyledCosmeticAndWideGeometricLines) {
  Bitmap dest(8, 5, BMF_8BPP);
  BRUSHOBJ* brush = winsub::ddi::CreateSolidBrush(5);
  const POINTL kLine[] = {{0, 0}, {7, 0}};
  PATHOBJ* line = winsub::ddi::CreatePolygonPath(kLine, 2, false);
  // Cosmetic styles count whole pixels through the l member: two drawn, one skipped.
  FLOAT_LONG style[2];
  style[0].l = 2;
  style[1].l = 1;
  LINEATTRS styled = {LA_STYLED, JOIN_ROUND, ENDCAP_ROUND, {}, 0, 2, style, {}};
  styled.elWidth.l = 1;
  ASSERT_TRUE(EngStrokePath(dest.so, line, nullptr, nullptr, brush, nullptr, &styled, R2_COPYPEN));
  // The pattern of three repeats from x = 0. Pixel 7 would be the second drawn pixel of the third
  // dash, and is 0 only because it is the end point.
  const ULONG kStyled[] = {5, 5, 0, 5, 5, 0, 5, 0};  // the end point is not drawn
  for (LONG x = 0; x < 8; ++x) EXPECT_EQ(GetPixel(dest.so, x, 0), kStyled[x]) << x;

  const POINTL kWide[] = {{1, 3}, {6, 3}};
  PATHOBJ* wide = winsub::ddi::CreatePolygonPath(kWide, 2, false);
  LINEATTRS geometric = {LA_GEOMETRIC, JOIN_MITER, ENDCAP_BUTT, {}, 10, 0, nullptr, {}};
  // Geometric widths are floats in the e member, where the cosmetic line above used l. Three
  // pixels centred on y = 3 cover rows 2 to 4.
  geometric.elWidth.e = 3;
  ASSERT_TRUE(EngStrokePath(dest.so, wide, nullptr, nullptr, brush, nullptr, &geometric, R2_COPYPEN));
  // Starts at row 1 because row 0 still holds the styled line. Row 1 must be empty, which shows
  // that the wide line is no thicker than asked.
  for (LONG y = 1; y < 5; ++y)
    for (LONG x = 1; x < 6; ++x)
      EXPECT_EQ(GetPixel(dest.so, x, y), y >= 2 && y <= 4 ? 5u : 0u) << x << "," << y;
  EngDeletePath(wide);
  EngDeletePath(line);
  winsub::ddi::DeleteBrush(brush);
}

// Geometric styles are device lengths (FLOATLs): a wide line keeps its gaps, a one-pixel
// geometric line steps through them as a cosmetic one does, and a style too fine for its
// line is drawn solid.
TEST(EngineStroke, GeometricStylesLeaveTheirGaps) {
  Bitmap dest(12, 11, BMF_8BPP);
  BRUSHOBJ* brush = winsub::ddi::CreateSolidBrush(5);
  FLOAT_LONG style[2], fine[2];
  style[0].e = 4;
  style[1].e = 2;
  // Dashes and gaps of 0.0001 pixel would cut a line of 12 pixels into 120000 pieces.
  fine[0].e = fine[1].e = 1e-4f;
  struct Line {
    POINTL from, to;
    FLOATL width;
    FLOAT_LONG* style;
  };
  // The three lines share one bitmap without touching: width 3 at y = 2 covers rows 1 to 3, width
  // 1 covers row 6, and width 3 at y = 9 covers rows 8 to 10. With 4 on and 2 off, the 12 columns
  // hold exactly two periods.
  const Line kLines[] = {
      {{0, 2}, {12, 2}, 3, style}, {{0, 6}, {12, 6}, 1, style}, {{0, 9}, {12, 9}, 3, fine}};
  for (const Line& line : kLines) {
    const POINTL points[] = {line.from, line.to};
    PATHOBJ* path = winsub::ddi::CreatePolygonPath(points, 2, false);
    LINEATTRS la = {LA_GEOMETRIC | LA_STYLED, JOIN_MITER, ENDCAP_BUTT, {}, 10, 2, line.style, {}};
    la.elWidth.e = line.width;
    ASSERT_TRUE(EngStrokePath(dest.so, path, nullptr, nullptr, brush, nullptr, &la, R2_COPYPEN));
    EngDeletePath(path);
  }
  const char* kRows[] = {"............", "####..####..", "####..####..", "####..####..",
                         "............", "............", "####..####..", "............",
                         "############", "############", "############"};
  for (LONG y = 0; y < 11; ++y) {
    std::string row;
    for (LONG x = 0; x < 12; ++x) row += GetPixel(dest.so, x, y) == 5 ? '#' : '.';
    EXPECT_EQ(row, kRows[y]) << y;
  }
  winsub::ddi::DeleteBrush(brush);
}

TEST(EnginePath, RunsEnumerateWithTheirFlags) {
  PATHOBJ* path = EngCreatePath();
  // Path coordinates are 28.4 fixed point, so 16 is one pixel.
  POINTFIX lines[] = {{16, 0}, {16, 16}};
  POINTFIX curve[] = {{0, 32}, {16, 32}, {32, 32}};
  ASSERT_TRUE(PATHOBJ_bMoveTo(path, POINTFIX{0, 0}));
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(path, lines, 2));
  ASSERT_TRUE(PATHOBJ_bPolyBezierTo(path, curve, 3));
  ASSERT_TRUE(PATHOBJ_bCloseFigure(path));
  // Two line segments and one Bézier curve; the closing line is not counted.
  EXPECT_EQ(path->cCurves, 3u);
  EXPECT_EQ(path->fl & PO_BEZIERS, PO_BEZIERS);
  PATHOBJ_vEnumStart(path);
  PATHDATA data;
  // TRUE means more runs follow. This run holds the start point and the two line ends.
  EXPECT_TRUE(PATHOBJ_bEnum(path, &data));
  EXPECT_EQ(data.flags, PD_BEGINSUBPATH);
  EXPECT_EQ(data.count, 3u);
  // FALSE marks the last run, but its data is still valid. It has only the curve's three points,
  // because the curve starts where the previous run ended.
  EXPECT_FALSE(PATHOBJ_bEnum(path, &data));
  EXPECT_EQ(data.flags, PD_BEZIERS | PD_ENDSUBPATH | PD_CLOSEFIGURE);
  EXPECT_EQ(data.count, 3u);
  RECTFX bounds;
  PATHOBJ_vGetBounds(path, &bounds);
  EXPECT_EQ(bounds.xRight, 32);
  EXPECT_EQ(bounds.yBottom, 32);
  EngDeletePath(path);
  EXPECT_EQ(winsub::ddi::LiveObjects(), 0);
}

TEST(EngineClip, FiveThousandRectanglesComeInBatchesTopDown) {
  std::vector<RECTL> rects;
  // One-pixel squares with one-pixel gaps cannot be merged into larger rectangles, so the count
  // stays 100 * 50 = 5000.
  for (LONG y = 0; y < 50; ++y)
    for (LONG x = 0; x < 100; ++x) rects.push_back(RECTL{2 * x, 2 * y, 2 * x + 1, 2 * y + 1});
  // The rectangles are handed over in exactly the opposite order, so the ordering checked below
  // must come from the clip object.
  std::reverse(rects.begin(), rects.end());
  CLIPOBJ* clip = winsub::ddi::CreateClip(rects.data(), ULONG(rects.size()));
  EXPECT_EQ(clip->iDComplexity, DC_COMPLEX);
  // The last argument limits the counting: with more rectangles than that the result is
  // 0xFFFFFFFF. A limit of 0 gives the full count.
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip, TRUE, CT_RECTANGLES, CD_RIGHTDOWN, 100), 0xFFFFFFFFu);
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip, TRUE, CT_RECTANGLES, CD_RIGHTDOWN, 0), 5000u);
  // The layout CLIPOBJ_bEnum fills: a count followed by the rectangles. The size passed to it
  // decides how many fit, here 64.
  struct {
    ULONG c;
    RECTL arcl[64];
  } batch;
  size_t total = 0, batches = 0;
  RECTL previous = {-1, -1, -1, -1};
  bool more = true, ordered = true;
  while (more) {
    // The result only says whether more remain, so the batch is used before the loop tests it;
    // otherwise the last one would be lost.
    more = CLIPOBJ_bEnum(clip, sizeof(batch), reinterpret_cast<ULONG*>(&batch));
    ASSERT_LE(batch.c, 64u);
    for (ULONG i = 0; i < batch.c; ++i) {
      const RECTL& r = batch.arcl[i];
      ordered = ordered && (r.top > previous.top || (r.top == previous.top && r.left > previous.left));
      previous = r;
    }
    total += batch.c;
    ++batches;
  }
  EXPECT_EQ(total, 5000u);
  // 78 full batches hold 4992 rectangles, and one more carries the last 8.
  EXPECT_EQ(batches, 79u);
  EXPECT_TRUE(ordered);
  winsub::ddi::DeleteClip(clip);
}

TEST(EngineClip, EachRegionHasItsOwnUniquenessAndTrivialHasNone) {
  RECTL one = {0, 0, 2, 2};
  // No rectangles at all means no clipping, which is the trivial case.
  CLIPOBJ* trivial = winsub::ddi::CreateClip(nullptr, 0);
  CLIPOBJ* a = winsub::ddi::CreateClip(&one, 1);
  CLIPOBJ* b = winsub::ddi::CreateClip(&one, 1);
  EXPECT_EQ(trivial->iUniq, 0u);
  EXPECT_EQ(trivial->iDComplexity, DC_TRIVIAL);
  EXPECT_EQ(a->iDComplexity, DC_RECT);
  EXPECT_NE(a->iUniq, 0u);
  EXPECT_NE(a->iUniq, b->iUniq);
  // The region comes back as a path that the test deletes itself, apart from the clip. Its single
  // rectangle is one closed run of four points, so the first enumeration already returns FALSE.
  PATHOBJ* path = CLIPOBJ_ppoGetPath(a);
  PATHDATA data;
  PATHOBJ_vEnumStart(path);
  EXPECT_FALSE(PATHOBJ_bEnum(path, &data));
  EXPECT_EQ(data.flags, PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE);
  EXPECT_EQ(data.count, 4u);
  // The third point is the corner opposite the start: 2 pixels * 16 = 32.
  EXPECT_EQ(data.pptfx[2].x, 32);
  EngDeletePath(path);
  for (CLIPOBJ* clip : {trivial, a, b}) winsub::ddi::DeleteClip(clip);
}

TEST(EngineClip, DrawingStaysInsideTheRegion) {
  Bitmap dest(4, 1, BMF_8BPP);
  // The pieces cover pixels 0 and 2 only, while the fill asks for all four. Pixels 1 and 3 must
  // keep the 0 of a new bitmap.
  RECTL pieces[] = {{0, 0, 1, 1}, {2, 0, 3, 1}};
  CLIPOBJ* clip = winsub::ddi::CreateClip(pieces, 2);
  BRUSHOBJ* brush = winsub::ddi::CreateSolidBrush(3);
  RECTL rect = {0, 0, 4, 1};
  ASSERT_TRUE(
      EngBitBlt(dest.so, nullptr, nullptr, clip, nullptr, &rect, nullptr, nullptr, brush, nullptr, 0xF0F0));
  const ULONG kExpected[] = {3, 0, 3, 0};
  for (LONG x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(dest.so, x, 0), kExpected[x]);
  winsub::ddi::DeleteBrush(brush);
  winsub::ddi::DeleteClip(clip);
}

// A driver that counts realisations and keeps four bytes.
int gRealized = 0;
BOOL WINAPI RecordingRealizeBrush(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ* pattern, SURFOBJ*, XLATEOBJ*, ULONG) {
  ++gRealized;
  auto* bytes = static_cast<BYTE*>(BRUSHOBJ_pvAllocRbrush(pbo, 4));
  // Stores the pattern's width in the brush's own memory, so the test can see that the right
  // pattern surface reached the driver.
  bytes[0] = pattern ? static_cast<BYTE>(pattern->sizlBitmap.cx) : 0;
  return TRUE;
}

TEST(EngineBrush, DriverRealisesAPatternOnce) {
  DRVFN functions[] = {{INDEX_DrvRealizeBrush, winsub::ddi::AsPfn(&RecordingRealizeBrush)}};
  HDEV hdev = winsub::ddi::CreateDevice(functions, 1, nullptr);
  Bitmap pattern(8, 8, BMF_1BPP);
  BRUSHOBJ* brush = winsub::ddi::CreatePatternBrush(hdev, nullptr, pattern.hsurf, nullptr, HS_DDI_MAX);
  // The counter is a global, so it is reset before the calls that are to be counted.
  gRealized = 0;
  // The first request finds no realisation and calls the driver; the second must return the same
  // memory without calling it again.
  auto* first = static_cast<BYTE*>(BRUSHOBJ_pvGetRbrush(brush));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first[0], 8);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(brush), first);
  EXPECT_EQ(gRealized, 1);
  winsub::ddi::DeleteBrush(brush);
  winsub::ddi::DeleteDevice(hdev);
}

TEST(EngineServices, MulDivRoundsToNearestAndRefusesZero) {
  struct Case {
    INT a, b, c, expected;
  };
  // Halves round away from zero: 30 / 4 = 7.5 gives 8 and -7.5 gives -8. A zero divisor or a
  // result beyond 32 bits gives -1. In the last case only the product is too large for 32 bits, so
  // it must be held in a wider type.
  const Case kCases[] = {{10, 3, 4, 8},         {-10, 3, 4, -8},
                         {7, 1, 2, 4},          {-7, 1, 2, -4},
                         {5, 5, 0, -1},         {0x7FFFFFFF, 2, 1, -1},
                         {600, 254, 1200, 127}, {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}};
  for (const Case& c : kCases)
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(EngineServices, XformAppliesItsMatrix) {
  // Scales x by 2 and y by 3, then adds 1 to each: (2,2) becomes (5,7), and the inverse takes away
  // 1 before dividing. The offset does not change the GX_SCALE class.
  XFORMOBJ* xform = winsub::ddi::CreateXform(XFORML{2, 0, 0, 3, 1, 1});
  XFORML m;
  EXPECT_EQ(XFORMOBJ_iGetXform(xform, &m), GX_SCALE);
  POINTL in = {2, 2}, out;
  ASSERT_TRUE(XFORMOBJ_bApplyXform(xform, XF_LTOL, 1, &in, &out));
  EXPECT_EQ(out.x, 5);
  EXPECT_EQ(out.y, 7);
  ASSERT_TRUE(XFORMOBJ_bApplyXform(xform, XF_INV_LTOL, 1, &out, &in));
  EXPECT_EQ(in.x, 2);
  EXPECT_EQ(in.y, 2);
  winsub::ddi::DeleteXform(xform);
}

class EngineCodePageTest : public MachineTest {};

TEST_F(EngineCodePageTest, ConversionNeverSplitsADoubleByteCharacter) {
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  USHORT oem = 0, ansi = 0;
  EXPECT_EQ(EngGetCurrentCodePage(&oem, &ansi), 932u);
  EXPECT_EQ(ansi, 932);
  WCHAR text[] = u"A\u660E\u671D";  // "A" and two double-byte characters
  char out[8] = {};
  // Starts at a value the conversion cannot give, so an untouched count would show.
  ULONG written = 99;
  // Both sizes are in bytes: 6 bytes are the three characters, and the output has room for 4. "A"
  // takes one and the first pair two; the second pair would need a fifth byte.
  EngUnicodeToMultiByteN(out, 4, &written, text, 6);
  EXPECT_EQ(written, 3u);  // "A" and one whole pair; the second pair would not fit
  WCHAR back[4] = {};
  EngMultiByteToUnicodeN(back, sizeof(back), &written, out, 3);
  // Three narrow bytes make two wide characters, reported as 4 bytes.
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(back[1], u'\u660E');
}
}  // namespace

}  // namespace engine_test
