// The stamp module's data half: command 327 saves the current stamp items over the listed
// stamp the settings name.
#include "modules/module_table.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
constexpr WORD kSaveStampCommand = 327;
}  // namespace

int StampModuleCommand(PrinterContext* context, WORD command, void*) {
  if (command != kSaveStampCommand) return 0;
  auto stamp = static_cast<int>(GetMappedValue(context, kSetting_rdmWmID));
  if (GetItemValue(context, kSetting_rdmFuncSelectWaterMark) != 0 && stamp < GetStampCount(context))
    SaveStamp(context, stamp);
  return 1;
}
