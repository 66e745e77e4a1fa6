/*
 * Encodes rectangles, clip rectangles and span lists into the record stream. A record is sized
 * first, reserved with AllocRecord, then filled at once, because the reservation is not cleared. A
 * null return means that nothing was added.
 */
#include <cstring>

#include "records/display_records.h"
#include "records/record_fill.h"
#include "winsub/errors.h"
#include "winsub/unaligned.h"

BYTE* WriteRectangleRecord(RecordStream* stream, const RECTL* rect, const RECTL* rect2, uint8_t operation) {
  // Operations 5 and 6 use the clip size, and the copy below stops at that many bytes of r.
  const bool single = operation == 5 || operation == 6;
  const uint32_t size = single ? kClipRectangleRecordSize : kRectangleRecordSize;
  BYTE* record = AllocRecord(stream, size);
  if (!record) return nullptr;
  RectangleRecord r = {kRecordRectangle, 0, operation, 0, size, ToJobRect(*rect), ToJobRect(*rect2)};
  std::memcpy(record, &r, size);
  return record;
}

BYTE* WriteClipRectRecord(RecordStream* stream, const RECTL* rect) {
  return WriteRectangleRecord(stream, rect, rect, kOperationClip);
}

BYTE* WriteSpanRecord(RecordStream* stream, uint8_t flags, const RECTL* bounds, const int32_t* spans,
                      uint32_t count) {
  const bool wide = flags & kSpansWide;
  // A span is three values, 12 bytes wide or 6 narrow; the 64-bit product cannot wrap before the
  // limit check.
  const uint64_t spanBytes = uint64_t{count} * (wide ? 12 : 6);
  if (spanBytes > kMaxRecord) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Three narrow spans take 18 bytes, rounded up to 20, so the memset below clears 2.
  const uint32_t size = sizeof(SpanRecordHeader) + RoundUp4(static_cast<uint32_t>(spanBytes));
  BYTE* record = AllocRecord(stream, size);
  if (!record) return nullptr;
  SpanRecordHeader h = {kRecordSpans, 0, flags, 0, size, ToJobRect(*bounds)};
  std::memcpy(record, &h, sizeof h);
  BYTE* at = record + sizeof h;
  if (wide) {
    std::memcpy(at, spans, static_cast<size_t>(spanBytes));
  } else {
    // Narrow values keep only their low 16 bits, so callers with larger coordinates must set
    // kSpansWide.
    for (size_t i = 0; i < size_t{count} * 3; ++i)
      winsub::StoreI16(at + 2 * i, static_cast<int16_t>(spans[i]));
  }
  std::memset(at + spanBytes, 0, size - sizeof h - spanBytes);
  return record;
}
