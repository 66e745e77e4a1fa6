// Internal to the renderer: the canvas, coverage spans and the polygon rasteriser.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace jobstream::render {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

struct Pt {
  double x = 0, y = 0;
};
using Contour = std::vector<Pt>;

// Pixels [x0, x1) of row y.
struct Span {
  int32_t y, x0, x1;
};

// The pixels whose centres lie inside the contours (even-odd or non-zero), within the canvas.
void Rasterize(const std::vector<Contour>& contours, bool nonZero, int32_t width, int32_t height,
               std::vector<Span>* spans);

// The outline of a pen along a polyline: segments, joins and caps as contours that all
// wind the same way, so that a non-zero fill of them is their union.
struct Pen {
  double width = 1;  // canvas pixels
  int cap = 0;       // 0 round, 1 butt, 2 square
  int join = 0;      // 0 round, 1 bevel, 2 miter
  double miterLimit = 10;
};
void StrokeOutline(const Contour& line, bool closed, const Pen& pen, std::vector<Contour>* out);

// An axis-aligned box in canvas pixels.
struct Box {
  double x0, y0, x1, y1;
};

// The part of segment a-b inside the box, as parameters 0 <= t0 <= t1 <= 1 along it; false
// when none of it is.
bool ClipSegment(Pt a, Pt b, const Box& box, double* t0, double* t1);

// Polygons cut to the box: every point inside the box keeps its winding number, so that
// filling the cut polygons colours what filling the whole ones would.
void ClipPolygons(const std::vector<Contour>& contours, const Box& box, std::vector<Contour>* out);

// How far from its line a pen's outline can reach: half its width, further at square caps
// and miter tips.
double PenReach(const Pen& pen);

// Intersections of row spans with a clip region kept as sorted, disjoint spans per row.
struct ClipRegion {
  bool any = false;  // no clip
  std::vector<std::vector<std::pair<int32_t, int32_t>>> rows;
};

}  // namespace jobstream::render
