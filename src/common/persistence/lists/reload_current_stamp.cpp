// The stamp the settings name, read again from the per-user lists after a merge.
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

void ReloadCurrentStamp(PrinterContext* context) {
  if (!context || GetItemValue(context, kSetting_rdmFuncSelectWaterMark) == 0) return;
  if (!IsModelValue(kSetting_rdmWmKind, static_cast<int32_t>(GetItemValue(context, kSetting_rdmWmKind))))
    return;
  SelectStamp(context, static_cast<int>(GetMappedValue(context, kSetting_rdmWmID)));
}
