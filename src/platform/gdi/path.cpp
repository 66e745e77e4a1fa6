// Path objects: figures of line and Bézier runs in 28.4 device units, enumerated run by
// run as PATHDATA, and flattened to polylines for the rasteriser.
#include <algorithm>
#include <climits>
#include <utility>

#include "engine.h"
#include "winsub/errors.h"

namespace winsub::gdi {
namespace {
// The run that new segments of the open figure join, or null when a new run is needed.
PathRun* LastRun(Path* path, bool beziers) {
  if (!path->figureOpen || path->runs.empty()) return nullptr;
  PathRun& last = path->runs.back();
  if (last.flags & PD_CLOSEFIGURE) return nullptr;
  bool lastBeziers = (last.flags & PD_BEZIERS) != 0;
  if (lastBeziers != beziers) return nullptr;
  // A figure's first run begins with the start point: Béziers may not share it.
  if (beziers && (last.flags & PD_BEGINSUBPATH)) return nullptr;
  return &last;
}

// Starts another run within the open figure. The new run takes over PD_ENDSUBPATH from the one
// before: a move followed by Béziers leaves a first run with PD_BEGINSUBPATH alone and a second
// with PD_BEZIERS and PD_ENDSUBPATH. The reference returned holds only until the next run is
// added.
PathRun& NewRun(Path* path, FLONG flags) {
  if (!path->runs.empty() && path->figureOpen) path->runs.back().flags &= ~PD_ENDSUBPATH;
  path->runs.push_back(PathRun{flags | PD_ENDSUBPATH, {}});
  return path->runs.back();
}

// Cubic Bézier to line points by even subdivision: 16 steps keep curves of a page smooth
// at printer resolutions without a flatness test.
void FlattenBezier(const POINTFIX& p0, const POINTFIX* c, std::vector<POINTFIX>& out) {
  const int kSteps = 16;
  // Starts at 1 because the caller's polyline already ends with p0. At the last step u is 0, so
  // the curve ends exactly on c[2].
  for (int i = 1; i <= kSteps; ++i) {
    double t = double(i) / kSteps, u = 1 - t;
    double x = u * u * u * p0.x + 3 * u * u * t * c[0].x + 3 * u * t * t * c[1].x + t * t * t * c[2].x;
    double y = u * u * u * p0.y + 3 * u * u * t * c[0].y + 3 * u * t * t * c[1].y + t * t * t * c[2].y;
    out.push_back(
        POINTFIX{static_cast<FIX>(x + (x < 0 ? -0.5 : 0.5)), static_cast<FIX>(y + (y < 0 ? -0.5 : 0.5))});
  }
}
// Whether a curve's control points, and so the whole curve, lie farther than margin (28.4)
// from every pixel centre of the rectangle.
bool CurveOutOfReach(const POINTFIX& p0, const POINTFIX* c, const RECTL& pixels, double margin) {
  double left = p0.x, right = p0.x, top = p0.y, bottom = p0.y;
  for (int k = 0; k < 3; ++k) {
    left = std::min<double>(left, c[k].x), right = std::max<double>(right, c[k].x);
    top = std::min<double>(top, c[k].y), bottom = std::max<double>(bottom, c[k].y);
  }
  // Pixel n has its centre at n * 16 and the right and bottom edges are exclusive, hence the - 1:
  // with pixels.right 100 and margin 32, a curve is out on that side once its left exceeds 1584 +
  // 32 = 1616.
  return right + margin < pixels.left * 16.0 || left - margin > (pixels.right - 1) * 16.0 ||
         bottom + margin < pixels.top * 16.0 || top - margin > (pixels.bottom - 1) * 16.0;
}
}  // namespace

Path* PathOf(PATHOBJ* ppo) { return IsObject(ppo, kKindPath) ? reinterpret_cast<Path*>(ppo) : nullptr; }

// Appends one polyline per figure to figures and, in step with it, one flag to closed, so both
// must be of equal length on entry. Passing null for pixels flattens every curve in full.
void FlattenPath(Path* path, std::vector<std::vector<POINTFIX>>& figures, std::vector<bool>& closed,
                 const RECTL* pixels, double margin) {
  for (const PathRun& run : path->runs) {
    // A run without PD_BEGINSUBPATH carries on the figure before it; if there is none, a figure is
    // started anyway so that back() has something to refer to.
    if ((run.flags & PD_BEGINSUBPATH) || figures.empty()) {
      figures.emplace_back();
      closed.push_back(false);
    }
    std::vector<POINTFIX>& figure = figures.back();
    size_t i = 0;
    // The first point of such a run is the figure's start, not part of a segment, so the curve or
    // line points are counted from 1.
    if (run.flags & PD_BEGINSUBPATH) {
      if (!run.points.empty()) figure.push_back(run.points[0]);
      i = 1;
    }
    if (run.flags & PD_BEZIERS) {
      // Takes whole triples only; one or two points left over at the end of a run are dropped.
      for (; i + 3 <= run.points.size(); i += 3) {
        POINTFIX start = figure.empty() ? run.points[i] : figure.back();
        // A curve out of reach becomes its chord: its last point is the one the steps end on.
        if (pixels && CurveOutOfReach(start, &run.points[i], *pixels, margin)) {
          figure.push_back(run.points[i + 2]);
          continue;
        }
        FlattenBezier(start, &run.points[i], figure);
      }
    } else {
      for (; i < run.points.size(); ++i) figure.push_back(run.points[i]);
    }
    // The start point is not repeated at the end: whoever uses the polyline has to add the closing
    // edge from the flag.
    if (run.flags & PD_CLOSEFIGURE) closed.back() = true;
  }
}
}  // namespace winsub::gdi

