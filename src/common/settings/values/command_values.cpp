/*
 * Works out which values a printer command can take under the current settings. A query finds the
 * command's row by setting id, takes its value list and passes the candidates through
 * IsCommandValueUsable, which walks a condition chain or tries the value out, then asks the N-up
 * lock. A trial writes to the context's own settings image and puts its DEVMODE part back, so that
 * image changes while a query runs. List queries are made for two calls: one learns the size, the
 * next fills the caller's buffer.
 */
#include "settings/values/command_values.h"

#include <cstring>

#include "bus/module_bus.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "settings/derived_settings.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/locks/lock_overrides.h"
#include "settings/locks/setting_locks.h"
#include "tables/pjl_tables.h"
#include "tables/setting_ids.h"

namespace {
// Device item ranges of the installed options and the model-support settings they stand for,
// 32 ids each.
struct OptionSupportRange {
  WORD firstDeviceItem;
  WORD firstSetting;
};
static const OptionSupportRange kOptionSupportRanges[] = {
    {kSetting_rdmSourceOptionTypeDuplex, kSetting_rdmInOptionSupportDuplex},
    {kSetting_rdmOutputOptionTypeSimple, kSetting_rdmOutOptionSupportSimple},
    {kSetting_rdmOutputOption2TypeFin3000NA2, kSetting_rdmOutOption2SupportFin3000NA2},
    {kSetting_rdmOutputOption3TypeFoldingUnit, kSetting_rdmOutOption3SupportFoldingUnit},
    {kSetting_rdmOutputOption4Type0, kSetting_rdmOutOption4Support0},
};
constexpr DWORD kOptionSupportRangeIds = 32;
// The last setting of the DEVMODE part of the image, the part a trial puts back.
constexpr uint64_t kLastRealSetting = kSetting_rdmBidiFunc;

// An id above 0xFFFF counts as not holding. Cut to a WORD, 0x10005 would read setting 5 instead.
int RowHolds(PrinterContext* context, DWORD settingId, int32_t value) {
  if (settingId > 0xFFFF) return 0;
  return GetItemValue(context, static_cast<WORD>(settingId)) == value ? 1 : 0;
}

// Walks the chain by its clauses; mapIds selects the model-support reading.
int EvaluateChain(PrinterContext* context, const PjlConditionChain* chain, bool mapIds) {
  // Take rows A, B, C, D with connectors 2, 0, 1, 0, read as ((A and B) or C) and D. A joins B; B
  // closes the first alternative and C the second, and C's connector 1 also ends the clause. If
  // neither alternative held, the answer is 0 before D is looked at; otherwise D is judged as a
  // clause of its own.
  int alternativeHolds = 1;
  bool alternativeSeen = false;  // a row of the alternative was evaluated
  int clauseHolds = 0;
  bool clauseSeen = false;
  for (const PjlConditionChain* row = chain; row; row = row->next) {
    DWORD settingId = mapIds ? OptionSupportSettingOf(row->settingId) : row->settingId;
    if (settingId) {
      alternativeSeen = true;
      if (!RowHolds(context, settingId, row->value)) alternativeHolds = 0;
    }
    bool last = row->next == nullptr;
    if ((row->connector & kChainJoinAnd) && !last) continue;
    // An alternative whose rows were all left out says nothing. Without this test its initial 1
    // would make the clause hold although no setting was compared.
    if (alternativeSeen) {
      clauseSeen = true;
      if (alternativeHolds) clauseHolds = 1;
    }
    alternativeHolds = 1;
    alternativeSeen = false;
    // The last row ends its clause whatever its connector, so a chain that stops on connector 0 or
    // on the join bit is still judged.
    if (row->connector == 0 && !last) continue;
    if (clauseSeen && !clauseHolds) return 0;
    clauseHolds = 0;
    clauseSeen = false;
  }
  return 1;
}

const PjlValueList* ValueListOf(const PjlCommandRow* row, DWORD* count) {
  // Numeric rows carry a range header there; the list accessor knows only the value lists and
  // answers 0 for anything else.
  *count = row ? CommandValueCount(row->values) : 0;
  return *count ? static_cast<const PjlValueList*>(row->values) : nullptr;
}

// The locked value of the command when a set lock fixes it and the command lists that value.
bool FindLockedValue(PrinterContext* context, const PjlCommandRow* row, const PjlValueList* list, DWORD count,
                     int32_t* locked) {
  const LockOverrideRow* overrides = GetLockOverrideTable();
  for (DWORD i = 0; i < GetLockOverrideCount(); ++i) {
    const LockOverrideRow& lock = overrides[i];
    if (lock.commandSetting == 0 || static_cast<uint64_t>(lock.commandSetting) != row->settingId) continue;
    // A lock that is not set does not end the search; a later row may lock the same command.
    if (!GetItemValue(context, static_cast<WORD>(lock.lockBitSetting))) continue;
    INT_PTR value = GetItemValue(context, static_cast<WORD>(lock.lockedValueSetting));
    for (DWORD v = 0; v < count; ++v) {
      if (list->rows[v].value == value) {
        *locked = static_cast<int32_t>(value);
        return true;
      }
    }
    // The first set lock decides. If the command does not list its value, later locks are not
    // tried and the caller checks the values one by one.
    return false;
  }
  return false;
}
// The setting takes its value only when the value row is not a fallback and the setting is
// one of the real settings.
bool TrialSetsOwnValue(const PjlCommandRow* row, const PjlValueRow* value) {
  return !(value->flags & kPjlValueFallback) && row->settingId <= kLastRealSetting;
}

void SetPairs(PrinterContext* context, const PjlConditionChain* pairs) {
  for (const PjlConditionChain* pair = pairs; pair; pair = pair->next)
    if (pair->settingId <= 0xFFFF) SetItemValue(context, static_cast<WORD>(pair->settingId), pair->value);
}

bool PairsKept(PrinterContext* context, const PjlConditionChain* pairs) {
  for (const PjlConditionChain* pair = pairs; pair; pair = pair->next)
    if (pair->settingId <= 0xFFFF && !RowHolds(context, pair->settingId, pair->value)) return false;
  return true;
}

// Sets the value and the linked pairs on the current settings, re-derives, and answers
// whether every one of them kept its value; the DEVMODE part of the image is put back after.
// The pairs are checked from the lists themselves, so no bound on their number applies.
int IsValueKeptOnTrial(PrinterContext* context, const PjlCommandRow* row, const PjlValueRow* value) {
  if (!context || !context->settingsImage) return 0;
  BYTE saved[kDevmodeBytes];
  std::memcpy(saved, context->settingsImage, kDevmodeBytes);
  bool ownValue = TrialSetsOwnValue(row, value);
  if (ownValue) SetItemValue(context, static_cast<WORD>(row->settingId), static_cast<INT_PTR>(value->value));
  // The value's pairs are set last and win over the row's. If the row implies 1 and the value
  // implies 2 for the same setting, it ends at 2, the row's pair fails the check and the trial
  // answers 0.
  SetPairs(context, row->implied);
  SetPairs(context, value->implied);
  ResyncDerivedSettings(context);
  // This has to be read before the image goes back, or the settings would show their old values.
  // With no own value and no pairs there is nothing to lose and the answer is 1.
  bool kept = (!ownValue || GetItemValue(context, static_cast<WORD>(row->settingId)) == value->value) &&
              PairsKept(context, row->implied) && PairsKept(context, value->implied);
  std::memcpy(context->settingsImage, saved, kDevmodeBytes);
  return kept ? 1 : 0;
}
}  // namespace

