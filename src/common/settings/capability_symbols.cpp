// The value symbols behind the capability lists: a value counts only when its symbol is
// marked as a value of its setting.
#include <atomic>

#include "settings/capabilities.h"
#include "tables/model_tables.h"

namespace {
std::atomic<const ValueSymbol*> gExtraSymbols{nullptr};
}  // namespace

void OverrideCapabilitySymbols(const ValueSymbol* rows) {
  gExtraSymbols.store(rows, std::memory_order_relaxed);
}

const ValueSymbol* FindCapabilityValueSymbol(WORD settingId, WORD optionCode) {
  const ValueSymbol* symbol = nullptr;
  for (const ValueSymbol* row = gExtraSymbols.load(std::memory_order_relaxed); row && row->settingId; ++row) {
    if (row->settingId == settingId && row->optionCode == optionCode) {
      symbol = row;
      break;
    }
  }
  if (!symbol) symbol = FindOptionValue(settingId, optionCode);
  return symbol && symbol->valueFlag ? symbol : nullptr;
}
