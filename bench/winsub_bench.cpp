// winsub's scanline rasteriser: the spans of one band of a 600 dpi A4 page (4961 x 7016
// pixels, bands of 544 rows) under the outline of a wide stroke along a 5,000-segment curve
// that crosses the whole page, as a banded print scan-converts it once per band.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine.h"
#include "window_dc.h"
#include "winsub/ddi.h"
#include "winsub/gdi.h"

namespace {
constexpr LONG kPageWidth = 4961;
constexpr LONG kPageHeight = 7016;
constexpr LONG kBandRows = 544;
constexpr int kSegments = 5000;

// A Lissajous figure over the page, 8 pixels wide with round joins and caps: quads and
// discs, about 100,000 edges, most of them outside any one band.
std::vector<std::vector<POINTFIX>> StrokeOutline() {
  std::vector<POINTFIX> points;
  for (int i = 0; i <= kSegments; ++i) {
    double t = 2 * M_PI * i / kSegments;
    double x = kPageWidth / 2.0 + kPageWidth * 0.45 * std::sin(3 * t);
    double y = kPageHeight / 2.0 + kPageHeight * 0.45 * std::sin(2 * t + 0.3);
    points.push_back(POINTFIX{static_cast<FIX>(std::lround(x * 16)), static_cast<FIX>(std::lround(y * 16))});
  }
  PATHOBJ* path = EngCreatePath();
  PATHOBJ_bMoveTo(path, points[0]);
  PATHOBJ_bPolyLineTo(path, points.data() + 1, static_cast<ULONG>(points.size() - 1));
  LINEATTRS la = {};
  la.fl = LA_GEOMETRIC;
  la.iJoin = JOIN_ROUND;
  la.iEndCap = ENDCAP_ROUND;
  la.elWidth.e = 8;
  std::vector<std::vector<POINTFIX>> polygons;
  winsub::gdi::WideStrokePolygons(path, nullptr, &la, &polygons);
  EngDeletePath(path);
  return polygons;
}

// Arg: the band's first row.
void BM_PolygonSpans(benchmark::State& state) {
  const auto polygons = StrokeOutline();
  const auto firstRow = static_cast<LONG>(state.range(0));
  long long pixels = 0;
  for (auto _ : state) {
    winsub::gdi::PolygonSpans(polygons, true, firstRow, firstRow + kBandRows - 1,
                              [&pixels](LONG, LONG x0, LONG x1) { pixels += x1 - x0; });
  }
  benchmark::DoNotOptimize(pixels);
  state.counters["polygons"] = static_cast<double>(polygons.size());
}
BENCHMARK(BM_PolygonSpans)->Arg(0)->Arg(kBandRows * 6)->Unit(benchmark::kMicrosecond);

// ---- DrawTextW ---------------------------------------------------------------------------------
// One 40-character line of a control's caption in the dialog face, as a page paints it: into a
// 32-bit bitmap (arg 0) or through a window DC onto the screen (arg 1), glyphs already cached.
void BM_DrawTextLine(benchmark::State& state) {
  static const char16_t kLine[] = u"Paper size: A4 (210 x 297 mm), from Tray";
  static_assert(sizeof(kLine) / sizeof(kLine[0]) - 1 == 40);
  const bool window = state.range(0) == 1;
  const RECT client = {100, 100, 420, 122};
  HDC dc = window ? winsub::gdi::OpenWindowDc(nullptr, winsub::gdi::WindowArea{client, client})
                  : CreateCompatibleDC(nullptr);
  HBITMAP bitmap = window ? nullptr : CreateBitmap(320, 22, 1, 32, nullptr);
  HGDIOBJ oldBitmap = bitmap ? SelectObject(dc, bitmap) : nullptr;
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  RECT rect = {0, 0, 320, 22};
  for (auto _ : state) {
    INT height = DrawTextW(dc, kLine, -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    benchmark::DoNotOptimize(height);
  }
  SelectObject(dc, oldFont);
  if (bitmap) SelectObject(dc, oldBitmap), DeleteObject(bitmap);
  if (window)
    ReleaseDC(nullptr, dc);
  else
    DeleteDC(dc);
}
BENCHMARK(BM_DrawTextLine)->ArgName("window")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace
