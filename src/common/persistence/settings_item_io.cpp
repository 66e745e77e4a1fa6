// One item of a settings file as INI text, and one device item in the printer's data.
#include "persistence/settings_item_io.h"

#include <cstring>

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "tables/shared_tables.h"

namespace {
// Characters of a number's text as a file may hold it: more are not a number that fits.
constexpr DWORD kNumberChars = 24;
// The marker default of a text whose empty value means something: a result equal to it means
// the key is missing.
constexpr DWORD kMissingMarkerChars = 9;

bool IsBitType(DWORD type) { return type >= kItemTypeFirstBit && type <= kItemTypeLastBit; }
bool IsTextType(DWORD type) {
  return type == kItemTypeAnsiText || type == kItemTypeAnsiTextAlt || type == kItemTypeWideText ||
         type == kItemTypeWideTextAlt;
}
bool IsWideType(DWORD type) { return type == kItemTypeWideText || type == kItemTypeWideTextAlt; }

DWORD NumberWidth(DWORD type) {
  switch (type) {
    case kItemTypeI8:
    case kItemTypeU8:
      return 1;
    case kItemTypeI16:
    case kItemTypeU16:
      return 2;
    case kItemTypeU32:
    case kItemTypeU32Alt:
      return 4;
    default:
      return 0;
  }
}

void FormatNumber(int64_t value, WCHAR* out) {
  char digits[24];
  int n = 0;
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  int at = 0;
  if (value < 0) out[at++] = u'-';
  while (n) out[at++] = static_cast<WCHAR>(digits[--n]);
  out[at] = 0;
}

uint32_t LoadLittle(const BYTE* at, DWORD width) {
  uint32_t value = 0;
  for (DWORD i = 0; i < width; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
  return value;
}

void StoreLittle(BYTE* at, uint32_t value, DWORD width) {
  for (DWORD i = 0; i < width; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

// The text of a number or bit item: signed for types 1, 2 and 3, unsigned for 4, 5 and 6, 0
// or 1 for bits; raw fields of 1, 2 or 4 bytes unsigned. False for any other field.
bool FormatItemNumber(PrinterContext* context, OptionItem* item, WCHAR* out) {
  DWORD type = DescriptorType(item->descriptor);
  INT_PTR value = ReadItemValue(context, item);
  if (IsBitType(type)) {
    FormatNumber(value != 0 ? 1 : 0, out);
  } else if (type == kItemTypeI8 || type == kItemTypeI16 || type == kItemTypeU32) {
    FormatNumber(static_cast<int32_t>(value), out);
  } else if (type == kItemTypeU8 || type == kItemTypeU16 || type == kItemTypeU32Alt) {
    FormatNumber(static_cast<uint32_t>(value), out);
  } else {
    DWORD size = DescriptorSize(item->descriptor);
    const BYTE* field = ItemValueAddress(context, item);
    if (!field || (size != 1 && size != 2 && size != 4)) return false;
    FormatNumber(LoadLittle(field, size), out);
  }
  return true;
}

bool StoreItemNumber(PrinterContext* context, OptionItem* item, uint32_t bits) {
  DWORD type = DescriptorType(item->descriptor);
  INT_PTR value = 0;
  switch (type) {
    case kItemTypeI8:
      value = static_cast<int8_t>(bits);  // NOLINT(bugprone-signed-char-misuse): an I8 item is signed
      break;
    case kItemTypeI16:
      value = static_cast<int16_t>(bits);
      break;
    case kItemTypeU8:
      value = bits & 0xFF;
      break;
    case kItemTypeU16:
      value = bits & 0xFFFF;
      break;
    case kItemTypeU32:
      value = static_cast<int32_t>(bits);
      break;
    case kItemTypeU32Alt:
      value = bits;
      break;
    default: {
      if (IsBitType(type)) {
        value = bits != 0 ? 1 : 0;
        break;
      }
      // A raw field takes the number's bytes; the store's write would take it as an address.
      DWORD size = DescriptorSize(item->descriptor);
      BYTE* field = ItemValueAddress(context, item);
      if (!field || (size != 1 && size != 2 && size != 4)) return false;
      StoreLittle(field, bits, size);
      return true;
    }
  }
  WriteItemValue(context, item, value);
  return true;
}

bool SameText(const WCHAR* a, const WCHAR* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

ItemKeyRead ReadTextKey(PrinterContext* context, OptionItem* item, const CHAR* sectionPosition,
                        DWORD* position) {
  DWORD size = DescriptorSize(item->descriptor);
  // A UTF-16 field holds size / 2 characters, an ANSI field size bytes; one is the terminator.
  DWORD fieldChars = IsWideType(DescriptorType(item->descriptor)) ? size / 2 : size;
  if (fieldChars == 0) return kItemKeyBad;
  // Every text lookup carries a marker default, so that a missing key is told from an empty one.
  DWORD capacity = fieldChars + kMissingMarkerChars + 1;
  auto* text = static_cast<WCHAR*>(AllocMem(sizeof(WCHAR) * 2 * capacity));
  if (!text) return kItemKeyBad;
  WCHAR* marker = text + capacity;
  for (DWORD i = 0; i < capacity - 1; ++i) marker[i] = u'*';
  marker[capacity - 1] = 0;
  FindIniKey(item->valueName, marker, text, capacity, sectionPosition, position);
  ItemKeyRead result = kItemKeyKept;
  if (SameText(text, marker)) {
    result = kItemKeyMissing;
  } else if (text[0] || IsEmptyTextAllowed(static_cast<WORD>(item->id))) {
    text[fieldChars] = 0;  // the field's characters; the store cuts to the field
    result = SetItemText(context, item, text) ? kItemKeyTaken : kItemKeyBad;
  }
  FreeMem(text);
  return result;
}
}  // namespace

int IsDriveLetterPath(const WCHAR* path) {
  if (!path) return 0;
  WCHAR letter = path[0];
  return ((letter >= u'A' && letter <= u'Z') || (letter >= u'a' && letter <= u'z')) && path[1] == u':';
}

bool ParseItemNumber(const WCHAR* text, uint32_t* value) {
  const WCHAR* p = text;
  while (*p == u' ' || *p == u'\t') ++p;
  bool negative = *p == u'-';
  if (*p == u'-' || *p == u'+') ++p;
  if (*p < u'0' || *p > u'9') return false;
  uint64_t magnitude = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    magnitude = magnitude * 10 + static_cast<uint64_t>(*p - u'0');
    if (magnitude > 0xFFFFFFFFull) return false;
  }
  while (*p == u' ' || *p == u'\t') ++p;
  if (*p) return false;
  if (negative && magnitude > 0x80000000ull) return false;
  *value = negative ? 0u - static_cast<uint32_t>(magnitude) : static_cast<uint32_t>(magnitude);
  return true;
}

ItemKeyRead ReadItemKey(PrinterContext* context, OptionItem* item, const CHAR* sectionPosition,
                        DWORD* position) {
  if (!item->valueName) return kItemKeyMissing;
  if (IsTextType(DescriptorType(item->descriptor)))
    return ReadTextKey(context, item, sectionPosition, position);
  // One character more than a number can have: a longer value is cut and then refused.
  WCHAR text[kNumberChars + 1];
  WCHAR marker[] = u"*";
  FindIniKey(item->valueName, marker, text, kNumberChars + 1, sectionPosition, position);
  if (SameText(text, marker)) return kItemKeyMissing;
  uint32_t bits = 0;
  if (!ParseItemNumber(text, &bits)) return kItemKeyBad;
  return StoreItemNumber(context, item, bits) ? kItemKeyTaken : kItemKeyBad;
}

int AppendItemKey(PrinterContext* context, OptionItem* item, IniOutputBuffer* buffer, DWORD* fillOffset) {
  if (!item->valueName) return 1;
  WCHAR number[kNumberChars];
  WCHAR* text = number;
  if (IsTextType(DescriptorType(item->descriptor))) {
    // GetItemText needs a character for every byte of the field.
    text = static_cast<WCHAR*>(AllocMem((DescriptorSize(item->descriptor) + 1) * sizeof(WCHAR)));
    if (!text) return 0;
    if (!GetItemText(context, item, text)) text[0] = 0;
  } else if (!FormatItemNumber(context, item, number)) {
    return 1;
  }
  int written = AppendIniKey(fillOffset, item->valueName, text, buffer);
  if (text != number) FreeMem(text);
  return written;
}

int WriteItemToPrinterValue(HANDLE printer, PrinterContext* context, OptionItem* item) {
  if (!item->valueName || IsFontTableItem(static_cast<WORD>(item->id))) return 1;
  DWORD type = DescriptorType(item->descriptor);
  BYTE number[4] = {};
  BYTE* data = number;
  DWORD bytes = 0;
  if (IsBitType(type)) {
    StoreLittle(number, ReadItemValue(context, item) != 0 ? 1 : 0, 4);
    bytes = 4;
  } else if (DWORD width = NumberWidth(type)) {
    StoreLittle(number, static_cast<uint32_t>(ReadItemValue(context, item)), width);
    bytes = width;
  } else {
    data = ItemValueAddress(context, item);
    if (!data) return 1;
    bytes = DescriptorSize(item->descriptor);
  }
  if (!printer || bytes == 0) return 0;
  return SetPrinterDataW(printer, const_cast<LPWSTR>(item->valueName), REG_BINARY, data, bytes) ==
                 ERROR_SUCCESS
             ? 1
             : 0;
}

int PrinterDataWritable(PrinterContext* context) {
  if (!context || !context->printerHandle) return 0;
  BYTE flag[4] = {};
  DWORD type = 0;
  DWORD stored = 0;
  WCHAR name[] = u"BidiFlag";
  if (GetPrinterDataW(context->printerHandle, name, &type, flag, sizeof(flag), &stored) != ERROR_SUCCESS)
    return 0;
  // The value goes back as it was stored.
  return SetPrinterDataW(context->printerHandle, name, type ? type : REG_BINARY, flag, stored) ==
                 ERROR_SUCCESS
             ? 1
             : 0;
}