WORD OptionSupportSettingOf(DWORD deviceItemId) {
  for (const OptionSupportRange& range : kOptionSupportRanges) {
    // The range is half-open and the offset carries over: an id 31 past firstDeviceItem gives
    // firstSetting + 31, one 32 past it lies outside.
    if (deviceItemId >= range.firstDeviceItem &&
        deviceItemId < range.firstDeviceItem + kOptionSupportRangeIds)
      return static_cast<WORD>(range.firstSetting + (deviceItemId - range.firstDeviceItem));
  }
  return 0;
}

int EvaluateConditionChain(PrinterContext* context, const PjlConditionChain* chain) {
  return EvaluateChain(context, chain, false);
}

int EvaluateOptionSupportChain(PrinterContext* context, const PjlConditionChain* chain) {
  return EvaluateChain(context, chain, true);
}

const PjlCommandRow* FindCommandRow(PrinterContext* context, WORD settingId, uint64_t classBits) {
  const TableVector<PjlCommandRow>* table = GetPjlCommandTable();
  if (!table || settingId == 0) return nullptr;
  DWORD rows = table->count < PjlCommandCount ? table->count : PjlCommandCount;
  for (DWORD i = 0; i < rows; ++i) {
    const PjlCommandRow* row = &table->rows[i];
    if (row->settingId != settingId) continue;
    // The first row with the id settles the search: a wrong class or a failed option chain gives
    // null, even if a later row has the same setting.
    if (!(row->commandClass & classBits)) return nullptr;
    if ((row->commandClass & kPjlOptionList) && row->installedOption &&
        !EvaluateOptionSupportChain(context, row->installedOption))
      return nullptr;
    return row;
  }
  return nullptr;
}

int IsNupValueAllowedByLock(PrinterContext* context, const PjlCommandRow* row, const PjlValueRow* value) {
  if (!row || !value) return 0;
  if (!IsBuildFeatureOn(context, kBuildFeatureLocks, 0) || !IsAnySettingLocked(context) ||
      row->settingId != kSetting_rdmNUPType || !IsNupKindLocked(context))
    return 1;
  // From here on value 0 is refused. Unless IsNupKindAllLocked holds, a value with linked pairs
  // passes only when its first pair's value equals the lock's info setting; later pairs are not
  // looked at.
  if (value->value == 0) return 0;
  if (IsNupKindAllLocked(context) || !value->implied) return 1;
  return GetItemValue(context, kSetting_wdmLock003Info) == value->implied->value ? 1 : 0;
}

