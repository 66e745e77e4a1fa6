// The current position and the path bracket of a DC: lines and Béziers from the current
// position, figures recorded between BeginPath and EndPath, and the path used once to
// stroke, fill or clip.
#include <algorithm>
#include <memory>

#include "dc_internal.h"
#include "winsub/errors.h"

namespace winsub::gdi {
namespace {
bool Fits(INT x, INT y) { return FitsFix(x) && FitsFix(y); }

Dc* ValidDc(HDC hdc) {
  Dc* dc = DcOf(hdc);
  if (!dc) SetLastError(ERROR_INVALID_PARAMETER);
  return dc;
}

// Path calls out of their bracket state fail as GDI's do.
bool InState(Dc* dc, PathState state) {
  if (dc && dc->pathState == state) return true;
  if (dc) SetLastError(ERROR_CAN_NOT_COMPLETE);
  return false;
}

// Segments from the current position: inside a bracket they extend the open figure (or
// start one there); outside they are stroked at once.
BOOL SegmentsFromCurrent(HDC hdc, const POINT* apt, DWORD cpt, bool bezier) {
  Dc* dc = ValidDc(hdc);
  if (!dc) return FALSE;
  if (!apt || !cpt || (bezier && cpt % 3 != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<POINTL> points(apt, apt + cpt);
  if (!std::all_of(points.begin(), points.end(), [](const POINTL& p) { return Fits(p.x, p.y); })) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (dc->pathState == kPathOpen) {
    if (!dc->figureOpen) dc->path.push_back(Figure{dc->current, {}, false});
    dc->figureOpen = true;
    std::vector<Segment>& segments = dc->path.back().segments;
    if (!segments.empty() && segments.back().bezier == bezier)
      segments.back().points.insert(segments.back().points.end(), points.begin(), points.end());
    else
      segments.push_back(Segment{bezier, points});
    dc->current = points.back();
    return TRUE;
  }
  Figure figure{dc->current, {Segment{bezier, points}}, false};
  BOOL ok = SubmitFigures(hdc, {figure}, false, true);
  if (ok) dc->current = points.back();
  return ok;
}

// The path of a closed bracket, taken from the DC: each path call uses it once.
bool TakePath(HDC hdc, std::vector<Figure>* figures) {
  Dc* dc = ValidDc(hdc);
  if (!InState(dc, kPathClosed)) return false;
  *figures = std::move(dc->path);
  dc->path.clear();
  dc->pathState = kNoPath;
  dc->figureOpen = false;
  return true;
}

BOOL UsePath(HDC hdc, bool fill, bool stroke) {
  std::vector<Figure> figures;
  if (!TakePath(hdc, &figures)) return FALSE;
  if (fill)
    for (Figure& f : figures) f.closed = true;
  return SubmitFigures(hdc, figures, fill, stroke);
}

// The inside of closed figures as rectangles: runs of pixel centres per row, rows with
// equal runs merged.
std::vector<RECTL> RegionOfFigures(const std::vector<Figure>& figures, bool winding, LONG firstRow,
                                   LONG lastRow) {
  std::unique_ptr<PATHOBJ, void (*)(PATHOBJ*)> path(BuildPath(figures, POINTL{0, 0}), EngDeletePath);
  std::vector<std::vector<POINTFIX>> polygons;
  std::vector<bool> closed;
  FlattenPath(PathOf(path.get()), polygons, closed);
  std::vector<RECTL> rows;
  PolygonSpans(polygons, winding, firstRow, lastRow, [&rows](LONG row, LONG x0, LONG x1) {
    if (!rows.empty() && rows.back().top == row && rows.back().right >= x0)
      rows.back().right = std::max(rows.back().right, x1);
    else
      rows.push_back(RECTL{x0, row, x1, row + 1});
  });
  return CombineRects(rows, {}, RGN_OR);
}
}  // namespace
}  // namespace winsub::gdi

using namespace winsub::gdi;

WINSUB_API BOOL MoveToEx(HDC hdc, INT x, INT y, POINT* lppt) {
  Dc* dc = ValidDc(hdc);
  if (!dc) return FALSE;
  if (!Fits(x, y)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (lppt) *lppt = dc->current;
  dc->current = POINTL{x, y};
  dc->figureOpen = false;  // in a path, the next segment starts a figure here
  return TRUE;
}

WINSUB_API BOOL GetCurrentPositionEx(HDC hdc, POINT* lppt) {
  Dc* dc = ValidDc(hdc);
  if (!dc || !lppt) return FALSE;
  *lppt = dc->current;
  return TRUE;
}

WINSUB_API BOOL LineTo(HDC hdc, INT x, INT y) {
  POINT point = {x, y};
  return SegmentsFromCurrent(hdc, &point, 1, false);
}

WINSUB_API BOOL PolylineTo(HDC hdc, const POINT* apt, DWORD cpt) {
  return SegmentsFromCurrent(hdc, apt, cpt, false);
}

WINSUB_API BOOL PolyBezierTo(HDC hdc, const POINT* apt, DWORD cpt) {
  return SegmentsFromCurrent(hdc, apt, cpt, true);
}

WINSUB_API BOOL BeginPath(HDC hdc) {
  Dc* dc = ValidDc(hdc);
  if (!dc) return FALSE;
  dc->path.clear();
  dc->pathState = kPathOpen;
  dc->figureOpen = false;
  return TRUE;
}

WINSUB_API BOOL EndPath(HDC hdc) {
  Dc* dc = ValidDc(hdc);
  if (!InState(dc, kPathOpen)) return FALSE;
  dc->pathState = kPathClosed;
  dc->figureOpen = false;
  return TRUE;
}

WINSUB_API BOOL AbortPath(HDC hdc) {
  Dc* dc = ValidDc(hdc);
  if (!dc) return FALSE;
  dc->path.clear();
  dc->pathState = kNoPath;
  dc->figureOpen = false;
  return TRUE;
}

WINSUB_API BOOL CloseFigure(HDC hdc) {
  Dc* dc = ValidDc(hdc);
  if (!InState(dc, kPathOpen)) return FALSE;
  if (!dc->figureOpen) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  dc->path.back().closed = true;
  dc->figureOpen = false;
  return TRUE;
}

WINSUB_API BOOL StrokePath(HDC hdc) { return UsePath(hdc, false, true); }
WINSUB_API BOOL FillPath(HDC hdc) { return UsePath(hdc, true, false); }
WINSUB_API BOOL StrokeAndFillPath(HDC hdc) { return UsePath(hdc, true, true); }

WINSUB_API BOOL SelectClipPath(HDC hdc, INT mode) {
  Dc* dc = ValidDc(hdc);
  if (dc && (mode < RGN_AND || mode > RGN_COPY)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<Figure> figures;
  if (!TakePath(hdc, &figures)) return FALSE;
  LONG rows = dc->printer    ? static_cast<LONG>(dc->gdiinfo.ulVertRes)
              : TargetOf(dc) ? TargetOf(dc)->sizlBitmap.cy
                             : 0;
  std::vector<RECTL> region = RegionOfFigures(figures, dc->fillMode == WINDING, 0, rows - 1);
  return CombineClip(dc, region, mode) != ERROR_REGION;
}
