// Clip objects: trivial, one rectangle or a region of rectangles, enumerated in batches
// in the direction the driver asks for, or handed out as a path.
#include <algorithm>
#include <climits>

#include "engine.h"
#include "winsub/errors.h"

namespace winsub::gdi {
namespace {
// Keeps each clip as a list of half-open rectangles and answers drawing code and drivers from that
// list. CreateClip registers the object and ClipOf turns a CLIPOBJ back into it, so a pointer that
// is not registered counts as no clipping in ClipRects and PointInClip but as an error in the
// driver calls. A trivial clip has an empty list, so its complexity flag is tested before the list
// is used. CLIPOBJ_cEnumStart sorts the list in place and rewinds the cursor that CLIPOBJ_bEnum
// moves on, so it must come first, and a clip carries one enumeration at a time.
ULONG gNextRegionUniq = 1;

RECTL Intersect(const RECTL& a, const RECTL& b) {
  return RECTL{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}
// Right and bottom are exclusive, so equal edges are empty, and so are the crossed edges that
// Intersect gives for rectangles that do not meet.
bool IsEmpty(const RECTL& r) { return r.left >= r.right || r.top >= r.bottom; }
}  // namespace

// The cast needs the CLIPOBJ to stay the first member of Clip, as the registered address and the
// one handed out are the same.
Clip* ClipOf(CLIPOBJ* pco) { return IsObject(pco, kKindClip) ? reinterpret_cast<Clip*>(pco) : nullptr; }

// Cuts bounds to the surface and then to each rectangle of the clip. Overlapping rectangles are
// not merged, so their pieces overlap too.
std::vector<RECTL> ClipRects(SURFOBJ* pso, CLIPOBJ* pco, const RECTL& bounds) {
  RECTL area = bounds;
  if (pso) area = Intersect(area, RECTL{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy});
  std::vector<RECTL> out;
  if (IsEmpty(area)) return out;
  Clip* clip = ClipOf(pco);
  if (!clip || pco->iDComplexity == DC_TRIVIAL) {
    out.push_back(area);
    return out;
  }
  for (const RECTL& r : clip->rects) {
    RECTL piece = Intersect(area, r);
    if (!IsEmpty(piece)) out.push_back(piece);
  }
  return out;
}

bool PointInClip(CLIPOBJ* pco, LONG x, LONG y) {
  Clip* clip = ClipOf(pco);
  if (!clip || pco->iDComplexity == DC_TRIVIAL) return true;
  for (const RECTL& r : clip->rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}
}  // namespace winsub::gdi

using namespace winsub::gdi;

// Answers the number of rectangles, or 0xFFFFFFFF when there are more than cLimit.
WINSUB_API ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL, ULONG iType, ULONG iDirection, ULONG cLimit) {
  Clip* clip = ClipOf(pco);
  if (!clip || iType != CT_RECTANGLES || iDirection > CD_ANY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0xFFFFFFFFu;
  }
  bool down = iDirection == CD_RIGHTDOWN || iDirection == CD_LEFTDOWN || iDirection == CD_ANY;
  bool right = iDirection == CD_RIGHTDOWN || iDirection == CD_RIGHTUP || iDirection == CD_ANY;
  std::stable_sort(clip->rects.begin(), clip->rects.end(), [&](const RECTL& a, const RECTL& b) {
    if (a.top != b.top) return down ? a.top < b.top : a.top > b.top;
    return right ? a.left < b.left : a.left > b.left;
  });
  // The cursor goes back to the start even when the count is over the limit, so the driver can
  // still enumerate everything. With 5 rectangles a cLimit of 4 answers 0xFFFFFFFF, while 5 or 0
  // (no limit) answers 5.
  clip->enumNext = 0;
  clip->enumLimit = cLimit;
  ULONG count = pco->iDComplexity == DC_TRIVIAL ? 0 : static_cast<ULONG>(clip->rects.size());
  return cLimit && count > cLimit ? 0xFFFFFFFFu : count;
}

// Fills an ENUMRECTS of cj bytes; TRUE while rectangles remain after this batch.
WINSUB_API BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
  Clip* clip = ClipOf(pco);
  if (!clip || !pul || cj < sizeof(ENUMRECTS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* out = reinterpret_cast<ENUMRECTS*>(pul);
  // The size check above leaves room for one rectangle at least, so each call makes progress. With
  // a 4-byte count and 16-byte rectangles, 68 bytes hold (68 - 4) / 16 = 4.
  size_t capacity = (cj - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
  size_t total = pco->iDComplexity == DC_TRIVIAL ? 0 : clip->rects.size();
  size_t n = 0;
  while (n < capacity && clip->enumNext < total) out->arcl[n++] = clip->rects[clip->enumNext++];
  out->c = static_cast<ULONG>(n);
  return clip->enumNext < total;
}

WINSUB_API PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
  Clip* clip = ClipOf(pco);
  if (!clip) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  PATHOBJ* ppo = EngCreatePath();
  std::vector<RECTL> rects = clip->rects;
  if (pco->iDComplexity == DC_TRIVIAL) rects.assign(1, pco->rclBounds);
  for (const RECTL& r : rects) {
    // Path coordinates are fixed point with 4 fraction bits, hence the factor 16: pixel 10 becomes
    // 160.
    POINTFIX corners[3] = {
        {r.right * 16, r.top * 16}, {r.right * 16, r.bottom * 16}, {r.left * 16, r.bottom * 16}};
    PATHOBJ_bMoveTo(ppo, POINTFIX{r.left * 16, r.top * 16});
    PATHOBJ_bPolyLineTo(ppo, corners, 3);
    PATHOBJ_bCloseFigure(ppo);
  }
  return ppo;
}

namespace winsub::ddi {
WINSUB_CXX_API CLIPOBJ* CreateClip(const RECTL* rects, ULONG count) {
  auto* clip = new Clip();
  CLIPOBJ& co = clip->co;
  co = CLIPOBJ{};
  co.iMode = TC_RECTANGLES;
  if (!rects || count == 0) {
    co.iDComplexity = DC_TRIVIAL;
    co.iFComplexity = FC_RECT;
    // Halved limits keep the width within a LONG: 1073741823 + 1073741824 is exactly INT_MAX.
    co.rclBounds = RECTL{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
  } else {
    clip->rects.assign(rects, rects + count);
    clip->rects.erase(std::remove_if(clip->rects.begin(), clip->rects.end(), IsEmpty), clip->rects.end());
    co.iUniq = __atomic_fetch_add(&gNextRegionUniq, 1, __ATOMIC_RELAXED);
    // A list whose rectangles were all empty ends up here with none left: it is complex, has zero
    // bounds and clips everything away, unlike a null list, which clips nothing.
    co.iDComplexity = clip->rects.size() == 1 ? DC_RECT : DC_COMPLEX;
    co.iFComplexity = clip->rects.size() == 1 ? FC_RECT : clip->rects.size() <= 4 ? FC_RECT4 : FC_COMPLEX;
    RECTL bounds = clip->rects.empty() ? RECTL{0, 0, 0, 0} : clip->rects[0];
    for (const RECTL& r : clip->rects)
      bounds = RECTL{std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                     std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
    co.rclBounds = bounds;
  }
  RegisterObject(clip, kKindClip);
  return &clip->co;
}

WINSUB_CXX_API void DeleteClip(CLIPOBJ* pco) {
  Clip* clip = ClipOf(pco);
  if (!clip) return;
  UnregisterObject(clip);
  delete clip;
}
}  // namespace winsub::ddi
