// The handle's records: which settings the base and its updates gave a value, and that value.
#include "exc/command_engine.h"
#include "exc/finishing_rows.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "tables/pjl_tables.h"

namespace {
// Ids start at 1 and sit at index id - 1, so id 0 has to be refused or the subtraction would wrap.
// A null handle or array also counts as out of range, which spares the callers their own tests.
bool InRecordRange(const ExclusiveHandle* handle, DWORD settingId) {
  return handle && handle->recordFlags && handle->recordValues && settingId >= 1 &&
         settingId <= static_cast<DWORD>(kExcRecordCount);
}

bool IsTextItem(const OptionItem* item) {
  DWORD type = DescriptorType(item->descriptor);
  return type == kItemTypeAnsiText || type == kItemTypeWideText || type == kItemTypeAnsiTextAlt ||
         type == kItemTypeWideTextAlt;
}

// Text settings take their text from a command, never a number, so a record never writes one.
bool IsNumberSetting(PrinterContext* context, DWORD settingId) {
  // An id may be recordable and still lie above kExcLastRealSetting; such an id is kept in the
  // records alone and never reaches an option item.
  if (settingId < 1 || settingId > kExcLastRealSetting) return false;
  OptionItem* item = FindItemById(context, static_cast<WORD>(settingId));
  return item && !IsTextItem(item);
}
}  // namespace

bool IsRecorded(const ExclusiveHandle* handle, DWORD settingId) {
  return InRecordRange(handle, settingId) && handle->recordFlags[settingId - 1] != 0;
}

int32_t RecordedValue(const ExclusiveHandle* handle, DWORD settingId) {
  // Gives 0 both for an unrecorded setting and for one recorded as 0; only IsRecorded tells them
  // apart.
  return IsRecorded(handle, settingId) ? handle->recordValues[settingId - 1] : 0;
}

int RecordSetting(ExclusiveHandle* handle, DWORD settingId, int32_t value) {
  if (!InRecordRange(handle, settingId)) return -1;
  handle->recordFlags[settingId - 1] = 1;
  handle->recordValues[settingId - 1] = value;
  return 0;
}

int IsRecordedDifferent(const ExclusiveHandle* handle, DWORD settingId, int32_t value) {
  // Unrecorded counts as different, so a first value of 0 still passes the early return in
  // SetRecordedSetting.
  if (!IsRecorded(handle, settingId)) return 1;
  return handle->recordValues[settingId - 1] != value ? 1 : 0;
}

int32_t RecordableValue(PrinterContext* context, DWORD settingId) {
  // The cast to WORD would turn 0x10005 into setting 5, so larger ids are turned away first.
  if (settingId == 0 || settingId > 0xFFFF) return 0;
  OptionItem* item = nullptr;
  INT_PTR value = GetItemValue(context, static_cast<WORD>(settingId), &item);
  if (!item || IsTextItem(item)) return 0;
  return static_cast<int32_t>(value);
}

void RunSettingTransacts(PrinterContext* context, DWORD settingId) {
  const DescItem* item = FindDescItemBySubKey(context, settingId, 0);
  if (item) ApplyTransactRules(item, context);
}

void SetRecordedSetting(ExclusiveHandle* handle, DWORD settingId, int32_t value, int live) {
  if (!handle) return;
  // A live change to the value already recorded stops here, before any rules run.
  if (live && !IsRecordedDifferent(handle, settingId, value)) return;
  RecordSetting(handle, settingId, value);
  bool real = IsNumberSetting(handle->context, settingId);
  // The order matters: the item takes the value first, the rules then work from it, and the
  // refresh last copies the items back into the records.
  if (real) SetItemValue(handle->context, static_cast<WORD>(settingId), value);
  if (!live) return;
  if (real) RunSettingTransacts(handle->context, settingId);
  RefreshRecordedValues(handle, 0);
}

int RefreshRecordedValues(ExclusiveHandle* handle, int withPunchKind) {
  if (!handle || !handle->recordFlags || !handle->recordValues) return -1;
  for (DWORD id = 1; id <= kExcLastRealSetting; ++id) {
    // Re-reads settings that are already recorded and marks no new ones.
    if (handle->recordFlags[id - 1]) handle->recordValues[id - 1] = RecordableValue(handle->context, id);
  }
  // The kinds are derived from the recorded types, so they follow after the loop has renewed
  // those.
  RefreshDuplexKind(handle);
  if (withPunchKind) RefreshPunchKind(handle);
  return 0;
}

int HasRequiredCommands(const ExclusiveHandle* handle) {
  const RequiredSettingList* required = GetRequiredCommandSettings();
  for (DWORD i = 0; required && i < required->count; ++i) {
    // The first missing setting decides the answer; without a list nothing is required and the
    // answer is 0.
    if (!IsRecorded(handle, required->settingIds[i])) return -1;
  }
  return 0;
}
