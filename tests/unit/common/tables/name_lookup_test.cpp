// The name lookups search a sorted index; they must answer exactly what a walk of the
// table in row order answers: the first row with the name, or none.
#include <gtest/gtest.h>

#include <cstring>

#include "tables/model_tables.h"

namespace {

template <class Row>
const Row* FirstByWalk(const TableVector<Row>* table, const char* name) {
  for (WORD i = 0; i < table->count; ++i) {
    if (table->rows[i].name && std::strcmp(table->rows[i].name, name) == 0) return &table->rows[i];
  }
  return nullptr;
}

const ValueSymbol* FirstSymbolByWalk(const char* name) {
  const ValueSymbol* row = FirstByWalk(GetValueSymbolTable(1), name);
  return row ? row : FirstByWalk(GetValueSymbolTable(2), name);
}

TEST(NameLookup, EveryNameFindsItsFirstRow) {
  const TableVector<RpdNameRow>* names = GetRpdNameTable();
  for (WORD i = 0; i < names->count; ++i) {
    ASSERT_EQ(FindRpdName(names->rows[i].name), FirstByWalk(names, names->rows[i].name))
        << names->rows[i].name;
  }
  int repeated = 0;
  for (int part = 1; part <= 2; ++part) {
    const TableVector<ValueSymbol>* symbols = GetValueSymbolTable(part);
    for (WORD i = 0; i < symbols->count; ++i) {
      const char* name = symbols->rows[i].name;
      const ValueSymbol* first = FirstSymbolByWalk(name);
      ASSERT_EQ(FindOptionValueByName(name), first) << name;
      if (first != &symbols->rows[i]) ++repeated;
    }
  }
  // Names repeat across owners, so the first-row rule is really exercised.
  EXPECT_GT(repeated, 100);
}

TEST(NameLookup, NamesNotInTheTablesFindNothing) {
  for (const char* name :
       {"", "RPD_", "RPD_rdmSheafe", "RPD_rdmSheaferX", "rpd_rdmSheafer", "\xff", "IDS_"}) {
    EXPECT_EQ(FindRpdName(name), nullptr) << name;
    EXPECT_EQ(FindOptionValueByName(name), nullptr) << name;
  }
  EXPECT_EQ(FindRpdName(nullptr), nullptr);
  EXPECT_EQ(FindOptionValueByName(nullptr), nullptr);
}

}  // namespace
