// The generated message ids and named values agree with the model tables the code reads them
// against, so a renamed or renumbered row cannot leave a stale name behind.
#include <gtest/gtest.h>

#include <cstring>

#include "tables/model_tables.h"
#include "tables/setting_ids.h"

namespace {

TEST(DesignIdsTest, MessageIdsAreTheStringIdsOfTheirMessageRows) {
  const struct {
    const char* row;
    UINT id;
  } cases[] = {
      {"RPD_ScaleIllegalMessage", kMessage_ScaleIllegal},
      {"RPD_StoredFreeSizeMessage", kMessage_StoredFreeSize},
      {"RPD_LockPaperSizeFreeMessage", kMessage_LockPaperSizeFree},
      {"RPD_PrintTypePasswordMessage2", kMessage_PrintTypePasswordMessage2},
      {"RPD_ImgFormNameIllegalMessage", kMessage_ImgFormNameIllegal},
  };
  for (const auto& c : cases) {
    const MessageRow* row = FindMessageByName(c.row);
    ASSERT_NE(row, nullptr) << c.row;
    EXPECT_EQ(row->stringId, c.id) << c.row;
  }
}

// The stored value of symbol among the value rows of setting; -1 when no row holds it.
int64_t StoredValueOf(WORD setting, const char* symbol) {
  for (int part = 1; part <= 2; ++part) {
    const TableVector<ValueSymbol>* table = GetValueSymbolTable(part);
    for (DWORD i = 0; i < table->count; ++i) {
      const ValueSymbol& row = table->rows[i];
      if (row.valueFlag == 1 && row.settingId == setting && std::strcmp(row.name, symbol) == 0)
        return row.storedValue;
    }
  }
  return -1;
}

TEST(DesignIdsTest, NamedValuesAreTheStoredValuesOfTheirSymbols) {
  const struct {
    WORD setting;
    const char* symbol;
    int32_t value;
  } cases[] = {
      {kSetting_dmOrientation, "IDC_PRESET_RADIO_LANDSCAPE", kValue_dmOrientation_Landscape},
      {kSetting_dmPaperSize, "IDS_FREESIZE_INPUT", kValue_dmPaperSize_UserSize},
      {kSetting_rdmOutPaperSize, "IDS_PRINTSIZE_SAME", kValue_rdmOutPaperSize_SameAsPaper},
  };
  for (const auto& c : cases) EXPECT_EQ(StoredValueOf(c.setting, c.symbol), c.value) << c.symbol;
}

}  // namespace
