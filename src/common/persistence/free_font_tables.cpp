// Stub until the device settings store: the three font lists are freed through their image slots.
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

int FreeFontTables(PrinterContext* context) {
  if (!context || !context->settingsImage) return 1;
  for (WORD id : {kSetting_rdmDeviceFont, kSetting_rdmOptionFont, kSetting_rdmFontTable}) {
    FreeMem(*GetFontTableSlot(context->settingsImage, id));
    *GetFontTableSlot(context->settingsImage, id) = nullptr;
  }
  return 1;
}
