// The clip of a drawing call: a rectangle, a path, or none, sent only when it differs from
// the last one of the page; and a clip's rectangles as span records for the raster hooks.
#include <algorithm>

#include "graphics/graphics_state.h"
#include "pdev/pdev.h"
#include "records/display_records.h"

namespace {
// An inverted rectangle is taken as empty at its left and top edges, so that it clips
// everything away rather than some area the printer would guess.
RECTL EmptyIfInverted(RECTL r) {
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool SameRect(const RECTL& a, const RECTL& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

int SelectClipRect(Pdev* pdev, ClipCache* cache, const RECTL& bounds, uint32_t id) {
  const RECTL rect = EmptyIfInverted(bounds);
  if (cache->valid && cache->kind == kClipRect && SameRect(cache->rect, rect)) return 1;
  if (!WriteClipRectRecord(&pdev->stream, &rect)) return -1;
  cache->valid = 1;
  cache->kind = kClipRect;
  cache->clipId = id;
  cache->rect = rect;
  return 1;
}
}  // namespace

int SelectClip(Pdev* pdev, CLIPOBJ* clip) {
  ClipCache* cache = pdev->graphicsState;
  if (!cache) return -1;
  const BYTE complexity = clip ? clip->iDComplexity : DC_TRIVIAL;
  if (complexity == DC_RECT) return SelectClipRect(pdev, cache, clip->rclBounds, clip->iUniq);
  if (complexity == DC_COMPLEX) {
    // A region without area clips everything: an empty rectangle says so.
    if (clip->rclBounds.right <= clip->rclBounds.left || clip->rclBounds.bottom <= clip->rclBounds.top)
      return SelectClipRect(pdev, cache, clip->rclBounds, clip->iUniq);
    if (clip->iUniq != 0 && cache->valid && cache->kind == kClipPath && cache->clipId == clip->iUniq)
      return 1;
    PATHOBJ* path = CLIPOBJ_ppoGetPath(clip);
    if (!path) return -1;
    BYTE* record = EncodePathRecord(pdev, path, kOperationClip);
    EngDeletePath(path);
    if (!record) return -1;
    cache->valid = 1;
    cache->kind = kClipPath;
    cache->clipId = clip->iUniq;
    return 1;
  }
  // No clip: a reset is sent only when a clip was sent.
  if (cache->kind == kClipNone) return 1;
  if (!WriteClipResetRecord(&pdev->stream)) return -1;
  cache->valid = 1;
  cache->kind = kClipNone;
  return 1;
}

namespace {
bool Beyond16Bits(const RECTL& r) {
  auto out = [](LONG v) { return v > 0x7FFF || v < -0x8000; };
  return out(r.left) || out(r.top) || out(r.right) || out(r.bottom);
}

// Collects spans and appends them as records of at most kSpansPerRecord.
struct SpanList {
  RecordStream* stream;
  const RECTL* bounds;
  int32_t* spans;
  uint8_t wide;
  uint32_t count = 0;
  uint32_t records = 0;
  BYTE* last = nullptr;

  bool Flush(uint8_t flags) {
    last = WriteSpanRecord(stream, static_cast<uint8_t>(flags | wide), bounds, spans, count);
    if (!last) return false;
    ++records;
    count = 0;
    return true;
  }
  bool Add(int32_t y, int32_t x0, int32_t x1) {
    if (count == kSpansPerRecord && !Flush(records == 0 ? kSpansFirst : kSpansFollowing)) return false;
    int32_t* span = spans + 3 * size_t{count};
    span[0] = y;
    span[1] = x0;
    span[2] = x1;
    ++count;
    return true;
  }
};
}  // namespace

BYTE* WriteClipSpans(RecordStream* stream, CLIPOBJ* clip, const RECTL* rect) {
  if (!clip || !rect || !stream->owner) return nullptr;
  PrivateHeap* heap = stream->owner->heap;
  // 32-bit values as soon as a value of the rectangle, or of the clip's own bounds, would
  // not survive 16 bits.
  const bool wide =
      Beyond16Bits(*rect) || (clip->iDComplexity != DC_TRIVIAL && Beyond16Bits(clip->rclBounds));
  auto* spans = static_cast<int32_t*>(PrivateAlloc(heap, sizeof(int32_t) * 3 * kSpansPerRecord));
  if (!spans) return nullptr;
  SpanList list{stream, rect, spans, wide ? kSpansWide : uint8_t{0}};
  bool ok = true;
  CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0);
  for (bool more = true; ok && more;) {
    ENUMRECTS batch{};
    more = CLIPOBJ_bEnum(clip, sizeof batch, reinterpret_cast<ULONG*>(&batch));
    if (batch.c == 0) continue;
    const RECTL& r = batch.arcl[0];
    // Empty rectangles give no span; an inverted one covers the same area as upright.
    const int64_t y0 = std::min(r.top, r.bottom), y1 = int64_t{std::max(r.top, r.bottom)} - 1;
    const int64_t x0 = std::min(r.left, r.right), x1 = int64_t{std::max(r.left, r.right)} - 1;
    if (x1 < x0) continue;
    for (int64_t y = y0; ok && y <= y1; ++y)
      ok = list.Add(static_cast<int32_t>(y), static_cast<int32_t>(x0), static_cast<int32_t>(x1));
  }
  if (ok && list.count > 0)
    ok = list.Flush(static_cast<uint8_t>(kSpansLast | (list.records == 0 ? kSpansFirst : kSpansFollowing)));
  PrivateFree(heap, spans);
  if (!ok || list.records == 0) return nullptr;
  return list.last;
}
