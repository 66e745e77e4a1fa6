/*
 * Moves font lists between printer data and the settings image. Loading drops the current
 * substitution table, reads the default count, then the pairs, and attaches the block to the image
 * only once it is filled. Saving hands each list to its own writer, while deletion touches printer
 * data alone and relies on the caller for both counts.
 */
#include "ui64/texts/font_tables.h"

#include "description/desc_queries.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/format.h"
#include "winsub/spooler.h"

namespace {
constexpr int kValueNameChars = 32;

// The published count of default pairs; false when it is absent or not a 2-byte value.
bool ReadDefaultCount(HANDLE printer, WORD* count) {
  BYTE bytes[2];
  DWORD stored = 0;
  if (ReadPrinterDataSized(printer, bytes, sizeof bytes, u"DefFontTableNum", &stored) != ERROR_SUCCESS ||
      stored != sizeof bytes)
    return false;
  *count = static_cast<WORD>(bytes[0] | bytes[1] << 8);
  return true;
}

void DeleteValue(HANDLE printer, const WCHAR* format, WORD n) {
  WCHAR name[kValueNameChars];
  swprintf(name, kValueNameChars, format, n);
  DeletePrinterDataW(printer, name);
}
}  // namespace

int LoadDefaultFontTable(HANDLE printer, PrinterContext* context) {
  if (!context || !context->settingsImage) return 0;
  ReleaseFontSubstitutionTable(context);
  WORD count = 0;
  if (!ReadDefaultCount(printer, &count) || count == 0) return 1;
  DWORD bytes = count * static_cast<DWORD>(sizeof(FontSubstitutionRow));
  auto* pairs = static_cast<FontSubstitutionRow*>(AllocMem(bytes));
  // A table is used whole or not at all: one unreadable pair leaves it empty.
  if (!pairs || !ReadFontTable(printer, pairs, count, kFontTableDefault)) {
    // Also reached with null, when the allocation failed.
    FreeMem(pairs);
    return 0;
  }
  SetItemValue(context, kSetting_rdmFontTableNum, count);
  *GetFontTableSlot(context->settingsImage, kSetting_rdmFontTable) = pairs;
  return 1;
}

int SaveFontListsChanged(HANDLE printer, PrinterContext* context) {
  // All three saves run before their results are combined, so one failure does not keep the others
  // from being written.
  int device = SaveDeviceFontList(printer, context, kFontListUnlessUnchanged);
  int option = SaveOptionFontList(printer, context, kFontListUnlessUnchanged);
  int table = SaveFontSubstitutionTable(printer, context, kFontListUnlessUnchanged);
  return device && option && table ? 1 : 0;
}

int SaveDeviceSettingsChangedFonts(HANDLE printer, PrinterContext* context) {
  int items = SaveDeviceItems(printer, context, kStorageClassDevice, 0);
  SaveFontListsChanged(printer, context);
  return items ? 1 : 0;
}

void DeleteStoredFontTables(HANDLE printer, WORD newCount, WORD previousCount) {
  // With counts 3 and 5 this deletes pairs 4 and 5; a table that did not shrink deletes nothing.
  // The counter is wider than WORD because at previousCount 65535 a WORD would wrap to 0 and never
  // end the loop.
  for (DWORD n = newCount + 1u; n <= previousCount; ++n) {
    DeleteValue(printer, u"TTFontTable%d", static_cast<WORD>(n));
    DeleteValue(printer, u"DevFontTable%d", static_cast<WORD>(n));
  }
}
