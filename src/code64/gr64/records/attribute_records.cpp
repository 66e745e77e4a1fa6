/*
 * Encodes the drawing attributes (colours, raster operation, background mode, line, dash, cap,
 * join, clip reset and pattern) as records in the stream. Each writer reserves its room first and
 * passes a null straight back, so nothing is written without space. One-value records share
 * SmallRecord; the others lay out their own fields.
 */
#include <cstring>

#include "pdev/drawing_colors.h"
#include "pdev/realized_brush.h"
#include "records/display_records.h"
#include "records/record_fill.h"
#include "winsub/errors.h"

namespace {
BYTE* SmallRecord(RecordStream* stream, uint8_t opcode, uint8_t value) {
  BYTE* record = ReserveZeroed(stream, kSmallRecordSize);
  if (!record) return nullptr;
  record[0] = opcode;
  record[1] = value;
  return record;
}

// Red, green and blue: bytes 0, 1 and 2 of the swapped colour.
BYTE* PutColor(BYTE* at, uint32_t color) {
  // 0x332211 goes out as the bytes 0x11, 0x22, 0x33, and the top byte is dropped. The result
  // points to where the next colour goes.
  at[0] = static_cast<BYTE>(color);
  at[1] = static_cast<BYTE>(color >> 8);
  at[2] = static_cast<BYTE>(color >> 16);
  return at + 3;
}
}  // namespace

BYTE* WriteColorRecord(RecordStream* stream, const DrawingColors* colors) {
  uint8_t flags = kColorAlways;
  uint32_t count = 1;
  if (colors->backgroundMode == 2) {
    flags |= kColorBackground;
    ++count;
  }
  if (colors->strokeFlag) {
    flags |= kColorStroke;
    ++count;
  }
  if (colors->operationKind == 2) flags |= kColorText;
  if (colors->hostIcm) flags |= kColorHostIcm;
  // Four header bytes plus three a colour, rounded up to a multiple of 4: one colour gives 8, two
  // give 12, three give 16.
  const uint32_t size = (3 * count + 7) & ~3u;
  BYTE* record = ReserveZeroed(stream, size);
  if (!record) return nullptr;
  record[0] = kRecordColors;
  record[1] = static_cast<BYTE>(size);
  record[2] = flags;
  // The colours are packed without gaps, foreground, background, stroke, so the flags alone tell
  // what follows: without a background the stroke colour starts at byte 7.
  BYTE* at = PutColor(record + 4, colors->foregroundColor);
  if (flags & kColorBackground) at = PutColor(at, colors->backgroundColor);
  if (flags & kColorStroke) PutColor(at, colors->strokeColor);
  return record;
}

BYTE* WriteRopRecord(RecordStream* stream, uint8_t rop3) {
  // The printer takes 0xF0 (pattern copy) as a source copy.
  return SmallRecord(stream, kRecordRop, rop3 == 0xF0 ? 0xCC : rop3);
}

BYTE* WriteBackgroundModeRecord(RecordStream* stream, uint8_t mode) {
  return SmallRecord(stream, kRecordBackgroundMode, mode);
}

BYTE* WriteLineRecord(RecordStream* stream, uint16_t width, uint32_t dash, uint8_t dashUnit) {
  BYTE* record = AllocRecord(stream, kLineRecordSize);
  if (!record) return nullptr;
  LineRecord r = {kRecordLine, dashUnit, width, dash};
  // The struct supplies the record's bytes, so its size must stay equal to kLineRecordSize.
  std::memcpy(record, &r, sizeof r);
  return record;
}

BYTE* WriteDashOffsetRecord(RecordStream* stream, int32_t offset) {
  // An offset of 300 goes out as 44.
  return SmallRecord(stream, kRecordDashOffset, static_cast<uint8_t>(offset));
}

BYTE* WriteCapRecord(RecordStream* stream, uint8_t cap) { return SmallRecord(stream, kRecordCap, cap); }

BYTE* WriteJoinRecord(RecordStream* stream, uint8_t join, uint32_t miterLimit) {
  BYTE* record = AllocRecord(stream, kJoinRecordSize);
  if (!record) return nullptr;
  // The two zero bytes bring miterLimit to offset 4.
  JoinRecord r = {kRecordJoin, join, {0, 0}, miterLimit};
  std::memcpy(record, &r, sizeof r);
  return record;
}

BYTE* WriteClipResetRecord(RecordStream* stream) { return SmallRecord(stream, kRecordClipReset, 0); }

BYTE* WritePatternRecord(RecordStream* stream, const RealizedBrush* brush) {
  const uint32_t cell = brush->cellSize;
  // A solid brush enters no branch below and keeps length 0, so its record is the header alone.
  uint32_t dataLength = 0;
  uint8_t flags = 0;
  if (brush->kind == kBrushMonochrome || (brush->kind == kBrushColor && brush->bitsPerPixel == 1)) {
    // One bit a pixel: a cell of 32 takes 128 bytes.
    dataLength = cell * cell / 8;
    flags = kPatternBrush;
  } else if (brush->kind == kBrushColor && brush->bitsPerPixel == 24) {
    // A cell of 32 takes 3072 bytes, exactly what the brush holds; 64 would need 12288 and is
    // refused below.
    dataLength = cell * cell * 3;
    flags = kPatternBrush | kPatternColor24;
  } else if (brush->kind != kBrushSolid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A cell larger than the brush holds would be read past its end.
  if (dataLength > sizeof brush->cell) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (brush->hostIcm) flags |= kPatternHostIcm;
  // The record holds all its data: 8 bytes and the cell, padded to a multiple of 4.
  BYTE* record = ReserveZeroed(stream, sizeof(PatternRecordHeader) + RoundUp4(dataLength));
  if (!record) return nullptr;
  // Other cell sizes are not rejected here but go out as size 0.
  const uint8_t size = cell == 16 || cell == 32 || cell == 64 ? static_cast<uint8_t>(cell) : 0;
  // The length check above keeps dataLength at 3072 or less, so the 16-bit cast loses nothing.
  PatternRecordHeader h = {kRecordPattern, flags, size, 1, static_cast<uint16_t>(dataLength), 0};
  std::memcpy(record, &h, sizeof h);
  std::memcpy(record + sizeof h, brush->cell, dataLength);
  return record;
}
