// The load of stored settings at context creation, and the carry-over of the device results
// kept per user into the printer's data where the caller may write it.
#include "device/bidi_state.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "persistence/device_store.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

int LoadPrinterSettings(PrinterContext* context) {
  if (!context) return 1;
  HANDLE printer = context->printerHandle;
  LoadStoredSettings(printer, kLoadAllStored, context);
  if (GetItemValue(context, kSetting_rdmServerClientMode) == 1 || !IsUserBidiFlagSet(context)) return 1;
  // The graphics DLL only tries the write; it neither loads nor moves the per-user results.
  if (GetLibraryVariant()->keepsBidiResults) {
    CanWritePrinterData(context);
    return 1;
  }
  // Results that did not load (another machine's, or unreadable) are neither moved nor dropped.
  SetSettingsFileStatus(context, kRstStatusUnreadable);
  LoadUserBidiSettings(context);
  if (GetSettingsFileStatus(context) != kRstStatusLoaded) return 1;
  if (CanWritePrinterData(context)) {
    SaveDeviceItems(printer, context, kStorageClassDevice, kSaveAllItems | kSaveExtendedDevice);
    ClearUserBidiSettings(context);
  }
  return 1;
}
