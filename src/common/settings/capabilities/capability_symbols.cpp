// The value symbols behind the capability lists: a value counts only when its symbol is
// marked as a value of its setting.
#include <algorithm>
#include <atomic>
#include <cstdint>

#include "settings/capabilities/capabilities.h"
#include "tables/model_tables.h"

namespace {

std::atomic<const ValueSymbol*> gExtraSymbols{nullptr};

constexpr uint16_t kSymbolRows = kValueSymbolCount1 + kValueSymbolCount2;

const ValueSymbol& SymbolAt(uint16_t row) {
  return row < kValueSymbolCount1 ? GetValueSymbolTable(1)->rows[row]
                                  : GetValueSymbolTable(2)->rows[row - kValueSymbolCount1];
}

uint32_t KeyOf(WORD settingId, WORD optionCode) {
  return static_cast<uint32_t>(settingId) << 16 | optionCode;
}
uint32_t KeyAt(uint16_t row) { return KeyOf(SymbolAt(row).settingId, SymbolAt(row).optionCode); }

// A capability call looks up every value of its lists, several times over, in a table of
// thousands of rows: an index of the rows sorted by setting and option code, ties in row
// order, finds the same first row that a walk of the table would. Built once, on first use,
// in static storage.
uint16_t BuildOrder(uint16_t* order) {
  for (uint16_t i = 0; i < kSymbolRows; ++i) order[i] = i;
  std::sort(order, order + kSymbolRows,
            [](uint16_t a, uint16_t b) { return KeyAt(a) != KeyAt(b) ? KeyAt(a) < KeyAt(b) : a < b; });
  return kSymbolRows;
}

const ValueSymbol* FindModelSymbol(WORD settingId, WORD optionCode) {
  static uint16_t order[kSymbolRows];
  static const uint16_t count = BuildOrder(order);
  uint32_t key = KeyOf(settingId, optionCode);
  const uint16_t* found =
      std::lower_bound(order, order + count, key, [](uint16_t row, uint32_t k) { return KeyAt(row) < k; });
  return found != order + count && KeyAt(*found) == key ? &SymbolAt(*found) : nullptr;
}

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
  if (!symbol) symbol = FindModelSymbol(settingId, optionCode);
  return symbol && symbol->valueFlag ? symbol : nullptr;
}
