/*
 * Passes text values and option items on to the device store, lending an item its setting name as
 * value name while the store works.
 */
#include "ui64/printer/printer_data_writes.h"

#include "foundation/path_text.h"
#include "kolt/option_item.h"
#include "persistence/device_store.h"
#include "winsub/spooler.h"

namespace {
const WCHAR* SettingNameOf(const OptionItem* item) {
  return item && item->side ? item->side->settingName : nullptr;
}

// Runs the store's call with the item's setting name as its value name, and puts the item's own
// value name back afterwards.
template <typename Call>
int UnderSettingName(OptionItem* item, Call call) {
  const WCHAR* settingName = SettingNameOf(item);
  if (!settingName) return 0;
  const WCHAR* own = item->valueName;
  // Only the pointer is swapped, but the item itself is changed during the call, so code reading
  // it meanwhile sees the setting name. The call must return normally for the name to be restored.
  item->valueName = settingName;
  int result = call();
  item->valueName = own;
  return result;
}
}  // namespace

// The length is in bytes and should include the terminator: two characters take 6.
int WritePrinterDataText(HANDLE printer, const WCHAR* text, DWORD bytes, const WCHAR* valueName) {
  if (!printer || !text || !bytes || !valueName) return 0;
  return WritePrinterDataTyped(printer, text, bytes, REG_SZ, valueName);
}

WCHAR* SanitizeIniSectionNameUi(WCHAR* name) { return SanitizeIniSectionName(name); }

int ReadItemFromPrinterDataByName(HANDLE printer, PrinterContext* context, OptionItem* item) {
  return UnderSettingName(item, [&] { return ReadItemFromPrinterData(printer, context, item, 0, nullptr); });
}

int WriteItemToPrinterDataByName(HANDLE printer, PrinterContext* context, OptionItem* item) {
  return UnderSettingName(item, [&] { return WriteItemToPrinterData(printer, context, item); });
}
