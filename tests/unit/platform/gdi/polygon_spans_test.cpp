// The scanline rasteriser's spans against a brute-force reference that tests every edge on
// every row: the same runs, in the same order, for both fill rules and any row range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine.h"
#include "winsub/ddi.h"

namespace polygon_spans_test {

namespace {
using Polygons = std::vector<std::vector<POINTFIX>>;
using Span = std::tuple<LONG, LONG, LONG>;

// Every edge tested on every row, crossings sorted, pixel centres sampled.
std::vector<Span> ReferenceSpans(const Polygons& polygons, bool winding, LONG firstRow, LONG lastRow) {
  struct Edge {
    double x0, y0, x1, y1;
    int direction;
  };
  std::vector<Edge> edges;
  double top = 1e300, bottom = -1e300;
  for (const auto& polygon : polygons) {
    for (size_t i = 0; i < polygon.size() && polygon.size() > 1; ++i) {
      const POINTFIX& p = polygon[i];
      const POINTFIX& q = polygon[(i + 1) % polygon.size()];
      if (p.y == q.y) continue;
      if (p.y < q.y)
        edges.push_back(Edge{double(p.x), double(p.y), double(q.x), double(q.y), 1});
      else
        edges.push_back(Edge{double(q.x), double(q.y), double(p.x), double(p.y), -1});
      top = std::min(top, std::min(double(p.y), double(q.y)));
      bottom = std::max(bottom, std::max(double(p.y), double(q.y)));
    }
  }
  std::vector<Span> spans;
  if (edges.empty()) return spans;
  firstRow = std::max<LONG>(firstRow, static_cast<LONG>(std::ceil(top / 16)));
  lastRow = std::min<LONG>(lastRow, static_cast<LONG>(std::ceil(bottom / 16)) - 1);
  std::vector<std::pair<double, int>> crossings;
  for (LONG row = firstRow; row <= lastRow; ++row) {
    double yc = row * 16.0;
    crossings.clear();
    for (const Edge& e : edges)
      if (yc >= e.y0 && yc < e.y1)
        crossings.push_back({e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.direction});
    std::sort(crossings.begin(), crossings.end());
    int count = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      count += winding ? crossings[i].second : 1;
      bool inside = winding ? count != 0 : (count & 1);
      if (!inside) continue;
      LONG x0 = static_cast<LONG>(std::ceil(crossings[i].first / 16));
      LONG x1 = static_cast<LONG>(std::ceil(crossings[i + 1].first / 16));
      if (x0 < x1) spans.emplace_back(row, x0, x1);
    }
  }
  return spans;
}

std::vector<Span> Spans(const Polygons& polygons, bool winding, LONG firstRow, LONG lastRow) {
  std::vector<Span> spans;
  winsub::gdi::PolygonSpans(polygons, winding, firstRow, lastRow,
                            [&spans](LONG row, LONG x0, LONG x1) { spans.emplace_back(row, x0, x1); });
  return spans;
}

POINTFIX Fix(double x, double y) {
  return POINTFIX{static_cast<FIX>(std::lround(x * 16)), static_cast<FIX>(std::lround(y * 16))};
}

// A five-pointed star drawn in one stroke: its centre is covered twice.
std::vector<POINTFIX> Star(double cx, double cy, double r) {
  std::vector<POINTFIX> star;
  for (int i = 0; i < 5; ++i) {
    double a = -M_PI / 2 + i * 4 * M_PI / 5;
    star.push_back(Fix(cx + r * std::cos(a), cy + r * std::sin(a)));
  }
  return star;
}

// Squares and triangles on a grid, alternate ones turned the other way, some overlapping
// their neighbours, with a few empty and one-point subpaths among them.
Polygons ManySubpaths() {
  Polygons polygons;
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 10; ++j) {
      double x = 3.3 + i * 7.1, y = 2.6 + j * 6.7;
      std::vector<POINTFIX> p = {Fix(x, y), Fix(x + 9.25, y + 0.5), Fix(x + 8.5, y + 8.75),
                                 Fix(x - 0.5, y + 8)};
      if ((i + j) % 3 == 0) p.pop_back();
      if ((i + j) % 2) std::reverse(p.begin(), p.end());
      polygons.push_back(p);
    }
  polygons.push_back({});
  polygons.push_back({Fix(40, 40)});
  polygons.push_back({Fix(10, 10), Fix(30, 50)});
  return polygons;
}

// Flat tops and bottoms on pixel centres and between them, a staircase, and a zero-height
// sliver that covers nothing.
Polygons HorizontalEdges() {
  return {
      {Fix(1, 1), Fix(9, 1), Fix(9, 6), Fix(1, 6)},
      {Fix(12.5, 2.5), Fix(20.5, 2.5), Fix(20.5, 7.25), Fix(12.5, 7.25)},
      {Fix(2, 10), Fix(6, 10), Fix(6, 12), Fix(10, 12), Fix(10, 14.5), Fix(14, 14.5), Fix(14, 20),
       Fix(2, 20)},
      {Fix(0, 22), Fix(30, 22), Fix(15, 22)},
      {Fix(22, 10), Fix(30, 10), Fix(26, 18), Fix(30, 18), Fix(22, 18.0625)},
  };
}

