// Watermark selection (17): a stored stamp, or the API's own stamp in slot 256.
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "status/item_fields.h"
#include "status/item_handlers.h"
#include "status/status_items.h"
#include "tables/setting_ids.h"

namespace {}  // namespace

// The number is validated before either setting is written, so an unknown stamp changes nothing.
// Switching off leaves the selected number in place.
int SetWatermarkItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  DWORD on = ItemU32(data, kFunctionSwitchAt);
  if (on == 0) {
    SetItemValue(context, kSetting_rdmFuncSelectWaterMark, 0);
    return 1;
  }
  DWORD number = ItemU32(data, 4);
  bool known = number == kScratchStamp ? hasSavedStampSlot256(context) != 0
                                       : CapabilityListHolds(context, kCapability_StampNumbers, number) != 0;
  if (!known) return -1;
  // Callers count stamps from 1 and the setting from 0: number 3 is stored as 2. The API's own
  // stamp keeps 256 in both.
  SetItemValue(context, kSetting_rdmWmID, number == kScratchStamp ? kScratchStamp : number - 1);
  SetItemValue(context, kSetting_rdmFuncSelectWaterMark, on);
  return 1;
}

// Reverses the numbering of the set: a stored 2 is reported as 3, and 256 stays 256. The number is
// filled in even while the watermark is switched off.
int GetWatermarkItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kSimpleItemBytes;
  auto id = static_cast<DWORD>(GetItemValue(context, kSetting_rdmWmID));
  PutItemU32(out, 4, id == kScratchStamp ? kScratchStamp : id + 1);
  PutItemU32(out, kFunctionSwitchAt,
             static_cast<DWORD>(GetItemValue(context, kSetting_rdmFuncSelectWaterMark)));
  return kSimpleItemBytes;
}
