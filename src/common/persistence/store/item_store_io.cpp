// One stored item: its value in printer data (little-endian numbers of their type's width,
// bit items as a 4-byte 0 or 1, text fields whole) and its key in an INI file or image
// (decimal numbers, text as text).
#include <cstring>

#include "device/bidi_state.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "foundation/signed_text.h"
#include "foundation/text_convert.h"
#include "persistence/device_store.h"
#include "persistence/lists/section_group.h"
#include "persistence/store/store_items.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {
uint32_t LoadLittle(const BYTE* at, DWORD width) {
  uint32_t value = 0;
  for (DWORD i = 0; i < width; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
  return value;
}

void StoreLittle(BYTE* at, uint32_t value, DWORD width) {
  for (DWORD i = 0; i < width; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

}  // namespace

// The INI text of a number or bit item: "%d" for types 1 and 2 and bits, "%ld" for 3, "%u"
// for 4 and 5, "%lu" for 6, all of the 32-bit value; raw fields of 1, 2 or 4 bytes unsigned.
// False for a field no number text stands for.
bool FormatItemNumber(PrinterContext* context, OptionItem* item, WCHAR* out) {
  DWORD type = DescriptorType(item->descriptor);
  INT_PTR value = ReadItemValue(context, item);
  if (IsBitItemType(type)) {
    FormatSigned(value != 0 ? 1 : 0, out);
  } else if (type == kItemTypeI8 || type == kItemTypeI16 || type == kItemTypeU32) {
    FormatSigned(static_cast<int32_t>(value), out);
  } else if (type == kItemTypeU8 || type == kItemTypeU16 || type == kItemTypeU32Alt) {
    FormatSigned(static_cast<uint32_t>(value), out);
  } else {
    DWORD size = DescriptorSize(item->descriptor);
    const BYTE* field = ItemValueAddress(context, item);
    if (!field || (size != 1 && size != 2 && size != 4)) return false;
    FormatSigned(LoadLittle(field, size), out);
  }
  return true;
}

// Stores a number read from an INI into the item by its type, or by its size for other
// types. False when the field cannot take it.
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
    default:
      if (IsBitItemType(type)) {
        value = bits != 0 ? 1 : 0;
        break;
      }
      {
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

namespace {
// Characters of a number's text: a 32-bit value with its sign and terminator fits.
constexpr DWORD kNumberChars = 16;
// The marker default of a text whose empty value means something: a result equal to it
// means the key is missing.
constexpr DWORD kMissingMarkerExtra = 9;

bool IsDrivePath(const WCHAR* path) {
  if (!path) return false;
  WCHAR letter = path[0];
  return ((letter >= u'A' && letter <= u'Z') || (letter >= u'a' && letter <= u'z')) && path[1] == u':';
}

DWORD ValueTypeOf(const OptionItem* item) { return item->id == kSetting_rdmLogging ? REG_DWORD : REG_BINARY; }

const WCHAR* SectionOf(PrinterContext* context, const OptionItem* item) {
  return item->iniSection ? item->iniSection : PrinterNameWithServer(context);
}

// Decimal text as a 32-bit pattern, wrapping rather than saturating: "4294967295" is
// 0xFFFFFFFF and "-1" the same pattern. Leading blanks and a sign are taken; the digits end
// at the first other character.
uint32_t ParseStoredNumber(const WCHAR* text) {
  const WCHAR* p = text;
  while (*p == u' ' || *p == u'\t') ++p;
  bool negative = *p == u'-';
  if (*p == u'-' || *p == u'+') ++p;
  uint32_t value = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) value = value * 10u + static_cast<uint32_t>(*p - u'0');
  return negative ? 0u - value : value;
}

DWORD LookupIni(const WCHAR* section, const WCHAR* key, const WCHAR* defaultText, WCHAR* buffer,
                DWORD capacity, const WCHAR* iniPath, const CHAR* sectionPosition, DWORD* position) {
  if (position) return FindIniKey(key, defaultText, buffer, capacity, sectionPosition, position);
  return IniGetString(section, key, defaultText, buffer, capacity, iniPath);
}

bool SameText(const WCHAR* a, const WCHAR* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// A text item from the INI. An empty or missing value keeps the item; for the two items
// whose empty value means something, only a missing key keeps it.
int ReadTextItem(PrinterContext* context, OptionItem* item, const WCHAR* section, const WCHAR* iniPath,
                 const CHAR* sectionPosition, DWORD* position) {
  DWORD size = DescriptorSize(item->descriptor);
  // A UTF-16 field holds size / 2 characters, an ANSI field size bytes; one is the terminator.
  DWORD fieldChars = IsStoreWideType(DescriptorType(item->descriptor)) ? size / 2 : size;
  if (fieldChars == 0) return 0;
  bool emptyMeans = IsEmptyTextAllowed(static_cast<WORD>(item->id)) != 0;
  DWORD capacity = emptyMeans ? fieldChars + kMissingMarkerExtra + 1 : fieldChars;
  auto* text = static_cast<WCHAR*>(AllocMem(sizeof(WCHAR) * 2 * capacity));
  if (!text) return 0;
  WCHAR* marker = text + capacity;
  if (emptyMeans)
    for (DWORD i = 0; i < capacity - 1; ++i) marker[i] = u'*';
  LookupIni(section, item->valueName, marker, text, capacity, iniPath, sectionPosition, position);
  int taken = 0;
  if (emptyMeans ? !SameText(text, marker) : text[0] != 0) {
    if (emptyMeans) text[fieldChars] = 0;  // its first size characters; the store cuts to the field
    taken = SetItemText(context, item, text) ? 1 : 0;
  }
  FreeMem(text);
  return taken;
}

// The text of a text item as a new wide block, or null when the item has no field or the
// block cannot be had: a text that cannot be read is never written as an empty one.
WCHAR* ItemTextCopy(PrinterContext* context, OptionItem* item) {
  const BYTE* field = ItemValueAddress(context, item);
  DWORD size = DescriptorSize(item->descriptor);
  if (!field) return nullptr;
  // One block: the wide text (a character for every byte of the field, and a terminator),
  // then, for an ANSI field, its bytes terminated.
  DWORD wideBytes = (size + 1) * sizeof(WCHAR);
  auto* block = static_cast<BYTE*>(AllocMem(wideBytes + size + 1));
  if (!block) return nullptr;
  auto* text = reinterpret_cast<WCHAR*>(block);
  if (IsStoreWideType(DescriptorType(item->descriptor))) {
    GetItemText(context, item, text);
  } else {
    char* ansi = reinterpret_cast<char*>(block + wideBytes);
    std::memcpy(ansi, field, size);
    AnsiToWide(text, ansi, static_cast<int>(size + 1));
  }
  return text;
}

DWORD ReadValueBytes(HANDLE printer, const OptionItem* item, void* buffer, DWORD bytes, DWORD mode,
                     RelayBlock* relayBlock) {
  if (!(mode & kLoadThroughRelay))
    return ReadPrinterDataSized(printer, buffer, bytes, item->valueName, nullptr);
  std::memset(buffer, 0, bytes);
  DWORD type = 0;
  DWORD got = 0;
  // A value the relay cannot give is not missing: it must not be replaced by a migration.
  return MirrorServerPrinterData(printer, item->valueName, &type, static_cast<BYTE*>(buffer), bytes, &got,
                                 ValueTypeOf(item), relayBlock)
             ? ERROR_SUCCESS
             : ERROR_NOT_SUPPORTED;
}
}  // namespace

DWORD ReadItemPrinterDataResult(HANDLE printer, PrinterContext* context, OptionItem* item, DWORD mode,
                                RelayBlock* relayBlock) {
  if (!item->valueName || IsFontTableItem(static_cast<WORD>(item->id))) return ERROR_SUCCESS;
  DWORD type = DescriptorType(item->descriptor);
  if (IsBitItemType(type)) {
    BYTE word[4];
    DWORD rc = ReadValueBytes(printer, item, word, sizeof(word), mode, relayBlock);
    if (rc == ERROR_SUCCESS) WriteItemValue(context, item, LoadLittle(word, 4) != 0 ? 1 : 0);
    return rc;
  }
  DWORD size = DescriptorSize(item->descriptor);
  BYTE* field = ItemValueAddress(context, item);
  if (size == 0 || !field) return ERROR_INVALID_DATA;
  ContextWorkArea* area = context->workArea;
  bool scratch = area && size <= sizeof(area->storeScratch);
  BYTE* buffer = scratch ? area->storeScratch : static_cast<BYTE*>(AllocMem(size));
  if (!buffer) return ERROR_NOT_ENOUGH_MEMORY;
  DWORD rc = ReadValueBytes(printer, item, buffer, size, mode, relayBlock);
  if (rc == ERROR_SUCCESS) std::memcpy(field, buffer, size);
  if (!scratch) FreeMem(buffer);
  return rc;
}

int ReadItemFromPrinterData(HANDLE printer, PrinterContext* context, OptionItem* item, DWORD mode,
                            RelayBlock* relayBlock) {
  if (!context || !item) return 0;
  return ReadItemPrinterDataResult(printer, context, item, mode, relayBlock) == ERROR_SUCCESS ? 1 : 0;
}

int WriteItemToPrinterData(HANDLE printer, PrinterContext* context, OptionItem* item) {
  if (!context || !item) return 0;
  if (!item->valueName || IsFontTableItem(static_cast<WORD>(item->id))) return 1;
  DWORD type = DescriptorType(item->descriptor);
  BYTE number[4] = {};
  const void* data = number;
  DWORD bytes = 0;
  if (IsBitItemType(type)) {
    StoreLittle(number, ReadItemValue(context, item) != 0 ? 1 : 0, 4);
    bytes = 4;
  } else if (DWORD width = StoredNumberWidth(type)) {
    StoreLittle(number, static_cast<uint32_t>(ReadItemValue(context, item)), width);
    bytes = width;
  } else {
    data = ItemValueAddress(context, item);
    if (!data) return 1;
    bytes = DescriptorSize(item->descriptor);
  }
  return WritePrinterDataTyped(printer, data, bytes, ValueTypeOf(item), item->valueName);
}

int ReadItemFromIni(PrinterContext* context, OptionItem* item, const WCHAR* iniPath,
                    const CHAR* sectionPosition, DWORD* position) {
  if (!context || !item) return 0;
  if (!IsDrivePath(iniPath) || !item->valueName) return 1;
  const WCHAR* section = SectionOf(context, item);
  if (IsStoreTextType(DescriptorType(item->descriptor)))
    return ReadTextItem(context, item, section, iniPath, sectionPosition, position);
  WCHAR text[kNumberChars];
  LookupIni(section, item->valueName, u"", text, kNumberChars, iniPath, sectionPosition, position);
  if (!text[0]) return 0;
  return StoreItemNumber(context, item, ParseStoredNumber(text)) ? 1 : 0;
}

namespace {
// Where one item's INI line goes: an output buffer, a batch of section writes, or the file.
struct IniTarget {
  const WCHAR* iniPath;
  IniOutputBuffer* buffer;
  DWORD* fillOffset;
  SectionBatch* batch;
};

int PutItemIniText(PrinterContext* context, OptionItem* item, const IniTarget& target) {
  if (!context || !item) return 0;
  if (!IsDrivePath(target.iniPath) || !item->valueName) return 1;
  WCHAR number[kNumberChars];
  WCHAR* text = number;
  if (IsStoreTextType(DescriptorType(item->descriptor))) {
    text = ItemTextCopy(context, item);
    if (!text) return 0;
  } else if (!FormatItemNumber(context, item, number)) {
    return 1;
  }
  const WCHAR* section = SectionOf(context, item);
  int written = 0;
  if (target.buffer)
    written = AppendIniKey(target.fillOffset, item->valueName, text, target.buffer);
  else if (target.batch)
    written = BatchSectionKey(target.batch, section, item->valueName, text) ? 1 : 0;
  else
    written = IniPutString(section, item->valueName, text, target.iniPath) ? 1 : 0;
  if (text != number) FreeMem(text);
  return written;
}
}  // namespace

int WriteItemToIni(HANDLE, PrinterContext* context, OptionItem* item, const WCHAR* iniPath,
                   IniOutputBuffer* buffer, DWORD* fillOffset) {
  return PutItemIniText(context, item, {iniPath, buffer, fillOffset, nullptr});
}

int GatherItemForIni(PrinterContext* context, OptionItem* item, const WCHAR* iniPath, SectionBatch* batch) {
  return PutItemIniText(context, item, {iniPath, nullptr, nullptr, batch});
}

int WriteItemToStore(HANDLE printer, PrinterContext* context, OptionItem* item, const WCHAR* iniPath) {
  if (!context || !item) return 0;
  if (item->storageKind == 2)
    return WriteItemToIni(printer, context, item, iniPath ? iniPath : UserIniPath(context), nullptr, nullptr);
  if (item->storageKind == 1 && StorageClassOf(item) == kStorageClassDevice)
    return WriteItemToPrinterData(printer, context, item);
  return 1;
}

bool ItemEqualsSaved(PrinterContext* context, const OptionItem* item, bool wholeField) {
  const BYTE* saved = context->workArea ? context->workArea->savedImage : nullptr;
  if (!saved) return false;
  if (!wholeField && IsBitItemType(DescriptorType(item->descriptor)))
    return (DecodeItemValue(context->settingsImage, item) != 0) == (DecodeItemValue(saved, item) != 0);
  const BYTE* current = ItemFieldAddress(context->settingsImage, item);
  const BYTE* before = ItemFieldAddress(saved, item);
  return current && before && std::memcmp(current, before, DescriptorSize(item->descriptor)) == 0;
}
