// The renderer's geometry: a scanline rasteriser over pixel centres, and pen outlines.
#include <algorithm>
#include <cmath>

#include "render_canvas.h"

namespace jobstream::render {
namespace {
// Turns shapes into pixel coverage, and cuts shapes down to a box beforehand. A pen line becomes a
// heap of overlapping polygons, one per segment, join and cap, with no attempt to merge them; they
// are wound alike, so the rasteriser's non-zero fill yields their union, where an even-odd fill
// would leave holes at overlaps. The clipping helpers work on plain geometry before that step.
// Nothing is kept between calls: results are appended to the caller's vectors, which are not
// cleared here.
constexpr double kPi = 3.14159265358979323846;

// Stored with y0 < y1 whichever way the contour ran; dir keeps the original direction, 1 for
// increasing y and -1 for decreasing, for the winding count.
struct Edge {
  double x0, y0, x1, y1;
  int dir;
};

// Shoelace sum. The sign is what matters here: (0,0), (1,0), (1,1), (0,1) gives +1, which is
// clockwise on a canvas with y down.
double SignedArea(const Contour& c) {
  double a = 0;
  for (size_t i = 0, n = c.size(); i < n; ++i) {
    const Pt &p = c[i], &q = c[(i + 1) % n];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

// Every piece winds the same way, so that overlapping pieces add up under non-zero.
void AddPiece(Contour piece, std::vector<Contour>* out) {
  if (piece.size() < 3) return;
  if (SignedArea(piece) < 0) std::reverse(piece.begin(), piece.end());
  out->push_back(std::move(piece));
}

// A polygon whose side count grows with the radius: r = 3 gives the minimum of 8, r = 20 gives 40,
// and from r = 48 it stays at 96.
void AddCircle(Pt c, double r, std::vector<Contour>* out) {
  const int n = std::clamp(static_cast<int>(r * 2), 8, 96);
  Contour circle;
  for (int i = 0; i < n; ++i)
    circle.push_back({c.x + r * std::cos(2 * kPi * i / n), c.y + r * std::sin(2 * kPi * i / n)});
  AddPiece(std::move(circle), out);
}

// Coincident points have no direction; (1, 0) stands in and avoids a division by zero.
Pt Unit(Pt a, Pt b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  return len > 0 ? Pt{dx / len, dy / len} : Pt{1, 0};
}

// Fills the wedge left open on the outer side of a turn; d0 and d1 are unit directions into and
// out of v. Without a round join, parallel directions add nothing, including a line that doubles
// straight back.
void AddJoin(Pt v, Pt d0, Pt d1, const Pen& pen, std::vector<Contour>* out) {
  const double h = pen.width / 2;
  if (pen.join == 0) return AddCircle(v, h, out);
  const double cross = d0.x * d1.y - d0.y * d1.x;
  if (std::fabs(cross) < 1e-9) return;
  // The outer side of the turn.
  const double s = cross > 0 ? -1 : 1;
  const Pt a{v.x - s * d0.y * h, v.y + s * d0.x * h}, b{v.x - s * d1.y * h, v.y + s * d1.x * h};
  if (pen.join == 2) {
    const double cosTheta = std::clamp(d0.x * d1.x + d0.y * d1.y, -1.0, 1.0);
    // Miter length over pen width, from the angle between the segments. A right angle gives 1 /
    // sin 45° = 1.414, putting the tip at h * 1.414 from v. Past the limit the join falls through
    // to the bevel below.
    const double ratio = 1 / std::sin((kPi - std::acos(cosTheta)) / 2);
    if (ratio <= pen.miterLimit) {
      const Pt mid{(a.x + b.x) / 2 - v.x, (a.y + b.y) / 2 - v.y};
      const double len = std::hypot(mid.x, mid.y);
      if (len > 0) {
        const double reach = h * ratio;
        const Pt tip{v.x + mid.x / len * reach, v.y + mid.y / len * reach};
        return AddPiece({v, a, tip, b}, out);
      }
    }
  }
  AddPiece({v, a, b}, out);
}
}  // namespace

void Rasterize(const std::vector<Contour>& contours, bool nonZero, int32_t width, int32_t height,
               std::vector<Span>* spans) {
  std::vector<Edge> edges;
  for (const Contour& c : contours)
    for (size_t i = 0, n = c.size(); n > 1 && i < n; ++i) {
      const Pt &p = c[i], &q = c[(i + 1) % n];
      // Horizontal edges cross no row centre, and their neighbours already carry the winding.
      if (p.y == q.y || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(q.x) ||
          !std::isfinite(q.y))
        continue;
      edges.push_back(p.y < q.y ? Edge{p.x, p.y, q.x, q.y, 1} : Edge{q.x, q.y, p.x, p.y, -1});
    }
  if (edges.empty()) return;
  // Ordered by top, so that the sweep can take in edges with one index that moves forward.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  // Rows whose centre y + 0.5 lies in [y0, y1) of an edge cross it.
  auto firstRow = [](double y) { return static_cast<int64_t>(std::ceil(y - 0.5)); };
  // Row 2 has its centre at 2.5, so y = 2.5 gives row 2 and y = 2.6 gives row 3. Applied to a
  // lower end, it gives the first row no longer crossed, hence an exclusive bottom.
  int64_t top = std::max<int64_t>(0, firstRow(edges.front().y0)), bottom = 0;
  for (const Edge& e : edges) bottom = std::max(bottom, firstRow(e.y1));
  bottom = std::min<int64_t>(bottom, height);
  std::vector<const Edge*> active;
  std::vector<std::pair<double, int>> crossings;
  size_t next = 0;
  for (int64_t y = top; y < bottom; ++y) {
    const double yc = static_cast<double>(y) + 0.5;
    while (next < edges.size() && edges[next].y0 <= yc) active.push_back(&edges[next++]);
    active.erase(std::remove_if(active.begin(), active.end(), [yc](const Edge* e) { return e->y1 <= yc; }),
                 active.end());
    // Jumps over an empty gap between shapes; the - 1 makes up for the loop's own ++y.
    if (active.empty()) {
      if (next < edges.size())
        y = std::max(y, firstRow(edges[next].y0) - 1);
      else
        break;
      continue;
    }
    crossings.clear();
    for (const Edge* e : active)
      if (e->y0 <= yc && yc < e->y1)
        crossings.push_back({e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->dir});
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    // Each step decides the stretch between one crossing and the next, so the last crossing opens
    // nothing.
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].second;
      const bool inside = nonZero ? winding != 0 : (i % 2) == 0;
      if (!inside) continue;
      // Same centre rule as for rows: crossings at 1.2 and 3.7 give [1, 4), the pixels with
      // centres 1.5, 2.5 and 3.5.
      const double xa = std::clamp(std::ceil(crossings[i].first - 0.5), 0.0, static_cast<double>(width));
      const double xb = std::clamp(std::ceil(crossings[i + 1].first - 0.5), 0.0, static_cast<double>(width));
      if (xb > xa) {
        const int32_t x0 = static_cast<int32_t>(xa), x1 = static_cast<int32_t>(xb);
        // Stretches that touch or overlap on a row are joined into one span.
        if (!spans->empty() && spans->back().y == y && spans->back().x1 >= x0)
          spans->back().x1 = std::max(spans->back().x1, x1);
        else
          spans->push_back({static_cast<int32_t>(y), x0, x1});
      }
    }
  }
}

void StrokeOutline(const Contour& input, bool closed, const Pen& pen, std::vector<Contour>* out) {
  Contour line;
  // Repeated points are dropped because a zero-length segment has no direction to offset or join.
  for (const Pt& p : input)
    if (line.empty() || p.x != line.back().x || p.y != line.back().y) line.push_back(p);
  if (closed && line.size() > 2 && line.front().x == line.back().x && line.front().y == line.back().y)
    line.pop_back();
  // Pens thinner than one pixel are widened to one; the joins below get h * 2 so that they match.
  const double h = std::max(pen.width, 1.0) / 2;
  // A lone point shows just its caps: a disc, an axis-aligned square, or nothing for butt.
  if (line.size() == 1) {
    if (pen.cap == 0)
      AddCircle(line[0], h, out);
    else if (pen.cap == 2)
      AddPiece({{line[0].x - h, line[0].y - h},
                {line[0].x + h, line[0].y - h},
                {line[0].x + h, line[0].y + h},
                {line[0].x - h, line[0].y + h}},
               out);
    return;
  }
  // The closing segment needs three points; with two it would retrace the first.
  const size_t n = line.size(), segments = closed && n > 2 ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    Pt a = line[i], b = line[(i + 1) % n];
    const Pt d = Unit(a, b);
    // Square caps lengthen the outer ends by half the width; a single segment gets both.
    if (!closed && pen.cap == 2) {
      if (i == 0) a = {a.x - d.x * h, a.y - d.y * h};
      if (i + 1 == segments) b = {b.x + d.x * h, b.y + d.y * h};
    }
    const Pt o{-d.y * h, d.x * h};
    AddPiece({{a.x + o.x, a.y + o.y}, {b.x + o.x, b.y + o.y}, {b.x - o.x, b.y - o.y}, {a.x - o.x, a.y - o.y}},
             out);
  }
  for (size_t i = closed && n > 2 ? 0 : 1; i < (closed && n > 2 ? n : n - 1); ++i) {
    const Pt prev = line[(i + n - 1) % n], v = line[i], nextPt = line[(i + 1) % n];
    AddJoin(v, Unit(prev, v), Unit(v, nextPt), Pen{h * 2, pen.cap, pen.join, pen.miterLimit}, out);
  }
  if (!closed && pen.cap == 0) {
    AddCircle(line.front(), h, out);
    AddCircle(line.back(), h, out);
  }
}

