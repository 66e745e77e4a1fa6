// The rasteriser's shortcuts give the pixels of the long way: a band of a page gets the rows
// the whole page gets there (wide strokes build only the pieces that reach the band, curves
// out of reach become chords), and runs of one value are the pixels written one by one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "winsub/ddi.h"
#include "winsub/host/gdi_host.h"

namespace band_raster_test {

namespace {
constexpr LONG kWidth = 120, kHeight = 90, kBandRows = 7;

struct Bitmap {
  Bitmap(LONG cx, LONG cy, ULONG format)
      : hsurf(winsub::ddi::CreateBitmapWithPalette(cx, cy, format, BMF_TOPDOWN)), so(EngLockSurface(hsurf)) {}
  ~Bitmap() { EngDeleteSurface(hsurf); }
  HSURF hsurf;
  SURFOBJ* so;
};

FIX Fix(double pixels) { return static_cast<FIX>(std::lround(pixels * 16)); }

// A wave of Béziers down and across the page, lines back, and an arch: rows move up by `top`.
PATHOBJ* WavePath(LONG top) {
  PATHOBJ* path = EngCreatePath();
  PATHOBJ_bMoveTo(path, POINTFIX{Fix(5), Fix(10 - top)});
  for (int k = 0; k < 8; ++k) {
    const double x = 5 + 13 * k, y = 10 + 9 * k;
    POINTFIX curve[3] = {
        {Fix(x + 4), Fix(y - 12 - top)}, {Fix(x + 9), Fix(y + 20 - top)}, {Fix(x + 13), Fix(y + 9 - top)}};
    PATHOBJ_bPolyBezierTo(path, curve, 3);
  }
  POINTFIX back[2] = {{Fix(60), Fix(85 - top)}, {Fix(10), Fix(60 - top)}};
  PATHOBJ_bPolyLineTo(path, back, 2);
  // An arch whose top stays 3.5 pixels inside its control points' box: a wide pen reaches a
  // band above the box, which its chord would not.
  PATHOBJ_bMoveTo(path, POINTFIX{Fix(10), Fix(50 - top)});
  POINTFIX arch[3] = {{Fix(20), Fix(36 - top)}, {Fix(40), Fix(36 - top)}, {Fix(50), Fix(50 - top)}};
  PATHOBJ_bPolyBezierTo(path, arch, 3);
  return path;
}

std::string Row(SURFOBJ* so, LONG y) {
  std::string row;
  for (LONG x = 0; x < so->sizlBitmap.cx; ++x) row += std::to_string(winsub::ddi::GetPixel(so, x, y)) + ",";
  return row;
}

struct Stroke {
  const char* name;
  ULONG cap, join;
  FLOATL width;
};

class BandStroke : public ::testing::TestWithParam<Stroke> {};

TEST_P(BandStroke, EachBandGetsTheRowsOfTheWholePage) {
  BRUSHOBJ* brush = winsub::ddi::CreateSolidBrush(0x204060);
  LINEATTRS la = {LA_GEOMETRIC, GetParam().join, GetParam().cap, {}, 10, 0, nullptr, {}};
  la.elWidth.e = GetParam().width;
  Bitmap page(kWidth, kHeight, BMF_24BPP);
  PATHOBJ* whole = WavePath(0);
  ASSERT_TRUE(EngStrokePath(page.so, whole, nullptr, nullptr, brush, nullptr, &la, R2_COPYPEN));
  EngDeletePath(whole);
  for (LONG top = 0; top < kHeight; top += kBandRows) {
    Bitmap band(kWidth, kBandRows, BMF_24BPP);
    PATHOBJ* path = WavePath(top);
    ASSERT_TRUE(EngStrokePath(band.so, path, nullptr, nullptr, brush, nullptr, &la, R2_COPYPEN));
    EngDeletePath(path);
    for (LONG y = 0; y < kBandRows && top + y < kHeight; ++y)
      EXPECT_EQ(Row(band.so, y), Row(page.so, top + y)) << "page row " << top + y;
  }
  winsub::ddi::DeleteBrush(brush);
}

INSTANTIATE_TEST_SUITE_P(Strokes, BandStroke,
                         ::testing::Values(Stroke{"round", ENDCAP_ROUND, JOIN_ROUND, 13},
                                           Stroke{"square", ENDCAP_SQUARE, JOIN_BEVEL, 7},
                                           Stroke{"flat", ENDCAP_BUTT, JOIN_MITER, 3}),
                         [](const ::testing::TestParamInfo<Stroke>& info) {
                           return std::string(info.param.name);
                         });

// An erase writes its value as runs; the same rectangle set pixel by pixel gives the same bytes.
TEST(RunWrites, EraseWritesThePixelsSetOneByOne) {
  const ULONG kFormats[] = {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP};
  const ULONG kValues[] = {0xFFFFFFFFu, 0x12345679u, 0x00808080u};
  const RECTL kRects[] = {{3, 1, 29, 4}, {0, 0, 37, 5}, {8, 2, 16, 3}, {30, 0, 31, 5}};
  for (ULONG format : kFormats)
    for (ULONG value : kValues)
      for (RECTL rect : kRects) {
        Bitmap runs(37, 5, format), pixels(37, 5, format);
        ASSERT_TRUE(EngEraseSurface(runs.so, &rect, value));
        for (LONG y = rect.top; y < rect.bottom; ++y)
          for (LONG x = rect.left; x < rect.right; ++x) winsub::ddi::SetPixel(pixels.so, x, y, value);
        EXPECT_EQ(std::memcmp(runs.so->pvBits, pixels.so->pvBits, runs.so->cjBits), 0)
            << "format " << format << " value " << value << " rect " << rect.left << "," << rect.top;
      }
}
}  // namespace

}  // namespace band_raster_test
