// The three font lists kept in printer data outside the settings image: the device fonts,
// the option (cartridge) fonts and the font substitution table. Their blocks are heap values
// of the settings image (pointer slots of 10007, 10009 and 10005).
//
// A list's records are one value and its count another. The larger of the old and the new
// count is written first: a list that shrinks gets its records before its count, one that
// grows its count before its records, so a process killed between the two leaves a count at
// least as large as the records present, and the load reads the records there are, old or
// new, whole. The substitution table is stored as one value of all its pairs ("FontTable",
// written first and read in preference) besides the pairs of their own values and counts,
// so that a kill between two pairs cannot mix two tables.
#include <cstring>

#include "description/desc_queries.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/format.h"

namespace {
constexpr DWORD kFontRecordBytes = sizeof(FontListRow);
constexpr DWORD kPairBytes = sizeof(FontSubstitutionRow);
constexpr DWORD kHalfBytes = kPairBytes / 2;
constexpr int kMaxListCount = 0xFFFF;
constexpr int kValueNameChars = 32;

struct FontList {
  WORD countId;
  WORD listId;
  const WCHAR* countName;
  const WCHAR* recordsName;
  FontListRow* (*fromImage)(PrinterContext* context, int* count);
};
constexpr FontList kDeviceFonts = {kSetting_rdmDeviceFontNum, kSetting_rdmDeviceFont, u"DeviceFontNum",
                                   u"DeviceFont", GetDeviceFontList};
constexpr FontList kOptionFonts = {kSetting_rdmOptionFontNum, kSetting_rdmOptionFont, u"OptionFontNum",
                                   u"OptionFont", GetCartridgeFontList};

void** CurrentSlot(PrinterContext* context, WORD listId) {
  return GetFontTableSlot(context->settingsImage, listId);
}

// Frees the current image's block of a list before it is loaded again, unless an undo image
// or the pending table still holds the same block.
void ReleaseList(PrinterContext* context, WORD countId, WORD listId) {
  void** slot = CurrentSlot(context, listId);
  void* block = *slot;
  ContextWorkArea* area = context->workArea;
  bool shared = area && block == area->pendingFontTable;
  for (int i = 0; area && !shared && i < 3; ++i)
    shared = area->undoImages[i] && *GetFontTableSlot(area->undoImages[i], listId) == block;
  if (!shared) FreeMem(block);
  *slot = nullptr;
  SetItemValue(context, countId, 0);
}

// A 2-byte count value. ERROR_FILE_NOT_FOUND when it is absent, ERROR_INVALID_DATA when it is
// there with another size (damaged: neither used nor replaced).
DWORD ReadCount(HANDLE printer, const WCHAR* name, WORD* count) {
  BYTE bytes[2];
  DWORD stored = 0;
  DWORD rc = ReadPrinterDataSized(printer, bytes, sizeof(bytes), name, &stored);
  if (rc == ERROR_MORE_DATA || (rc == ERROR_SUCCESS && stored != sizeof(bytes))) return ERROR_INVALID_DATA;
  if (rc == ERROR_SUCCESS) *count = static_cast<WORD>(bytes[0] | bytes[1] << 8);
  return rc;
}

int WriteCount(HANDLE printer, const WCHAR* name, WORD count) {
  BYTE bytes[2] = {static_cast<BYTE>(count), static_cast<BYTE>(count >> 8)};
  return WritePrinterDataBinary(printer, bytes, sizeof(bytes), name);
}

// The records of a list value: a new block of the whole value, and *records the whole
// records in it up to count. Null when none can be read.
void* ReadRecords(HANDLE printer, const WCHAR* name, WORD count, WORD* records) {
  BYTE probe;
  DWORD stored = 0;
  DWORD rc = ReadPrinterDataSized(printer, &probe, sizeof(probe), name, &stored);
  if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return nullptr;
  DWORD present = stored / kFontRecordBytes;
  if (present > count) present = count;
  if (present == 0) return nullptr;
  void* block = AllocMem(stored);
  if (!block) return nullptr;
  DWORD again = 0;
  if (ReadPrinterDataSized(printer, block, stored, name, &again) != ERROR_SUCCESS ||
      again < present * kFontRecordBytes) {
    FreeMem(block);
    return nullptr;
  }
  *records = static_cast<WORD>(present);
  return block;
}

bool SameAsSaved(PrinterContext* context, WORD countId, WORD listId, const void* list, int count,
                 DWORD bytes) {
  ContextWorkArea* area = context->workArea;
  if (!area || area->contextKind != 0 || !area->savedImage) return false;
  if (bytes == 0) return GetSavedValue(context, countId) == count;
  const void* saved = *GetFontTableSlot(area->savedImage, listId);
  return GetSavedValue(context, countId) == count && saved && std::memcmp(saved, list, bytes) == 0;
}

int LoadList(HANDLE printer, PrinterContext* context, const FontList& list,
             int (*seed)(HANDLE, PrinterContext*, DWORD)) {
  if (!context || !context->settingsImage) return 0;
  ReleaseList(context, list.countId, list.listId);
  WORD count = 0;
  DWORD rc = ReadCount(printer, list.countName, &count);
  // Only an absent list is seeded from the description image; a damaged one stays as it is.
  if (rc == ERROR_FILE_NOT_FOUND) {
    if (!seed(printer, context, kFontListFromImage)) return 1;
    rc = ReadCount(printer, list.countName, &count);
  }
  if (rc != ERROR_SUCCESS || count == 0) return 0;
  WORD records = 0;
  void* block = ReadRecords(printer, list.recordsName, count, &records);
  if (!block) return 0;
  SetItemValue(context, list.countId, records);
  *CurrentSlot(context, list.listId) = block;
  return 1;
}

int WriteRecordsAndCount(HANDLE printer, const FontList& list, const void* rows, DWORD bytes, WORD count) {
  WORD stored = 0;
  bool grows = ReadCount(printer, list.countName, &stored) == ERROR_SUCCESS && stored < count;
  if (grows)
    return WriteCount(printer, list.countName, count) &&
           WritePrinterDataBinary(printer, rows, bytes, list.recordsName);
  return WritePrinterDataBinary(printer, rows, bytes, list.recordsName) &&
         WriteCount(printer, list.countName, count);
}

int SaveList(HANDLE printer, PrinterContext* context, const FontList& list, DWORD flags) {
  if (!context || !context->settingsImage) return 0;
  int count = 0;
  FontListRow* rows = nullptr;
  bool fromImage = (flags & kFontListFromImage) != 0;
  if (fromImage) {
    rows = list.fromImage(context, &count);
  } else {
    count = static_cast<int>(GetItemValue(context, list.countId));
    rows = static_cast<FontListRow*>(*CurrentSlot(context, list.listId));
  }
  int result = 0;
  if (rows && count > 0 && count <= kMaxListCount) {
    DWORD bytes = static_cast<DWORD>(count) * kFontRecordBytes;
    if ((flags & kFontListUnlessUnchanged) &&
        SameAsSaved(context, list.countId, list.listId, rows, count, bytes))
      result = 1;
    else
      result = WriteRecordsAndCount(printer, list, rows, bytes, static_cast<WORD>(count));
  }
  if (fromImage) FreeMem(rows);
  return result;
}

// Pairs 1..count and then the count value ("LastFontTableNum", or "DefFontTableNum" for the
// default table). *previous gets the "LastFontTableNum" before the write (0 when absent).
int WriteTable(HANDLE printer, const FontSubstitutionRow* pairs, WORD count, DWORD flags, WORD* previous) {
  bool isDefault = (flags & kFontTableDefault) != 0;
  *previous = 0;
  if (!isDefault) ReadCount(printer, u"LastFontTableNum", previous);
  if (count > 0 && !pairs) return 0;
  WCHAR face[kValueNameChars];
  WCHAR device[kValueNameChars];
  for (WORD n = 1; n <= count; ++n) {
    swprintf(face, kValueNameChars, isDefault ? u"TTFontDefTable%d" : u"TTFontTable%d", n);
    swprintf(device, kValueNameChars, isDefault ? u"DevFontDefTable%d" : u"DevFontTable%d", n);
    const auto* pair = reinterpret_cast<const BYTE*>(&pairs[n - 1]);
    if (!WritePrinterDataBinary(printer, pair, kHalfBytes, face) ||
        !WritePrinterDataBinary(printer, pair + kHalfBytes, kHalfBytes, device))
      return 0;
  }
  return WriteCount(printer, isDefault ? u"DefFontTableNum" : u"LastFontTableNum", count);
}

// The current table as one value: the pairs a load takes whole.
constexpr WCHAR kTableValue[] = u"FontTable";

// The pairs of the one-value table into a new block; ERROR_FILE_NOT_FOUND when there is no
// such value, ERROR_INVALID_DATA when it holds no whole number of pairs.
// A stored name fills its 32 characters without a terminator at most to 31: the readers of
// the table (lookups, lists, GDI) take the names as terminated texts.
void TerminateNames(FontSubstitutionRow* pairs, DWORD count) {
  constexpr size_t kLast = sizeof(FontSubstitutionRow::face) / sizeof(WCHAR) - 1;
  for (DWORD i = 0; i < count; ++i) {
    pairs[i].face[kLast] = 0;
    pairs[i].deviceFont[kLast] = 0;
  }
}

DWORD ReadTableValue(HANDLE printer, FontSubstitutionRow** pairs, WORD* count) {
  *pairs = nullptr;
  *count = 0;
  BYTE probe;
  DWORD stored = 0;
  DWORD rc = ReadPrinterDataSized(printer, &probe, sizeof(probe), kTableValue, &stored);
  if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return rc;
  if (stored % kPairBytes != 0 || stored / kPairBytes > kMaxListCount) return ERROR_INVALID_DATA;
  if (stored == 0) return ERROR_SUCCESS;
  auto* block = static_cast<FontSubstitutionRow*>(AllocMem(stored));
  if (!block) return ERROR_NOT_ENOUGH_MEMORY;
  DWORD again = 0;
  if (ReadPrinterDataSized(printer, block, stored, kTableValue, &again) != ERROR_SUCCESS || again != stored) {
    FreeMem(block);
    return ERROR_INVALID_DATA;
  }
  *pairs = block;
  *count = static_cast<WORD>(stored / kPairBytes);
  TerminateNames(block, *count);
  return ERROR_SUCCESS;
}

// One 64-byte half of pair n; a value of any other size counts as missing.
bool ReadHalf(HANDLE printer, const WCHAR* format, WORD n, WCHAR* half) {
  WCHAR name[kValueNameChars];
  swprintf(name, kValueNameChars, format, n);
  DWORD stored = 0;
  return ReadPrinterDataSized(printer, half, kHalfBytes, name, &stored) == ERROR_SUCCESS &&
         stored == kHalfBytes;
}

void AfterTableWrite(HANDLE printer, WORD count, WORD previous) {
  const LibraryVariant* variant = GetLibraryVariant();
  if (variant->afterFontTableWrite) variant->afterFontTableWrite(printer, count, previous);
}
}  // namespace

