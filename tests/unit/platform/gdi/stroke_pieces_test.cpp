// A wide line's pieces filled as their union paint the pixels the winding sweep paints, for
// every cap and join, under a mix that shows a pixel painted twice, and through a clip; pieces
// that are not convex, or turned the other way, go to the sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine.h"
#include "winsub/ddi.h"
#include "winsub/host/gdi_host.h"

namespace stroke_pieces_test {

namespace {
using Polygons = std::vector<std::vector<POINTFIX>>;
constexpr LONG kWidth = 140, kHeight = 100;

struct Bitmap {
  explicit Bitmap(ULONG format)
      : hsurf(winsub::ddi::CreateBitmapWithPalette(kWidth, kHeight, format, BMF_TOPDOWN)),
        so(EngLockSurface(hsurf)) {
    RECTL all = {0, 0, kWidth, kHeight};
    EngEraseSurface(so, &all, 0x00A0B0C0);
  }
  ~Bitmap() { EngDeleteSurface(hsurf); }
  bool operator==(const Bitmap& other) const {
    return so->cjBits == other.so->cjBits && std::memcmp(so->pvBits, other.so->pvBits, so->cjBits) == 0;
  }
  HSURF hsurf;
  SURFOBJ* so;
};

FIX Fix(double pixels) { return static_cast<FIX>(std::lround(pixels * 16)); }

// A wave of Béziers that crosses itself, lines back past the left edge, and a short closed
// triangle; moved up by up (28.4 units).
PATHOBJ* WavePath(FIX up = 0) {
  auto at = [up](double x, double y) { return POINTFIX{Fix(x), Fix(y) - up}; };
  PATHOBJ* path = EngCreatePath();
  PATHOBJ_bMoveTo(path, at(6.3, 12.7));
  for (int k = 0; k < 7; ++k) {
    const double x = 6.3 + 17 * k, y = 12.7 + 9 * k;
    POINTFIX curve[3] = {at(x + 4, y - 14), at(x + 11, y + 22), at(x + 17, y + 9)};
    PATHOBJ_bPolyBezierTo(path, curve, 3);
  }
  POINTFIX back[2] = {at(60.5, 95.25), at(-8, 40)};
  PATHOBJ_bPolyLineTo(path, back, 2);
  PATHOBJ_bMoveTo(path, at(100, 10));
  POINTFIX triangle[2] = {at(130.5, 20), at(112, 40.75)};
  PATHOBJ_bPolyLineTo(path, triangle, 2);
  PATHOBJ_bCloseFigure(path);
  return path;
}

struct Case {
  const char* name;
  ULONG cap, join;
  FLOATL width;
  ULONG format;
  MIX mix;
  bool clipped;
};

class StrokePieces : public ::testing::TestWithParam<Case> {};

TEST_P(StrokePieces, UnionPaintsThePixelsOfTheWindingSweep) {
  const Case& c = GetParam();
  LINEATTRS la = {LA_GEOMETRIC, c.join, c.cap, {}, 10, 0, nullptr, {}};
  la.elWidth.e = c.width;
  PATHOBJ* path = WavePath();
  Polygons pieces;
  ASSERT_TRUE(winsub::gdi::WideStrokePolygons(path, nullptr, &la, &pieces));
  EngDeletePath(path);
  const RECTL clipRects[2] = {{10, 5, 70, 60}, {80, 30, 135, 90}};
  CLIPOBJ* clip = c.clipped ? winsub::ddi::CreateClip(clipRects, 2) : nullptr;
  BRUSHOBJ* brush = winsub::ddi::CreateSolidBrush(0x00336699);
  Bitmap unionFill(c.format), sweep(c.format);
  winsub::gdi::FillStrokePieces(unionFill.so, clip, pieces, brush, nullptr, c.mix);
  winsub::gdi::FillPolygons(sweep.so, clip, pieces, true, brush, nullptr, c.mix);
  EXPECT_TRUE(unionFill == sweep);
  winsub::ddi::DeleteBrush(brush);
  if (clip) winsub::ddi::DeleteClip(clip);
}

const MIX kCopy = R2_COPYPEN | (R2_COPYPEN << 8), kXor = R2_XORPEN | (R2_XORPEN << 8);
INSTANTIATE_TEST_SUITE_P(
    Strokes, StrokePieces,
    ::testing::Values(Case{"Round", ENDCAP_ROUND, JOIN_ROUND, 9.5f, BMF_24BPP, kCopy, false},
                      Case{"SquareXor", ENDCAP_SQUARE, JOIN_BEVEL, 6, BMF_24BPP, kXor, false},
                      Case{"FlatClipped", ENDCAP_BUTT, JOIN_MITER, 3, BMF_24BPP, kXor, true},
                      Case{"RoundOneBit", ENDCAP_ROUND, JOIN_ROUND, 1.5f, BMF_1BPP, kXor, true},
                      // A disc's first corner lies half a sixteenth off the grid: each disc is
                      // rounded on its own.
                      Case{"CornersHalfWay", ENDCAP_ROUND, JOIN_ROUND, 4.0625f, BMF_24BPP, kXor, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A banded page strokes the line once per band, moved up by the band's origin: the bands
// stacked are the line stroked at once, for discs whose centres lie above and left of the band
// as for those within it.
TEST(StrokePieces, BandsOfALineStackUpToTheWholeLine) {
  for (FLOATL width : {2.5f, 4.7f, 4.0625f, 9.5f}) {
    LINEATTRS la = {LA_GEOMETRIC, JOIN_ROUND, ENDCAP_ROUND, {}, 10, 0, nullptr, {}};
    la.elWidth.e = width;
    BRUSHOBJ* brush = winsub::ddi::CreateSolidBrush(0x00336699);
    const MIX kXorMix = R2_XORPEN | (R2_XORPEN << 8);
    Bitmap whole(BMF_24BPP);
    PATHOBJ* path = WavePath();
    EXPECT_TRUE(EngStrokePath(whole.so, path, nullptr, nullptr, brush, nullptr, &la, kXorMix));
    EngDeletePath(path);
    const LONG kBand = 23;
    for (LONG top = 0; top < kHeight; top += kBand) {
      Bitmap band(BMF_24BPP);
      PATHOBJ* moved = WavePath(top * 16);
      EXPECT_TRUE(EngStrokePath(band.so, moved, nullptr, nullptr, brush, nullptr, &la, kXorMix));
      EngDeletePath(moved);
      const LONG rows = std::min(kBand, kHeight - top);
      for (LONG y = 0; y < rows; ++y) {
        const auto* a = static_cast<const BYTE*>(whole.so->pvScan0) + (top + y) * whole.so->lDelta;
        const auto* b = static_cast<const BYTE*>(band.so->pvScan0) + y * band.so->lDelta;
        EXPECT_EQ(std::memcmp(a, b, size_t{kWidth} * 3), 0) << "width " << width << ", row " << top + y;
      }
    }
    winsub::ddi::DeleteBrush(brush);
  }
}

// A U-shaped piece (two runs a row), a square turned the other way over another, and a bow
// tie: the union would differ from the winding fill, so the sweep fills them.
TEST(StrokePieces, PiecesThatAreNotOneRunTurnedOneWayGoToTheSweep) {
  auto square = [](double x, double y, double side) {
    return std::vector<POINTFIX>{
        {Fix(x), Fix(y)}, {Fix(x + side), Fix(y)}, {Fix(x + side), Fix(y + side)}, {Fix(x), Fix(y + side)}};
  };
  std::vector<POINTFIX> reversed = square(20, 20, 30);
  std::reverse(reversed.begin(), reversed.end());
  const Polygons kCases[] = {
      {{{Fix(5), Fix(5)},
        {Fix(15), Fix(5)},
        {Fix(15), Fix(30)},
        {Fix(30), Fix(30)},
        {Fix(30), Fix(5)},
        {Fix(40), Fix(5)},
        {Fix(40), Fix(40)},
        {Fix(5), Fix(40)}}},
      {square(10, 10, 30), reversed},
      {{{Fix(60), Fix(10)}, {Fix(90), Fix(40)}, {Fix(90), Fix(10)}, {Fix(60), Fix(40)}}},
  };
  BRUSHOBJ* brush = winsub::ddi::CreateSolidBrush(0x00996633);
  for (const Polygons& pieces : kCases) {
    Bitmap unionFill(BMF_24BPP), sweep(BMF_24BPP);
    winsub::gdi::FillStrokePieces(unionFill.so, nullptr, pieces, brush, nullptr, kCopy);
    winsub::gdi::FillPolygons(sweep.so, nullptr, pieces, true, brush, nullptr, kCopy);
    EXPECT_TRUE(unionFill == sweep) << pieces.size() << " pieces";
  }
  winsub::ddi::DeleteBrush(brush);
}
}  // namespace

}  // namespace stroke_pieces_test
