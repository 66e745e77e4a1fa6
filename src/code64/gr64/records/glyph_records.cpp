/*
 * Encodes glyph bitmaps and glyph runs as display-list records. Each writer checks its input
 * before reserving, so a rejected call leaves the stream as it was. It then builds the header in a
 * local, copies it in, and appends the bitmap or the run entries. AllocRecord does not clear its
 * bytes, so the tail after the data is zeroed here.
 */
#include <cstring>

#include "records/display_records.h"
#include "records/record_fill.h"
#include "winsub/errors.h"

namespace {
// Bits that fit their room, and room the record can hold.
bool ValidBitmap(const GlyphBitmap* bitmap) {
  return bitmap->length <= bitmap->paddedLength && bitmap->paddedLength <= kMaxRecord - 64 &&
         (bitmap->length == 0 || bitmap->bits);
}

// room must be at least bitmap->length, or the subtraction wraps; ValidBitmap together with the
// callers' rounding up ensures it.
void PutBits(BYTE* at, const GlyphBitmap* bitmap, uint32_t room) {
  if (bitmap->length) std::memcpy(at, bitmap->bits, bitmap->length);
  std::memset(at + bitmap->length, 0, room - bitmap->length);
}
}  // namespace

BYTE* WriteGlyphRecord(RecordStream* stream, int cached, const RECTL* cell, uint8_t flags, uint16_t code,
                       POINTL cellPoint, POINTL corner, const GlyphBitmap* bitmap) {
  if (!ValidBitmap(bitmap)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Without bits or padded length the record is the header alone, with bitmap offset and length 0,
  // while width, height and compression are still sent.
  const bool withBits = bitmap->bits && bitmap->paddedLength;
  // A padded length of 10 gives room for 12 bytes; with 9 real bytes PutBits zeroes the last 3.
  const uint32_t room = withBits ? RoundUp4(bitmap->paddedLength) : 0;
  const uint32_t size = sizeof(GlyphRecordHeader) + room;
  BYTE* record = AllocRecord(stream, size);
  if (!record) return nullptr;
  GlyphRecordHeader h = {};
  h.opcode = cached ? kRecordCachedGlyph : kRecordUncachedGlyph;
  h.flags = flags;
  h.size = size;
  h.cell = ToJobRect(*cell);
  h.x = cellPoint.x;
  h.y = cellPoint.y;
  h.bitmapOffset = withBits ? sizeof(GlyphRecordHeader) : 0;
  h.cornerX = corner.x;
  h.cornerY = corner.y;
  h.width = bitmap->width;
  h.height = bitmap->height;
  h.bitmapLength = withBits ? bitmap->length : 0;
  h.code = code;
  h.compression = bitmap->compression;
  std::memcpy(record, &h, sizeof h);
  if (withBits) PutBits(record + sizeof h, bitmap, room);
  return record;
}

BYTE* WriteGlyphDownloadRecord(RecordStream* stream, uint8_t flags, uint16_t code,
                               const GlyphBitmap* bitmap) {
  // Unlike WriteGlyphRecord, a download with no bitmap is an error here.
  if (!bitmap->bits || !bitmap->length || !bitmap->paddedLength || !ValidBitmap(bitmap)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The padded length plus 28, rounded up to a multiple of 4: a padded length of 10 gives 38, then
  // 40.
  const uint32_t size = (bitmap->paddedLength + 31) & ~3u;
  BYTE* record = AllocRecord(stream, size);
  if (!record) return nullptr;
  GlyphDownloadRecordHeader h = {};
  h.opcode = kRecordGlyphDownload;
  h.flags = flags;
  h.size = size;
  h.bitmapLength = bitmap->length;
  h.width = bitmap->width;
  h.height = bitmap->height;
  h.code = code;
  h.compression = bitmap->compression;
  std::memcpy(record, &h, sizeof h);
  PutBits(record + sizeof h, bitmap, size - static_cast<uint32_t>(sizeof h));
  return record;
}

BYTE* WriteGlyphRunRecord(RecordStream* stream, const RECTL* rect, uint8_t flags, POINTL start,
                          const GlyphRunEntry* entries, uint32_t count) {
  // The header stores the count in 16 bits, so a longer run would be cut there while the body kept
  // every entry.
  if (count > 0xFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const uint32_t body = count * static_cast<uint32_t>(sizeof(GlyphRunEntry));
  const uint32_t size = static_cast<uint32_t>(sizeof(GlyphRunRecordHeader)) + RoundUp4(body);
  BYTE* record = AllocRecord(stream, size);
  if (!record) return nullptr;
  GlyphRunRecordHeader h = {kRecordGlyphRun,
                            0,
                            flags,
                            0,
                            size,
                            ToJobRect(*rect),
                            start.x,
                            start.y,
                            static_cast<uint16_t>(count),
                            0};
  std::memcpy(record, &h, sizeof h);
  BYTE* at = record + sizeof h;
  // An empty run copies nothing, so entries may be null when count is 0.
  if (count) std::memcpy(at, entries, body);
  std::memset(at + body, 0, size - sizeof h - body);
  return record;
}