int SaveDeviceFontList(HANDLE printer, PrinterContext* context, DWORD flags) {
  return SaveList(printer, context, kDeviceFonts, flags);
}

int SaveOptionFontList(HANDLE printer, PrinterContext* context, DWORD flags) {
  return SaveList(printer, context, kOptionFonts, flags);
}

int LoadDeviceFontList(HANDLE printer, PrinterContext* context) {
  return LoadList(printer, context, kDeviceFonts, SaveDeviceFontList);
}

int LoadOptionFontList(HANDLE printer, PrinterContext* context) {
  return LoadList(printer, context, kOptionFonts, SaveOptionFontList);
}

int ReadFontTable(HANDLE printer, FontSubstitutionRow* pairs, WORD count, DWORD flags) {
  if (count > 0 && !pairs) return 0;
  bool isDefault = (flags & kFontTableDefault) != 0;
  int whole = 1;
  for (WORD n = 1; n <= count; ++n) {
    FontSubstitutionRow& pair = pairs[n - 1];
    if (!ReadHalf(printer, isDefault ? u"TTFontDefTable%d" : u"TTFontTable%d", n, pair.face) ||
        !ReadHalf(printer, isDefault ? u"DevFontDefTable%d" : u"DevFontTable%d", n, pair.deviceFont)) {
      std::memset(&pair, 0, sizeof pair);
      whole = 0;
    }
  }
  TerminateNames(pairs, count);
  return whole;
}

