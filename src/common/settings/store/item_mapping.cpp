// Mapping between stored values and option codes through an item's value lists and the
// model's remap table.
#include <atomic>

#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "settings/services/setting_services.h"
#include "settings/store/item_cache.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {
constexpr WORD kNoOption = 0xFFFF;

std::atomic<const ValueRemapRow*> gRemapOverride{nullptr};

// The override is looked up on each call, so a table set through OverrideValueRemapTable takes
// effect at once and a null one brings the model's table back.
const ValueRemapRow* RemapTable() {
  const ValueRemapRow* rows = gRemapOverride.load(std::memory_order_relaxed);
  return rows ? rows : GetValueRemapTable();
}

bool IsEndRow(const ValueRemapRow& row) {
  return row.listedCode == 0 && row.replacementCode == 0 && row.conditionSetting == 0;
}

const OptionValueEntry* FirstList(const OptionItem* item) {
  return item && item->side ? item->side->valueList : nullptr;
}

// The settings whose value lists carry a landscape list behind the first list's end entry.
// Nothing in a list tells whether another follows its end entry: a setting of one list reads
// its only list in either orientation.
const WORD kSettingsWithLandscapeList[] = {kSetting_rdmNUPType, kSetting_rdmDuplexType};

bool HasLandscapeList(const OptionItem* item) {
  for (WORD settingId : kSettingsWithLandscapeList)
    if (item->id == settingId) return true;
  return false;
}

// With the codes 3, 5, 0, 3, 5, 0 the walk stops at index 2 and the landscape list starts at index
// 3.
const OptionValueEntry* SecondList(const OptionItem* item, const OptionValueEntry* list) {
  if (!HasLandscapeList(item)) return list;
  while (list->optionCode != 0) ++list;
  return list + 1;
}

const OptionValueEntry* ChooseList(PrinterContext* context, const OptionItem* item) {
  const OptionValueEntry* list = FirstList(item);
  if (!list) return nullptr;
  switch (item->id) {
    case kSetting_rdmNUPType:
    case kSetting_rdmDuplexType:
      // N-up and duplex go by the stored orientation alone, where 2 is landscape; the answer of
      // GetPrintPaperOrient depends on these two settings themselves.
      return GetCachedItemValue(context, kCachedOrientation) == 2 ? SecondList(item, list) : list;
    case kSetting_rdmPunchType:
    case kSetting_rdmStapleType:
      return GetPrintPaperOrient(context) ? SecondList(item, list) : list;
    default:
      return list;
  }
}

bool RemapApplies(const OptionItem* item) {
  // A table whose first row is the end row switches remapping off for all items.
  return !IsEndRow(RemapTable()[0]) && IsRemappedItem(static_cast<WORD>(item->id));
}

bool UsesTrayLockCondition(PrinterContext* context, WORD settingId) {
  bool trayItem = settingId == kSetting_dmDefaultSource || settingId == kSetting_wdmFreeSizeTray ||
                  settingId == kSetting_rdmPaperFreeSizeTray || settingId == kSetting_rdmPrintFreeSizeTray;
  return trayItem && IsTrayLocked(context);
}

// Rows are tried in order, and the first one with this code and a condition setting that is not 0
// wins. A row with listed code 4, replacement 9 and condition setting 120 sends 4 out as 9 while
// setting 120 is on, and leaves it 4 otherwise.
INT_PTR RemapOut(PrinterContext* context, const OptionItem* item, WORD code) {
  if (!RemapApplies(item)) return code;
  bool trayLock = UsesTrayLockCondition(context, static_cast<WORD>(item->id));
  for (const ValueRemapRow* row = RemapTable(); !IsEndRow(*row); ++row) {
    if (row->listedCode != code || row->conditionSetting == 0) continue;
    WORD condition =
        trayLock ? static_cast<WORD>(kSetting_rdmLockInfoLockSmallPaperTray) : row->conditionSetting;
    if (GetItemValue(context, condition) != 0) return row->replacementCode;
  }
  return code;
}
}  // namespace

void OverrideValueRemapTable(const ValueRemapRow* rows) {
  gRemapOverride.store(rows, std::memory_order_relaxed);
}

// A stored value without an entry, or an item without a list, comes back unchanged.
INT_PTR MapValueOut(PrinterContext* context, OptionItem* item, INT_PTR value) {
  const OptionValueEntry* list = ChooseList(context, item);
  if (!list) return value;
  for (; list->optionCode != 0; ++list) {
    // Only the low 32 bits are compared, so a signed field holding -1 matches an entry of
    // 0xFFFFFFFF. An entry with kNoOption has no code to give out and the search goes on.
    if (list->storedValue == static_cast<DWORD>(value) && list->optionCode != kNoOption)
      return RemapOut(context, item, list->optionCode);
  }
  return value;
}

INT_PTR MapValueIn(PrinterContext* context, OptionItem* item, INT_PTR value) {
  const OptionValueEntry* list = ChooseList(context, item);
  if (!list) return value;
  // The replacement code has to be undone first, because the value list knows only listed codes.
  // The first row with the code is taken without asking its condition.
  if (RemapApplies(item)) {
    for (const ValueRemapRow* row = RemapTable(); !IsEndRow(*row); ++row) {
      if (row->replacementCode == static_cast<WORD>(value)) {
        value = row->listedCode;
        break;
      }
    }
  }
  // Code 0 ends the list, so an incoming 0 matches no entry and is returned as it is.
  for (; list->optionCode != 0; ++list)
    if (list->optionCode == static_cast<WORD>(value)) return list->storedValue;
  return value;
}

// The value is a stored one, not an option code. An item without a list answers 0.
int IsValueInItemList(PrinterContext* context, OptionItem* item, INT_PTR value) {
  const OptionValueEntry* list = ChooseList(context, item);
  if (!list) return 0;
  for (; list->optionCode != 0; ++list)
    if (list->storedValue == static_cast<DWORD>(value) && list->optionCode != kNoOption) return 1;
  return 0;
}