using namespace winsub::gdi;

// The caller owns the path and releases it with EngDeletePath. It starts without a figure, so a
// move has to come before lines or curves.
WINSUB_API PATHOBJ* EngCreatePath(void) {
  auto* path = new Path();
  path->po = PATHOBJ{};
  RegisterObject(path, kKindPath);
  return &path->po;
}

WINSUB_API void EngDeletePath(PATHOBJ* ppo) {
  Path* path = PathOf(ppo);
  if (!path) return;
  UnregisterObject(path);
  delete path;
}

WINSUB_API BOOL PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx) {
  Path* path = PathOf(ppo);
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  path->figureOpen = false;
  // Pushed directly instead of through NewRun, so that a figure still open keeps PD_ENDSUBPATH on
  // its last run and simply ends there, unclosed.
  path->runs.push_back(PathRun{PD_BEGINSUBPATH | PD_ENDSUBPATH, {ptfx}});
  path->figureOpen = true;
  path->current = ptfx;
  return TRUE;
}

// Lines join the run that holds the start point: a move and three points make one run of four
// points, with cCurves raised by 3. A null pointer is accepted when the count is 0.
WINSUB_API BOOL PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) {
  Path* path = PathOf(ppo);
  if (!path || (!pptfx && cptfx) || !path->figureOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PathRun* run = LastRun(path, false);
  if (!run) run = &NewRun(path, 0);
  run->points.insert(run->points.end(), pptfx, pptfx + cptfx);
  ppo->cCurves += cptfx;
  if (cptfx) path->current = pptfx[cptfx - 1];
  return TRUE;
}

// Each curve takes three points, two controls and an end, and starts where the figure stands; a
// count that is no multiple of 3 is refused before anything changes. Right after a move the curves
// always get a run of their own, as LastRun will not hand out the one with the start point.
WINSUB_API BOOL PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) {
  Path* path = PathOf(ppo);
  if (!path || !pptfx || cptfx % 3 != 0 || !path->figureOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PathRun* run = LastRun(path, true);
  if (!run) run = &NewRun(path, PD_BEZIERS);
  run->points.insert(run->points.end(), pptfx, pptfx + cptfx);
  ppo->cCurves += cptfx / 3;
  ppo->fl |= PO_BEZIERS;
  if (cptfx) path->current = pptfx[cptfx - 1];
  return TRUE;
}

WINSUB_API BOOL PATHOBJ_bCloseFigure(PATHOBJ* ppo) {
  Path* path = PathOf(ppo);
  if (!path || !path->figureOpen || path->runs.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  path->runs.back().flags |= PD_CLOSEFIGURE;
  // From here on lines and curves are refused until the next move opens a figure.
  path->figureOpen = false;
  return TRUE;
}

WINSUB_API void PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  if (Path* path = PathOf(ppo)) path->enumNext = 0;
}

// One run per call; FALSE with the last one.
WINSUB_API BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  Path* path = PathOf(ppo);
  if (!path || !ppd) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Past the end, or for a path without runs, the caller gets a count of 0 and a null pointer.
  if (path->enumNext >= path->runs.size()) {
    *ppd = PATHDATA{0, 0, nullptr};
    return FALSE;
  }
  PathRun& run = path->runs[path->enumNext++];
  ppd->flags = run.flags;
  ppd->count = static_cast<ULONG>(run.points.size());
  // Points into the path's own storage: it is valid only until the path is changed or deleted.
  ppd->pptfx = run.points.data();
  // The last run arrives together with FALSE, so a caller must use the data before testing the
  // result. With two runs the calls give TRUE, then FALSE with the second run, then FALSE with a
  // count of 0.
  return path->enumNext < path->runs.size();
}

