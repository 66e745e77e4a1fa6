// Applying one command to the handle: its implied settings, then its value through the
// description item or the row's own value list, recorded and written into the settings.
#include <cstring>

#include "exc/command_engine.h"
#include "exc/finishing_rows.h"
#include "exc/value_text.h"
#include "settings/item_store.h"
#include "settings/values/command_values.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"

namespace {
// Both types take their value from the row's own list; numeric rows are parsed through a range
// instead.
bool IsChoiceType(uint64_t type) { return type == kPjlPickOne || type == kPjlBoolean; }

void SetImplied(ExclusiveHandle* handle, const PjlConditionChain* pairs, int live) {
  for (const PjlConditionChain* pair = pairs; pair; pair = pair->next)
    SetRecordedSetting(handle, pair->settingId, pair->value, live);
}

// True when an implied setting below the kinds' records is recorded with another value.
bool ImpliedConflict(const ExclusiveHandle* handle, const PjlConditionChain* pairs) {
  for (const PjlConditionChain* pair = pairs; pair; pair = pair->next) {
    if (pair->settingId < kExcDuplexKindRecord && IsRecorded(handle, pair->settingId) &&
        RecordedValue(handle, pair->settingId) != pair->value)
      return true;
  }
  return false;
}

// A row with its own name covers all its values. A row without one leaves the name to each value,
// and then a missing name on either side is no match.
bool MatchesCommand(const PjlCommandRow* row, const PjlValueRow* value, const char* name) {
  if (row->name) return true;
  return value->commandName && name && std::strcmp(value->commandName, name) == 0;
}

// The text is converted through the description item and set, and then the setting is read back.
// What gets recorded is the value the context now holds, not the one parsed from the text.
int ApplyDescCommand(ExclusiveHandle* handle, const PjlCommandRow* row, const char* text, int live) {
  auto id = static_cast<DWORD>(row->settingId);
  const DescItem* item = FindDescItemBySubKey(handle->context, id, static_cast<int>(row->subKey));
  if (!item) return kApplyPlain;
  INT_PTR value = DescTextToValue(handle->context, item, id, row->valueType, text);
  // The setter takes a 16-bit id, so a larger id is only recorded: 0x10005 would otherwise be set
  // as 5. String rows are not set here either.
  if (row->valueType != kPjlString && id <= 0xFFFF)
    SetMappedValue(handle->context, static_cast<WORD>(id), value);
  int32_t current = RecordableValue(handle->context, id);
  // The comparison has to come before RecordSetting, after which the record would equal the
  // current value and the rules would not run.
  if (live && IsRecordedDifferent(handle, id, current)) RunSettingTransacts(handle->context, id);
  RecordSetting(handle, id, current);
  return kApplyPlain;
}
}  // namespace

// The row's implied settings go first, then those of the chosen value, then the value itself. Only
// ApplyFinishingValue can return something other than kApplyPlain.
int ApplyPjlCommand(ExclusiveHandle* handle, const PjlCommandRow* row, const char* name, const char* text,
                    int live) {
  if (!handle || !row) return kApplyPlain;
  SetImplied(handle, row->implied, live);
  if (row->flags & kPjlDescItem) return ApplyDescCommand(handle, row, text, live);
  auto id = static_cast<DWORD>(row->settingId);
  if (id == 0) return kApplyPlain;
  if (IsChoiceType(row->valueType)) {
    const PjlValueRow* chosen = SelectValueRowByText(handle->context, row, name, text);
    // Text that matches no value ends the command, but the row's implied settings stay applied.
    if (!chosen) return kApplyPlain;
    SetImplied(handle, chosen->implied, live);
    // A fallback row has no value of its own to set, so the setting's present value is recorded.
    if (chosen->flags & kPjlValueFallback) {
      RecordSetting(handle, id, RecordableValue(handle->context, id));
      return kApplyPlain;
    }
    return ApplyFinishingValue(handle, row, chosen, live);
  }
  if (row->valueType == kPjlNumeric)
    SetRecordedSetting(handle, id, RangeTextToValue(PjlRangeOf(row), text), live);
  return kApplyPlain;
}

// Takes the first matching row whose condition chain holds. If none holds, the first match is used
// anyway, so an unmet condition does not lose the command: with two rows for one keyword, the
// second wins only when it holds and the first does not.
const PjlValueRow* SelectValueRowByText(PrinterContext* context, const PjlCommandRow* row, const char* name,
                                        const char* text) {
  const PjlValueList* list = PjlValuesOf(row);
  if (!list || !text) return nullptr;
  const PjlValueRow* first = nullptr;
  for (DWORD i = 0; i < list->count; ++i) {
    const PjlValueRow* candidate = &list->rows[i];
    if (!candidate->keyword || std::strcmp(candidate->keyword, text) != 0) continue;
    if (!MatchesCommand(row, candidate, name) || !IsPjlValueOffered(context, row, candidate)) continue;
    if (EvaluateConditionChain(context, candidate->available)) return candidate;
    if (!first) first = candidate;
  }
  return first;
}

bool IsPjlValueOffered(PrinterContext* context, const PjlCommandRow* row, const PjlValueRow* value) {
  if (!context || !row || !value || (value->flags & kPjlValueFallback)) return true;
  // The media list names media the model has none of (and lacked three it has): its words
  // are held to the model's media. The other lists keep the command vocabulary's values.
  if (row->settingId != kSetting_rdmMediaType) return true;
  return IsValueAllowed(kSetting_rdmMediaType, static_cast<DWORD>(value->value), context) == kSetAccepted;
}

// The first acceptable row in table order wins. A fallback row fits any number, so it has to stand
// behind the exact values it should not hide. A conflict in the row's own implied settings rules
// out the whole list, and without a handle no conflicts are tested.
const PjlValueRow* PickValueRowByValue(const ExclusiveHandle* handle, const PjlCommandRow* row,
                                       int64_t value) {
  const PjlValueList* list = PjlValuesOf(row);
  if (!list) return nullptr;
  if (handle && ImpliedConflict(handle, row->implied)) return nullptr;
  for (DWORD i = 0; i < list->count; ++i) {
    const PjlValueRow* candidate = &list->rows[i];
    if (candidate->value != value && !(candidate->flags & kPjlValueFallback)) continue;
    if (handle && ImpliedConflict(handle, candidate->implied)) continue;
    return candidate;
  }
  return nullptr;
}

// Returns the size needed with the terminator, even when nothing is copied, so a first call with a
// null out can measure: the word ON gives 3. The result 0 means there is no row or no word.
int SelectValueRowByValue(const ExclusiveHandle* handle, const PjlCommandRow* row, int64_t value,
                          int wantName, int capacity, char* out) {
  const PjlValueRow* chosen = PickValueRowByValue(handle, row, value);
  const char* word = !chosen ? nullptr : wantName ? chosen->commandName : chosen->keyword;
  if (!word) return 0;
  size_t size = std::strlen(word) + 1;
  // The word is copied whole or not at all. The sign test comes before the cast, which would turn
  // a capacity of -1 into a huge size.
  if (out && capacity >= 0 && size <= static_cast<size_t>(capacity)) std::memcpy(out, word, size);
  return static_cast<int>(size);
}
