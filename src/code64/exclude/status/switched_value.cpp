/*
 * Tries a value on the live DEVMODE, lets the rules react, notes the outcome and restores the
 * saved bytes. The DEVMODE is changed for the length of the trial, so nothing should read it in
 * between. The copy must be taken before the first SetItemValue.
 */
#include "status/switched_value.h"

#include <cstring>

#include "drv/api_frame.h"
#include "foundation/alloc.h"
#include "foundation/context_image.h"
#include "kolt/koltdrv.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/item_store.h"
#include "settings/values/value_checks.h"
#include "status/setting_rules.h"
#include "status/status_support.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {

void SyncDuplexIfDuplexItem(PrinterContext* context, DWORD id) {
  if (id == kStatusItem_Duplex) SyncDevmodeDuplex(GetContextDevmode(context), context);
}

}  // namespace

int TrySwitchedValue(PrinterContext* context, DWORD id, WORD switchSetting, WORD setting, DWORD value) {
  if (GetItemValue(context, switchSetting) != 0) return 1;
  BYTE* devmode = GetContextDevmode(context);
  auto* copy = devmode ? static_cast<BYTE*>(AllocMem(DevmodeSize())) : nullptr;
  // Covers both a context without a DEVMODE and a failed allocation; nothing has been changed yet.
  if (!copy) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_INTERNAL);
    return 0;
  }
  std::memcpy(copy, devmode, DevmodeSize());
  SetItemValue(context, switchSetting, 1);
  SetItemValue(context, setting, value);
  SyncDuplexIfDuplexItem(context, id);
  RunSettingNodeRules(context, switchSetting);
  // Repeated because the rules may have changed the duplex settings since the first sync.
  SyncDuplexIfDuplexItem(context, id);
  mergeKeepingPaperSize(context, nullptr);
  int check = IsValueAllowed(setting, value, context);
  // The rules may have switched the function off again; check results 0, 2 and 3 also refuse.
  int result = GetItemValue(context, switchSetting) != 0 && check != 0 && check != 2 && check != 3 ? 1 : 0;
  std::memcpy(GetContextDevmode(context), copy, DevmodeSize());
  FreeMem(copy);
  return result;
}