void ReleaseFontSubstitutionTable(PrinterContext* context) {
  if (!context || !context->settingsImage) return;
  ReleaseList(context, kSetting_rdmFontTableNum, kSetting_rdmFontTable);
}

int LoadFontSubstitutionTable(HANDLE printer, PrinterContext* context) {
  if (!context || !context->settingsImage) return 0;
  ReleaseList(context, kSetting_rdmFontTableNum, kSetting_rdmFontTable);
  WORD count = 0;
  DWORD rc = ReadCount(printer, u"FontTableNum", &count);
  if (rc == ERROR_FILE_NOT_FOUND) {
    if (!SaveFontSubstitutionTable(printer, context, kFontListFromImage)) return 1;
    rc = ReadCount(printer, u"FontTableNum", &count);
    if (rc == ERROR_FILE_NOT_FOUND) return 1;  // the image has no table either
  }
  if (rc != ERROR_SUCCESS) return 0;
  // The one-value table is whole, old or new, whatever a kill left of the pairs and counts.
  FontSubstitutionRow* whole = nullptr;
  WORD pairsInValue = 0;
  DWORD table = ReadTableValue(printer, &whole, &pairsInValue);
  if (table == ERROR_SUCCESS) {
    SetItemValue(context, kSetting_rdmFontTableNum, pairsInValue);
    *CurrentSlot(context, kSetting_rdmFontTable) = whole;
    return 1;
  }
  if (table == ERROR_NOT_ENOUGH_MEMORY) return 0;
  if (count == 0) return 1;
  auto* pairs = static_cast<FontSubstitutionRow*>(AllocMem(count * kPairBytes));
  // One missing pair drops the whole table: a table is used whole or not at all.
  if (!pairs || !ReadFontTable(printer, pairs, count, 0)) {
    FreeMem(pairs);
    return 0;
  }
  SetItemValue(context, kSetting_rdmFontTableNum, count);
  *CurrentSlot(context, kSetting_rdmFontTable) = pairs;
  return 1;
}

