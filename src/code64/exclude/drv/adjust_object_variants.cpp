/*
 * Remaps a setting id by the context's adjust object while rdmAdjustMode is 1 and otherwise
 * returns it unchanged; the overload taking a context ignores it and forwards.
 */
#include "drv/api_support.h"
#include "settings/item_store.h"
#include "tables/api_tables.h"
#include "tables/setting_ids.h"

WORD remapAdjustValue(PrinterContext* context, WORD settingId) {
  if (GetItemValue(context, kSetting_rdmAdjustMode) != 1) return settingId;
  return remapByAdjustObject(context, settingId,
                             static_cast<int>(GetItemValue(context, kSetting_rdmAdjustObject)));
}

WORD remapByAdjustObject(PrinterContext*, WORD settingId, int object) {
  return ::remapByAdjustObject(settingId, object);
}
