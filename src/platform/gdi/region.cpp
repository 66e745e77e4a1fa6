// Regions as lists of rectangles: set operations band by band, so that any two lists
// combine into rectangles that do not overlap; and the clip of a DC combined with one.
#include <algorithm>

#include "dc_internal.h"

namespace winsub::gdi {
namespace {
using Runs = std::vector<std::pair<LONG, LONG>>;

// The x runs of rects that cover the band [top, bottom), merged where they touch.
Runs RunsOfBand(const std::vector<RECTL>& rects, LONG top, LONG bottom) {
  Runs runs;
  for (const RECTL& r : rects)
    if (r.top <= top && r.bottom >= bottom && r.left < r.right) runs.push_back({r.left, r.right});
  std::sort(runs.begin(), runs.end());
  Runs merged;
  for (const auto& run : runs) {
    if (!merged.empty() && run.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, run.second);
    else
      merged.push_back(run);
  }
  return merged;
}

bool Keeps(INT mode, bool inA, bool inB) {
  switch (mode) {
    case RGN_AND:
      return inA && inB;
    case RGN_OR:
      return inA || inB;
    case RGN_XOR:
      return inA != inB;
    case RGN_DIFF:
      return inA && !inB;
  }
  return inA;  // RGN_COPY
}

Runs CombineRuns(const Runs& a, const Runs& b, INT mode) {
  std::vector<LONG> edges;
  for (const Runs* runs : {&a, &b})
    for (const auto& run : *runs) edges.insert(edges.end(), {run.first, run.second});
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  auto covers = [](const Runs& runs, LONG x) {
    return std::any_of(runs.begin(), runs.end(),
                       [x](const auto& run) { return run.first <= x && x < run.second; });
  };
  Runs out;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    if (!Keeps(mode, covers(a, edges[i]), covers(b, edges[i]))) continue;
    if (!out.empty() && out.back().second == edges[i])
      out.back().second = edges[i + 1];
    else
      out.push_back({edges[i], edges[i + 1]});
  }
  return out;
}

// The whole drawing area of a DC: the page of a printer (not one band), the bitmap of a
// memory DC, what a screen or window DC shows.
RECTL PageOf(Dc* dc) {
  if (dc->display)
    return RECTL{dc->visible.left - dc->origin.x, dc->visible.top - dc->origin.y,
                 dc->visible.right - dc->origin.x, dc->visible.bottom - dc->origin.y};
  if (dc->printer)
    return RECTL{0, 0, static_cast<LONG>(dc->gdiinfo.ulHorzRes), static_cast<LONG>(dc->gdiinfo.ulVertRes)};
  SURFOBJ* so = TargetOf(dc);
  return so ? RECTL{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy} : RECTL{0, 0, 0, 0};
}
}  // namespace

std::vector<RECTL> CombineRects(const std::vector<RECTL>& a, const std::vector<RECTL>& b, INT mode) {
  std::vector<LONG> ys;
  for (const auto* rects : {&a, &b})
    for (const RECTL& r : *rects)
      if (r.left < r.right && r.top < r.bottom) ys.insert(ys.end(), {r.top, r.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<RECTL> out;
  Runs previous;
  size_t previousFirst = 0;  // where the rectangles of the previous band begin in out
  LONG previousBottom = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    LONG top = ys[i], bottom = ys[i + 1];
    Runs runs = CombineRuns(RunsOfBand(a, top, bottom), RunsOfBand(b, top, bottom), mode);
    if (!runs.empty() && runs == previous && previousBottom == top) {
      for (size_t k = previousFirst; k < out.size(); ++k) out[k].bottom = bottom;
    } else {
      previousFirst = out.size();
      for (const auto& run : runs) out.push_back(RECTL{run.first, top, run.second, bottom});
    }
    previous = std::move(runs);
    previousBottom = bottom;
  }
  return out;
}

INT CombineClip(Dc* dc, const std::vector<RECTL>& rects, INT mode) {
  if (mode < RGN_AND || mode > RGN_COPY) return ERROR_REGION;
  std::vector<RECTL> current = dc->hasClip ? dc->clip : std::vector<RECTL>{PageOf(dc)};
  dc->clip = mode == RGN_COPY ? CombineRects(rects, {}, RGN_OR) : CombineRects(current, rects, mode);
  dc->hasClip = true;
  if (dc->clipObj) winsub::ddi::DeleteClip(dc->clipObj);
  dc->clipObj = nullptr;
  return dc->clip.empty() ? NULLREGION : dc->clip.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace winsub::gdi