// The box covers the Bézier control points too, so it can be larger than the curves themselves.
// Its right and bottom are the largest coordinates found, not one beyond them.
WINSUB_API void PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx) {
  Path* path = PathOf(ppo);
  if (!path || !prectfx) return;
  // Starts inside out, so that the first point sets all four sides; a path without points gives
  // zeros instead of these limits.
  RECTFX bounds = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  bool any = false;
  for (const PathRun& run : path->runs)
    for (const POINTFIX& p : run.points) {
      bounds.xLeft = std::min(bounds.xLeft, p.x);
      bounds.yTop = std::min(bounds.yTop, p.y);
      bounds.xRight = std::max(bounds.xRight, p.x);
      bounds.yBottom = std::max(bounds.yBottom, p.y);
      any = true;
    }
  *prectfx = any ? bounds : RECTFX{0, 0, 0, 0};
}

namespace winsub::ddi {
WINSUB_CXX_API PATHOBJ* CreatePolygonPath(const POINTL* points, ULONG count, bool close) {
  PATHOBJ* ppo = EngCreatePath();
  if (!points || count == 0) return ppo;
  // Whole pixels become 28.4 units by the factor 16: (3, 5) is stored as (48, 80).
  PATHOBJ_bMoveTo(ppo, POINTFIX{points[0].x * 16, points[0].y * 16});
  std::vector<POINTFIX> rest;
  for (ULONG i = 1; i < count; ++i) rest.push_back(POINTFIX{points[i].x * 16, points[i].y * 16});
  // With a single point the list is empty and its data() may be null, which PATHOBJ_bPolyLineTo
  // accepts for a count of 0.
  PATHOBJ_bPolyLineTo(ppo, rest.data(), static_cast<ULONG>(rest.size()));
  if (close) PATHOBJ_bCloseFigure(ppo);
  return ppo;
}

// Copies the runs with their flags as given, without joining or checking them as the drawing calls
// do, so a caller can build any sequence of runs. The points are copied, so the caller's arrays
// may go afterwards.
WINSUB_CXX_API PATHOBJ* CreatePathOfRuns(const PATHDATA* runs, ULONG count) {
  PATHOBJ* ppo = EngCreatePath();
  Path* path = PathOf(ppo);
  for (ULONG i = 0; runs && i < count; ++i) {
    const PATHDATA& run = runs[i];
    PathRun copy{run.flags, {}};
    if (run.pptfx) copy.points.assign(run.pptfx, run.pptfx + run.count);
    // The start point of a figure is no segment of its own: four points with PD_BEGINSUBPATH count
    // as three lines, or as one curve with PD_BEZIERS.
    ULONG given =
        static_cast<ULONG>(copy.points.size()) - ((run.flags & PD_BEGINSUBPATH) && run.count ? 1 : 0);
    ppo->cCurves += (run.flags & PD_BEZIERS) ? given / 3 : given;
    if (run.flags & PD_BEZIERS) ppo->fl |= PO_BEZIERS;
    path->runs.push_back(std::move(copy));
  }
  return ppo;
}
}  // namespace winsub::ddi
