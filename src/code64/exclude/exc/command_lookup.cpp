// Command rows by name and by setting, the carrier table and the description items that
// rows with description values read.
#include <atomic>
#include <cstring>

#include "description/desc_image.h"
#include "exc/command_engine.h"
#include "foundation/context_records.h"
#include "settings/values/command_values.h"
#include "tables/pjl_tables.h"

namespace {
// Relaxed order publishes the pointer alone, not the rows behind it: a table must be complete
// before it is set and must outlive its use, since only its address is kept.
std::atomic<const TableVector<PjlCommandRow>*> gTableOverride{nullptr};

bool HasOwnValueList(const PjlCommandRow* row) {
  return row->valueType == kPjlPickOne || row->valueType == kPjlBoolean;
}

// A nameless row answers to the command names of its value rows.
bool RowAnswersTo(const PjlCommandRow* row, const char* name) {
  // A row with a name is matched by that name alone; command names on its value rows are not
  // looked at.
  if (row->name) return std::strcmp(row->name, name) == 0;
  if (!HasOwnValueList(row)) return false;
  const PjlValueList* list = PjlValuesOf(row);
  for (DWORD i = 0; list && i < list->count; ++i) {
    const char* command = list->rows[i].commandName;
    if (command && std::strcmp(command, name) == 0) return true;
  }
  return false;
}
}  // namespace

const TableVector<PjlCommandRow>* GetExcCommandTable() {
  const TableVector<PjlCommandRow>* table = gTableOverride.load(std::memory_order_relaxed);
  return table ? table : GetPjlCommandTable();
}

void OverrideExcCommandTable(const TableVector<PjlCommandRow>* table) {
  gTableOverride.store(table, std::memory_order_relaxed);
}

const PjlValueList* PjlValuesOf(const PjlCommandRow* row) {
  if (!row || !HasOwnValueList(row)) return nullptr;
  return static_cast<const PjlValueList*>(row->values);
}

const PjlRangeHeader* PjlRangeOf(const PjlCommandRow* row) {
  if (!row || row->valueType != kPjlNumeric) return nullptr;
  return static_cast<const PjlRangeHeader*>(row->values);
}

const PjlCommandRow* FindPjlCommand(ExclusiveHandle* handle, const char* name, uint64_t mask) {
  // The table pointer is loaded once per search, so an override set meanwhile cannot mix the count
  // of one table with the rows of another.
  const TableVector<PjlCommandRow>* table = GetExcCommandTable();
  if (!name || !table) return nullptr;
  for (WORD i = 0; i < table->count; ++i) {
    const PjlCommandRow* row = &table->rows[i];
    if (!RowAnswersTo(row, name)) continue;
    // The first row of the name decides: the search does not go on to later rows.
    if (!(row->commandClass & mask)) return nullptr;
    // Only option-list rows are tested for their installed option; a row without such a chain
    // passes. With a null handle the chain is evaluated on a null context.
    if ((row->commandClass & kPjlOptionList) && row->installedOption &&
        !EvaluateOptionSupportChain(handle ? handle->context : nullptr, row->installedOption))
      return nullptr;
    return row;
  }
  return nullptr;
}

// As in the search by name, the first row of the setting decides, and a class outside mask ends
// the search with null. The installed-option chain is not evaluated here.
const PjlCommandRow* FindPjlCommandById(DWORD settingId, uint64_t mask, PrinterContext*) {
  const TableVector<PjlCommandRow>* table = GetExcCommandTable();
  if (!table || settingId == 0) return nullptr;
  for (WORD i = 0; i < table->count; ++i) {
    const PjlCommandRow* row = &table->rows[i];
    if (row->settingId != settingId) continue;
    return (row->commandClass & mask) ? row : nullptr;
  }
  return nullptr;
}

DWORD GetCarrierSetting(DWORD settingId) {
  const CommandSubstituteTable* table = GetCommandSubstituteTable();
  for (DWORD i = 0; table && i < table->count; ++i) {
    if (static_cast<DWORD>(table->rows[i].settingId) == settingId)
      return static_cast<DWORD>(table->rows[i].carrierSettingId);
  }
  return 0;
}

// Prefers the first item with the sub-key and a command pair, then the last item with the sub-key,
// then the first item of the setting. If a setting has items with sub-keys 1, 2 and 2, none with a
// pair, sub-key 2 gives the third and sub-key 9 gives the first.
const DescItem* FindDescItemBySubKey(PrinterContext* context, DWORD settingId, int subKey) {
  if (!context || !context->descImage || settingId == 0) return nullptr;
  auto* image = static_cast<const DescImage*>(context->descImage);
  const DescItem* lastWithKey = nullptr;
  const DescItem* firstOfSetting = nullptr;
  for (const DescItem* at = ImgFirstItem(image); at;) {
    // The walk works on a copy of each item, but what is returned is the address in the image, so
    // callers have to read it through ImgRead again.
    DescItem item = ImgRead(at);
    if (item.settingId == settingId) {
      if (!firstOfSetting) firstOfSetting = at;
      if (item.subKey == subKey) {
        if (item.commandPair) return at;
        lastWithKey = at;
      }
    }
    at = item.next;
  }
  return lastWithKey ? lastWithKey : firstOfSetting;
}