int IsCommandValueUsable(PrinterContext* context, const PjlCommandRow* row, const PjlValueRow* value) {
  if (!row || !value) return 0;
  // Trial rows ignore value->available, so a condition added there has an effect only on rows
  // without the flag.
  int usable = (row->flags & kPjlTrialSet) ? IsValueKeptOnTrial(context, row, value)
                                           : EvaluateConditionChain(context, value->available);
  return usable ? IsNupValueAllowedByLock(context, row, value) : 0;
}

int CollectValidCommandValues(PrinterContext* context, WORD settingId, int capacity, int32_t* values,
                              int* count, int filter) {
  if (count) *count = 0;
  DWORD total = 0;
  const PjlCommandRow* row = FindCommandRow(context, settingId, kPjlJobCommand);
  const PjlValueList* list = ValueListOf(row, &total);
  if (!list) return kCommandValuesFailed;
  // The scratch array has room for the whole list, since the number of usable values is known only
  // after the loop. The caller's array thus stays untouched when it is too small.
  auto* found = static_cast<int32_t*>(AllocMem(total * static_cast<DWORD>(sizeof(int32_t))));
  if (!found) return kCommandValuesFailed;
  DWORD number = 0;
  int32_t locked = 0;
  if (IsBuildFeatureOn(context, kBuildFeatureLocks, 0) &&
      FindLockedValue(context, row, list, total, &locked)) {
    // A locked value skips both the usability check and the filter.
    found[number++] = locked;
  } else {
    for (DWORD i = 0; i < total; ++i) {
      const PjlValueRow& candidate = list->rows[i];
      if (filter && (candidate.flags & kPjlValueFallback)) continue;
      if (IsCommandValueUsable(context, row, &candidate))
        found[number++] = static_cast<int32_t>(candidate.value);
    }
  }
  int answer = 0;
  if (number) {
    if (count) *count = static_cast<int>(number);
    // With three values found and capacity 2, count gets 3, nothing is copied and the answer is 1,
    // so the caller can allocate and ask again.
    if (values && capacity >= 0 && static_cast<DWORD>(capacity) >= number)
      std::memcpy(values, found, number * sizeof(int32_t));
    else
      answer = 1;
  }
  FreeMem(found);
  return answer;
}

int GetValidCommandValues(PrinterContext* context, WORD settingId, int capacity, int32_t* values,
                          int* count) {
  return CollectValidCommandValues(context, settingId, capacity, values, count, 0);
}

int GetValidCommandValueNames(PrinterContext* context, WORD settingId, int capacity, char* buffer,
                              int* needed) {
  if (needed) *needed = 0;
  DWORD total = 0;
  const PjlCommandRow* row = FindCommandRow(context, settingId, kPjlJobCommand | kPjlOptionList);
  const PjlValueList* list = ValueListOf(row, &total);
  if (!list) return kCommandValuesFailed;
  DWORD sum = 0;
  for (DWORD i = 0; i < total; ++i) {
    const PjlValueRow& candidate = list->rows[i];
    if (candidate.keyword && IsCommandValueUsable(context, row, &candidate))
      sum += static_cast<DWORD>(std::strlen(candidate.keyword)) + 1;
  }
  if (!sum) return 0;
  // Keywords ON and OFF take 3 + 4 bytes and the closing terminator one more, so needed is 8.
  if (needed) *needed = static_cast<int>(sum + 1);
  if (!buffer || capacity < 0 || static_cast<DWORD>(capacity) < sum + 1) return 1;
  char* out = buffer;
  for (DWORD i = 0; i < total; ++i) {
    const PjlValueRow& candidate = list->rows[i];
    // This test must pick the same rows as the counting loop: capacity was compared with that sum
    // once and is not checked for each copy.
    if (!candidate.keyword || !IsCommandValueUsable(context, row, &candidate)) continue;
    size_t bytes = std::strlen(candidate.keyword) + 1;
    std::memcpy(out, candidate.keyword, bytes);
    out += bytes;
  }
  *out = '\0';
  return 0;
}

int HasSortChoice(PrinterContext* context) {
  int count = 0;
  // Without a buffer, 1 is the answer that means values exist; 0 means none and 255 failure, and
  // both count as no choice.
  if (GetValidCommandValues(context, kSetting_rdmSortType, 0, nullptr, &count) != 1 || count <= 0) return 0;
  auto* values =
      static_cast<int32_t*>(AllocMem(static_cast<DWORD>(count) * static_cast<DWORD>(sizeof(int32_t))));
  if (!values) return 0;
  int answer = 0;
  // The list {0} gives 0, while {2} or {0, 1} gives 1.
  if (GetValidCommandValues(context, kSetting_rdmSortType, count, values, &count) == 0)
    answer = (count == 1 && values[0] == 0) ? 0 : 1;
  FreeMem(values);
  return answer;
}
