// Accessors and lookups of the model's static tables.
#include "tables/model_tables.h"

#include <algorithm>
#include <cstring>

static constinit const TableVector<OptionItemRow> kOptionItemTable = {kOptionItemCount, kOptionItemRows};
static constinit const TableVector<RpdNameRow> kRpdNameTable = {kRpdNameCount, kRpdNameRows};
static constinit const TableVector<ValueSymbol> kValueSymbolTable1 = {kValueSymbolCount1, kValueSymbolRows1};
static constinit const TableVector<ValueSymbol> kValueSymbolTable2 = {kValueSymbolCount2, kValueSymbolRows2};
static constinit const TableVector<MessageRow> kMessageTable = {kMessageCount, kMessageRows};

const TableVector<OptionItemRow>* GetOptionItemTable() { return &kOptionItemTable; }
const TableVector<RpdNameRow>* GetRpdNameTable() { return &kRpdNameTable; }
const TableVector<MessageRow>* GetMessageTable() { return &kMessageTable; }

const TableVector<ValueSymbol>* GetValueSymbolTable(int part) {
  if (part == 1) return &kValueSymbolTable1;
  if (part == 2) return &kValueSymbolTable2;
  return nullptr;
}

static bool SameName(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// Names are looked up for nearly every statement of a description, so the two named tables
// keep an index of their rows sorted by name, ties in row order: a binary search then
// finds the same first row a walk would. Each index is built once, on first use, in static
// storage (no heap, no global constructor).
static const char* RpdNameAt(uint16_t i) { return kRpdNameRows[i].name; }
static const ValueSymbol& SymbolAt(uint16_t i) {
  return i < kValueSymbolCount1 ? kValueSymbolRows1[i] : kValueSymbolRows2[i - kValueSymbolCount1];
}
static const char* SymbolNameAt(uint16_t i) { return SymbolAt(i).name; }

// Fills order with the rows that have a name, sorted; answers how many.
static uint16_t BuildNameOrder(uint16_t* order, uint16_t rows, const char* (*nameAt)(uint16_t)) {
  uint16_t count = 0;
  for (uint16_t i = 0; i < rows; ++i) {
    if (nameAt(i)) order[count++] = i;
  }
  std::sort(order, order + count, [nameAt](uint16_t a, uint16_t b) {
    int c = std::strcmp(nameAt(a), nameAt(b));
    return c != 0 ? c < 0 : a < b;
  });
  return count;
}

// The first row (in row order) with that name, or -1.
static int SearchNameOrder(const uint16_t* order, uint16_t count, const char* (*nameAt)(uint16_t),
                           const char* name) {
  const uint16_t* found =
      std::lower_bound(order, order + count, name,
                       [nameAt](uint16_t row, const char* key) { return std::strcmp(nameAt(row), key) < 0; });
  return found != order + count && std::strcmp(nameAt(*found), name) == 0 ? *found : -1;
}

const RpdNameRow* FindRpdName(const char* name) {
  if (name == nullptr) return nullptr;
  static uint16_t order[kRpdNameCount];
  static const uint16_t count = BuildNameOrder(order, kRpdNameCount, RpdNameAt);
  int row = SearchNameOrder(order, count, RpdNameAt, name);
  return row < 0 ? nullptr : &kRpdNameRows[row];
}

const RpdNameRow* FindRpdNameByKey(WORD key) {
  const TableVector<RpdNameRow>* t = GetRpdNameTable();
  for (WORD i = 0; i < t->count; ++i) {
    if (t->rows[i].key == key) return &t->rows[i];
  }
  return nullptr;
}

const ValueSymbol* FindOptionValue(WORD settingId, WORD optionCode) {
  for (int part = 1; part <= 2; ++part) {
    const TableVector<ValueSymbol>* t = GetValueSymbolTable(part);
    for (WORD i = 0; i < t->count; ++i) {
      const ValueSymbol& s = t->rows[i];
      if (s.settingId == settingId && s.optionCode == optionCode) return &s;
    }
  }
  return nullptr;
}

const ValueSymbol* FindOptionValueByName(const char* name) {
  if (name == nullptr) return nullptr;
  static uint16_t order[kValueSymbolCount1 + kValueSymbolCount2];
  static const uint16_t count = BuildNameOrder(order, kValueSymbolCount1 + kValueSymbolCount2, SymbolNameAt);
  int row = SearchNameOrder(order, count, SymbolNameAt, name);
  return row < 0 ? nullptr : &SymbolAt(static_cast<uint16_t>(row));
}

const MessageRow* FindMessage(WORD messageId) {
  const TableVector<MessageRow>* t = GetMessageTable();
  for (WORD i = 0; i < t->count; ++i) {
    if (t->rows[i].messageId == messageId) return &t->rows[i];
  }
  return nullptr;
}

const MessageRow* FindMessageByName(const char* name) {
  if (name == nullptr) return nullptr;
  const TableVector<MessageRow>* t = GetMessageTable();
  for (WORD i = 0; i < t->count; ++i) {
    if (SameName(t->rows[i].name, name)) return &t->rows[i];
  }
  return nullptr;
}