// A rose of 5,000 points: one closed polyline whose petals cross at the centre.
std::vector<POINTFIX> CurvePolyline(double cx, double cy, double r) {
  std::vector<POINTFIX> curve;
  for (int i = 0; i < 5000; ++i) {
    double t = 2 * M_PI * i / 5000;
    double rho = r * std::cos(5 * t) + r * 0.2;
    curve.push_back(Fix(cx + rho * std::cos(t), cy + rho * std::sin(t)));
  }
  return curve;
}

// Polygons of random 28.4 points, negative ones too, from a fixed seed.
Polygons Scattered() {
  uint32_t seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
  };
  Polygons polygons;
  for (int k = 0; k < 20; ++k) {
    std::vector<POINTFIX> p;
    int n = 3 + next(6);
    for (int i = 0; i < n; ++i) p.push_back(POINTFIX{next(1600) - 400, next(1600) - 400});
    polygons.push_back(p);
  }
  return polygons;
}

struct SpanCase {
  const char* name;
  Polygons polygons;
  LONG firstRow, lastRow;
  bool covers;  // whether the range holds any pixel of the shape
};

std::vector<SpanCase> Cases() {
  Polygons star = {Star(20, 20, 18)};
  std::vector<POINTFIX> diamond = {Fix(50, -30.5), Fix(90.25, 50), Fix(50, 130.75), Fix(9.5, 50)};
  return {
      {"Star", star, 0, 50, true},
      {"StarFirstRowsOnly", star, 0, 7, true},
      {"ManySubpaths", ManySubpaths(), 0, 100, true},
      {"ManySubpathsMiddleRows", ManySubpaths(), 20, 41, true},
      {"HorizontalEdges", HorizontalEdges(), 0, 30, true},
      {"DiamondCutAboveAndBelow", {diamond}, 10, 60, true},
      {"DiamondFromNegativeRows", {diamond}, -100, 3, true},
      {"DiamondRowRangeAbove", {diamond}, -200, -40, false},
      {"DiamondRowRangeBelow", {diamond}, 140, 300, false},
      {"DiamondEmptyRange", {diamond}, 30, 29, false},
      {"OneRow", {diamond}, 50, 50, true},
      {"Curve5000", {CurvePolyline(300, 300, 280)}, 0, 700, true},
      {"Curve5000OneBand", {CurvePolyline(300, 300, 280)}, 250, 330, true},
      {"Scattered", Scattered(), -50, 120, true},
      {"Nothing", {}, 0, 100, false},
  };
}

TEST(PolygonSpans, MatchTheReferenceForBothFillRules) {
  for (const SpanCase& c : Cases())
    for (bool winding : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (winding ? " winding" : " alternate"));
      std::vector<Span> expected = ReferenceSpans(c.polygons, winding, c.firstRow, c.lastRow);
      EXPECT_EQ(!expected.empty(), c.covers);
      EXPECT_EQ(Spans(c.polygons, winding, c.firstRow, c.lastRow), expected);
    }
}

// The rules that the reference and the rasteriser share, by hand: top and left pixel
// centres are inside, bottom and right ones are not; the star's centre is inside only
// under the winding rule; crossing runs of one row come left to right.
TEST(PolygonSpans, PixelCentresAndFillRules) {
  Polygons square = {{Fix(0, 0), Fix(2, 0), Fix(2, 2), Fix(0, 2)}};
  EXPECT_EQ(Spans(square, false, -5, 5), (std::vector<Span>{{0, 0, 2}, {1, 0, 2}}));
  Polygons offset = {{Fix(0.5, 0.5), Fix(2.5, 0.5), Fix(2.5, 2.5), Fix(0.5, 2.5)}};
  EXPECT_EQ(Spans(offset, true, -5, 5), (std::vector<Span>{{1, 1, 3}, {2, 1, 3}}));

  Polygons star = {Star(20, 20, 18)};
  auto coversCentre = [&star](bool winding) {
    for (const auto& [row, x0, x1] : Spans(star, winding, 20, 20))
      if (x0 <= 20 && 20 < x1) return true;
    return false;
  };
  EXPECT_FALSE(coversCentre(false));
  EXPECT_TRUE(coversCentre(true));
  std::vector<Span> row = Spans(star, false, 20, 20);
  ASSERT_GE(row.size(), 2u);
  for (size_t i = 1; i < row.size(); ++i) EXPECT_LE(std::get<2>(row[i - 1]), std::get<1>(row[i]));
}
}  // namespace

}  // namespace polygon_spans_test
