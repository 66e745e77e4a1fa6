// The handlers of the single-value items: the value at byte 4 is the stored value of the
// item's setting.
#include "drv/api_frame.h"
#include "foundation/context_image.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "foundation/registry_values.h"
#include "kolt/koltdrv.h"
#include "persistence/device_store.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "settings/values/value_checks.h"
#include "status/item_fields.h"
#include "status/item_handlers.h"
#include "status/single_value_items.h"
#include "status/status_dispatch.h"
#include "status/status_support.h"
#include "tables/setting_ids.h"
#include "winsub/unaligned.h"

namespace {

// The condition of both directions: a capability or an API function switch.
bool Usable(PrinterContext* context, const SingleValueItem* row) {
  // Conditions that restrict a set alone, the companion tool and the margin rule, fall to the
  // default here, so a get of those items passes; SetConditionHolds tests them.
  switch (row->condition) {
    case kSingleCapability:
    case kSingleCapabilityAndColorMatching:
      return IsCapabilityAvailable(context, row->conditionArgument) != 0;
    case kSingleApiFunction:
      return apiFunc1Any(context, row->conditionArgument) != 0;
    default:
      return true;
  }
}

// A capability or function this printer lacks is the same cause as a setting its model does not
// offer, so the application hears the same code for both in either direction.
bool UsableOrSaySo(PrinterContext* context, const SingleValueItem* row) {
  if (Usable(context, row)) return true;
  setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_UNSUPPORTED);
  return false;
}

// The second gate, which a set passes after UsableOrSaySo. A get skips it, so item 266 can be read
// while colour matching is off but not set. A refusal here records no error code of its own.
bool SetConditionHolds(PrinterContext* context, const SingleValueItem* row) {
  switch (row->condition) {
    case kSingleCapabilityAndColorMatching:
      return GetItemValue(context, kSetting_rdmColorMatching) != 0;
    case kSingleCompanionTool:
      return IsCompanionToolInstalled(static_cast<int>(row->conditionArgument), context) != 0;
    case kSingleMarginRule:
      return MarginRuleHolds(context);
    default:
      return true;
  }
}

bool ValueAccepted(PrinterContext* context, const SingleValueItem* row, DWORD value) {
  if (row->condition == kSingleApiFunction) return value == 0 || value == 1;
  return IsValueAccepted(context, row->setting, value);
}

}  // namespace

// Every refusal comes before the first write, so a rejected value leaves the setting, dmFields and
// the INI as they were.
int SetSingleValueItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  const SingleValueItem* row = FindSingleValueItem(id);
  if (!row || !UsableOrSaySo(context, row) || !SetConditionHolds(context, row)) return -1;
  DWORD value = winsub::LoadU32(data + 4);
  if (!ValueAccepted(context, row, value)) return -1;
  // This waits until the value is accepted, so a refused overlap value does not switch the margin
  // function on.
  if (row->condition == kSingleMarginRule) SetItemValue(context, kSetting_rdmFuncSelectMargin, 1);
  // Filled by SetItemValue with the item of the setting, which both INI branches below need.
  OptionItem* item = nullptr;
  SetItemValue(context, row->setting, value, &item);
  // The bit is added to those already set, so other public fields stay marked. Setting copies
  // through item 9 adds DM_COPIES; a context without a DEVMODE skips the step.
  if (row->dmFieldsBit) {
    if (BYTE* devmode = GetContextDevmode(context))
      SetDevmodeFields(devmode, DevmodeFields(devmode) | row->dmFieldsBit);
  }
  if (row->store == kSingleStoreAction) writeItemAsAction(context, item, UserIniPath(context));
  if (row->store == kSingleStoreUserIni)
    WriteItemToStore(context->printerHandle, context, item, UserIniPath(context));
  return 1;
}

// Compares with what the setting holds now, so a value that a rule replaced after the set gives
// -1. No condition is tested again. The cast makes a stored -1 equal to 0xFFFFFFFF in the caller's
// structure.
int VerifySingleValueItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  const SingleValueItem* row = FindSingleValueItem(id);
  if (!row) return -1;
  return static_cast<DWORD>(GetItemValue(context, row->setting)) == winsub::LoadU32(data + 4) ? 1 : -1;
}

int GetSingleValueItem(PrinterContext* context, DWORD id, BYTE* out, DWORD) {
  const SingleValueItem* row = FindSingleValueItem(id);
  if (!row || !UsableOrSaySo(context, row)) return -1;
  // The size query comes after the usability test, so an unsupported item fails here too instead
  // of reporting a size.
  if (!out) return kSimpleItemBytes;
  OptionItem* item = FindItemById(context, row->setting);
  // The INI is read into the item before GetItemValue below; in the other order the caller would
  // get the value from before the refresh.
  if (row->store == kSingleStoreUserIni && item)
    ReadItemFromIni(context, item, UserIniPath(context), nullptr, nullptr);
  winsub::StoreU32(out + 4, static_cast<DWORD>(GetItemValue(context, row->setting)));
  return kSimpleItemBytes;
}