int LoadFontLists(HANDLE printer, PrinterContext* context) {
  int device = LoadDeviceFontList(printer, context);
  int option = LoadOptionFontList(printer, context);
  int table = LoadFontSubstitutionTable(printer, context);
  return device && option && table ? 1 : 0;
}

int SaveFontTable(HANDLE printer, const FontSubstitutionRow* pairs, WORD count, DWORD flags) {
  WORD previous = 0;
  if (!WriteTable(printer, pairs, count, flags, &previous)) return 0;
  if (!(flags & kFontTableDefault)) AfterTableWrite(printer, count, previous);
  return 1;
}

int SaveFontSubstitutionTable(HANDLE printer, PrinterContext* context, DWORD flags) {
  if (!context || !context->settingsImage) return 0;
  int count = 0;
  FontSubstitutionRow* pairs = nullptr;
  bool fromImage = (flags & kFontListFromImage) != 0;
  if (fromImage) {
    pairs = GetFontSubstitutionTable(context, &count);
    if (!pairs) return 1;
  } else {
    count = static_cast<int>(GetItemValue(context, kSetting_rdmFontTableNum));
    pairs = static_cast<FontSubstitutionRow*>(*CurrentSlot(context, kSetting_rdmFontTable));
  }
  int result = 0;
  if (count >= 0 && count <= kMaxListCount && (count == 0 || pairs)) {
    auto n = static_cast<WORD>(count);
    WORD previous = 0;
    if (flags & kFontTableDefault) {
      result = SaveFontTable(printer, pairs, n, kFontTableDefault);
    } else if ((flags & kFontListUnlessUnchanged) &&
               SameAsSaved(context, kSetting_rdmFontTableNum, kSetting_rdmFontTable, pairs, count,
                           static_cast<DWORD>(count) * kPairBytes)) {
      result = 1;
    } else if (WritePrinterDataBinary(printer, count ? static_cast<const void*>(pairs) : kTableValue,
                                      static_cast<DWORD>(count) * kPairBytes, kTableValue) &&
               WriteTable(printer, pairs, n, flags, &previous) && WriteCount(printer, u"FontTableNum", n)) {
      // Stale pairs go only once the new table and both counts are stored.
      AfterTableWrite(printer, n, previous);
      result = 1;
    }
  }
  if (fromImage) FreeMem(pairs);
  return result;
}

int FreeFontTables(PrinterContext* context) {
  if (!context || !context->settingsImage) return 1;
  for (WORD id : {kSetting_rdmDeviceFont, kSetting_rdmOptionFont, kSetting_rdmFontTable}) {
    FreeMem(*CurrentSlot(context, id));
    *CurrentSlot(context, id) = nullptr;
  }
  return 1;
}
