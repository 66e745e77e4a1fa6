/*
 * Encodes fonts, single characters, outline characters and character runs as display-list records.
 * The two font writers share FontRecord and differ in opcode, face-name offset and the order of
 * three header bytes. The character writers start from a common header layout and add an outline,
 * or deltas and codes, behind it. Sizes are rounded up to a multiple of 4, as AllocRecord
 * requires, and the bytes after the data are zero.
 */
#include <cstring>

#include "pdev/font_description.h"
#include "records/display_records.h"
#include "records/record_fill.h"
#include "winsub/errors.h"

namespace {
uint16_t FontFlags(const FontDescription* font) {
  uint16_t flags = 0;
  if (font->italic) flags |= kFontItalic;
  if (font->bold) flags |= kFontBold;
  if (font->bold2) flags |= kFontBold2;
  switch (font->kind) {
    case 1:
      flags |= kFontKind1;
      break;
    case 2:
      flags |= kFontKind2;
      break;
    case 3:
      flags |= kFontKind3;
      break;
    case 4:
      flags |= kFontKind4;
      break;
    default:
      break;
  }
  // Sets the same bit as kind 3, on top of the bit the kind itself gave, so two kind bits can be
  // set together.
  if (font->glyphIndexKind == 3) flags |= kFontKind3;
  if (font->vertical) flags |= kFontVertical;
  // Kind 2 is the one kind without this flag; unknown kinds get it too.
  if (font->kind != 2) flags |= kFontNotCharacter;
  return flags;
}

// The face name's 16-bit units before the first all-zero one, never past the field: a
// private face name can fill all 260 bytes without a terminator.
uint32_t FaceUnits(const FontDescription* font) {
  uint32_t n = 0;
  while (n < kFontNameBytes / 2 && (font->faceName[2 * size_t{n}] || font->faceName[2 * size_t{n} + 1])) ++n;
  return n;
}

// faceAt 24 for the font record, 32 for the downloaded font.
BYTE* FontRecord(RecordStream* stream, const FontDescription* font, uint8_t opcode, uint32_t faceAt) {
  const uint32_t units = FaceUnits(font);
  // Adding 4 before rounding down leaves 2 or 4 zero bytes after the name, enough for a 16-bit
  // terminator. With faceAt 24, 5 units end at 34 in a record of 36, and 4 units end at 32, also
  // in 36.
  const uint32_t size = (2 * units + faceAt + 4) & ~3u;
  // Zeroing supplies the terminator and, in the downloaded form, the gap between the header and
  // the face name at 32.
  BYTE* record = ReserveZeroed(stream, size);
  if (!record) return nullptr;
  const bool downloaded = opcode == kRecordDownloadedFont;
  FontRecordHeader h = {};
  h.opcode = opcode;
  // The downloaded form puts character set and pitch one byte earlier than the font record,
  // leaving byte3 zero instead of byte1.
  h.byte1 = downloaded ? font->charSet : 0;
  h.byte2 = downloaded ? font->pitchAndFamily : font->charSet;
  h.byte3 = downloaded ? 0 : font->pitchAndFamily;
  h.flags = FontFlags(font);
  h.weight = font->weight;
  h.escapement = font->escapement;
  h.emWidth = font->emWidth;
  h.emHeight = font->emHeight;
  h.size = static_cast<uint16_t>(size);
  h.leading = font->leading;
  h.defaultChar = font->defaultChar;
  std::memcpy(record, &h, sizeof h);
  std::memcpy(record + faceAt, font->faceName, 2 * size_t{units});  // the zero byte after it is there
  return record;
}

// Fills the header only; a caller asking for a larger size must write the bytes after it.
BYTE* CharacterRecord(RecordStream* stream, uint32_t size, uint8_t flags, const RECTL* rect, int32_t x,
                      int32_t y, uint16_t code) {
  BYTE* record = AllocRecord(stream, size);
  if (!record) return nullptr;
  CharacterRecordHeader h = {kRecordCharacter, 0, flags, 0, size, ToJobRect(*rect), x, y, code, 0};
  std::memcpy(record, &h, sizeof h);
  return record;
}
}  // namespace

BYTE* WriteFontRecord(RecordStream* stream, const FontDescription* font) {
  return FontRecord(stream, font, kRecordFont, sizeof(FontRecordHeader));
}

BYTE* WriteDownloadedFontRecord(RecordStream* stream, const FontDescription* font) {
  return FontRecord(stream, font, kRecordDownloadedFont, kDownloadedFontFaceAt);
}

BYTE* WriteCharacterRecord(RecordStream* stream, const RECTL* rect, int32_t x, int32_t y, uint16_t code) {
  return CharacterRecord(stream, kCharacterRecordSize, 0, rect, x, y, code);
}

BYTE* WriteOutlineCharacterRecord(RecordStream* stream, const RECTL* rect, int32_t x, int32_t y,
                                  uint16_t code, const BYTE* outline, uint32_t length) {
  // Subtracting from the limit, not adding to length, keeps a huge length from wrapping past the
  // check.
  if (length > kMaxRecord - kCharacterRecordSize || (length && !outline)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const uint32_t size = kCharacterRecordSize + RoundUp4(length);
  BYTE* record = CharacterRecord(stream, size, kCharacterOutline, rect, x, y, code);
  if (!record) return nullptr;
  if (length) std::memcpy(record + kCharacterRecordSize, outline, length);
  std::memset(record + kCharacterRecordSize + length, 0, size - kCharacterRecordSize - length);
  return record;
}

// The body holds the deltas first, then the codes. deltaCount is 1 for one advance shared by the
// run, or count for one advance per character.
BYTE* WriteCharacterRunRecord(RecordStream* stream, const RECTL* rect, int32_t x, int32_t y,
                              const uint16_t* codes, uint32_t count, const int16_t* deltas,
                              uint32_t deltaCount) {
  if (count > 0xFFFF || (deltaCount != 1 && deltaCount != count)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Four codes with one delta take 2 + 8 = 10 bytes, padded to 12. With count at most 65535 the
  // sum stays far below 32 bits.
  const uint32_t body = 2 * deltaCount + 2 * count;
  const uint32_t size = kCharacterRecordSize + RoundUp4(body);
  BYTE* record = AllocRecord(stream, size);
  if (!record) return nullptr;
  // A run of one character with one delta matches both forms and is marked as per character.
  const uint8_t flags = deltaCount == count ? kRunDeltaPerChar : 0;
  CharacterRecordHeader h = {kRecordCharacterRun,          0, flags, 0, size, ToJobRect(*rect), x, y,
                             static_cast<uint16_t>(count), 0};
  std::memcpy(record, &h, sizeof h);
  BYTE* at = record + kCharacterRecordSize;
  std::memcpy(at, deltas, 2 * size_t{deltaCount});
  if (count) std::memcpy(at + 2 * size_t{deltaCount}, codes, 2 * size_t{count});
  std::memset(at + body, 0, size - kCharacterRecordSize - body);
  return record;
}