// Liang-Barsky: sides being entered raise lo, sides being left lower hi. From (-5, 5) to (15, 5)
// in a box spanning 0 to 10, t runs from 0.25 to 0.75. A mere touch counts as inside, with t0 ==
// t1; on false the outputs are not written.
bool ClipSegment(Pt a, Pt b, const Box& box, double* t0, double* t1) {
  double lo = 0, hi = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  // Each side of the box as p * t <= q.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.x0, box.x1 - a.x, a.y - box.y0, box.y1 - a.y};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side: wholly within it or wholly beyond it.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      lo = std::max(lo, t);
    else
      hi = std::min(hi, t);
    if (lo > hi) return false;
  }
  *t0 = lo;
  *t1 = hi;
  return true;
}

namespace {
// One side of a box: the points with side(p) >= 0 are kept; cross gives where a-b meets it.
struct BoxSide {
  int axis;  // 0 x, 1 y
  double at;
  // True keeps coordinates from `at` upwards in value, false those up to it.
  bool keepAbove;
  double Distance(Pt p) const { return keepAbove ? (axis ? p.y : p.x) - at : at - (axis ? p.y : p.x); }
};

// Sutherland-Hodgman against one side: the outside parts are moved onto the side, which
// keeps the winding of every point inside.
Contour ClipToSide(const Contour& in, const BoxSide& side) {
  Contour out;
  for (size_t i = 0, n = in.size(); i < n; ++i) {
    const Pt &a = in[i], &b = in[(i + 1) % n];
    const double da = side.Distance(a), db = side.Distance(b);
    if (da >= 0) out.push_back(a);
    if ((da >= 0) != (db >= 0)) {
      // The distances lie on different sides of the test, so da - db is not zero; da = 3 and db =
      // -1 give 0.75.
      const double t = da / (da - db);
      out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
  }
  return out;
}
}  // namespace

// Each side cuts what the previous one left. A contour reduced to fewer than three points encloses
// nothing and is dropped.
void ClipPolygons(const std::vector<Contour>& contours, const Box& box, std::vector<Contour>* out) {
  const BoxSide sides[4] = {{0, box.x0, true}, {0, box.x1, false}, {1, box.y0, true}, {1, box.y1, false}};
  for (const Contour& c : contours) {
    Contour cut = c;
    for (const BoxSide& side : sides) {
      if (cut.size() < 3) break;
      cut = ClipToSide(cut, side);
    }
    if (cut.size() >= 3) out->push_back(std::move(cut));
  }
}

// An upper bound from the pen alone, whatever the line's angles. It must use the same minimum
// width as StrokeOutline. Width 4 gives 2, or 2.83 to the corner of a square cap, or 20 with miter
// joins and a limit of 10.
double PenReach(const Pen& pen) {
  const double h = std::max(pen.width, 1.0) / 2;
  const double corner = pen.join == 2 ? std::max(pen.miterLimit, 1.0) : 1.0;
  return h * std::max(corner, pen.cap == 2 ? std::sqrt(2.0) : 1.0);
}

}  // namespace jobstream::render
