// Applying one command: through a description item, through the row's own list with implied
// settings, fallback rows that keep the setting, aliases, and values chosen by availability.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "exc_fixture.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {

class ApplyCommandTest : public ExcEngineTest {
 protected:
  void SetUp() override {
    ExcEngineTest::SetUp();
    OpenHandle();
  }
  int Apply(const char* name, const char* value, int live = 0) {
    const PjlCommandRow* row = FindPjlCommand(&handle_, name, 7);
    EXPECT_NE(row, nullptr) << name;
    return ApplyPjlCommand(&handle_, row, name, value, live);
  }
};

TEST_F(ApplyCommandTest, DescriptionRowStoresAndRecordsTheSetting) {
  EXPECT_EQ(Apply("COPIES", "3"), kApplyPlain);
  EXPECT_EQ(Recorded(kSetting_dmCopies), 3);
  EXPECT_EQ(GetItemValue(Context(), kSetting_dmCopies), 3);
  EXPECT_EQ(Apply("MEMORYSIZE", "96MB"), kApplyPlain);
  EXPECT_EQ(GetMappedValue(Context(), kSetting_rdmPrinterMemory), 30134);
  // Device items are never recorded.
  EXPECT_FALSE(IsSet(kSetting_rdmPrinterMemory));
}

TEST_F(ApplyCommandTest, OwnListRowRecordsItsImpliedSettings) {
  Apply("NUP", "4IN1P2");
  EXPECT_EQ(Recorded(kSetting_rdmNUPType), 37);
  EXPECT_EQ(Recorded(kSetting_rdmNUPPOSTKind), 2);
  EXPECT_EQ(Recorded(kSetting_rdmFuncSelectNup), 1);
  EXPECT_EQ(GetItemValue(Context(), kSetting_rdmNUPPOSTKind), 2);
  EXPECT_EQ(GetItemValue(Context(), kSetting_rdmNUPType), 37);
}

// A fallback row keeps the setting as it is and records that value.
TEST_F(ApplyCommandTest, CollateOffKeepsTheSortType) {
  SetItemValue(Context(), kSetting_rdmSortType, 6);
  SetItemValue(Context(), kSetting_rdmFuncSelectSort, 1);
  Apply("COLLATE", "OFF");
  EXPECT_EQ(Recorded(kSetting_rdmFuncSelectSort), 0);
  EXPECT_EQ(GetItemValue(Context(), kSetting_rdmFuncSelectSort), 0);
  EXPECT_EQ(Recorded(kSetting_rdmSortType), 6);
  EXPECT_EQ(GetItemValue(Context(), kSetting_rdmSortType), 6);
}

TEST_F(ApplyCommandTest, KeywordsChooseTheirRows) {
  struct Case {
    const char* name;
    const char* value;
    DWORD setting;
    int32_t recorded;  // -1: not recorded
  };
  const Case kCases[] = {
      {"PAPER", "CUSTOM", kSetting_rdmOutPaperSize, 448},  // never one of the aliases after it
      {"NUP", "2IN1P1", kSetting_rdmNUPType, 1},
      {"OUTBIN", "LOWER", kSetting_rdmOutputTrayID, 6},
      {"OUTBIN", "", kSetting_rdmOutputTrayID, -1},
      {"TRAY", "ROLL1", kSetting_dmDefaultSource, 287},  // the only candidate, though not available
      {"MEDIATYPE", "GLOSSY", kSetting_rdmMediaType, -1},
  };
  for (const Case& c : kCases) {
    std::fill(std::begin(flags_), std::end(flags_), 0);
    Apply(c.name, c.value);
    EXPECT_EQ(IsSet(c.setting) ? Recorded(c.setting) : -1, c.recorded) << c.name << " = " << c.value;
  }
}

TEST_F(ApplyCommandTest, LowerOutputBinFollowsTheFoldingUnit) {
  SetItemValue(Context(), kSetting_rdmOutputOption3TypeFoldingFan, 1);
  Apply("OUTBIN", "LOWER");
  EXPECT_EQ(Recorded(kSetting_rdmOutputTrayID), 5);
  SetItemValue(Context(), kSetting_rdmOutputOption3TypeFoldingFan, 0);
  SetItemValue(Context(), kSetting_rdmOutputOption3TypeFoldingFolder, 1);
  Apply("OUTBIN", "LOWER");
  EXPECT_EQ(Recorded(kSetting_rdmOutputTrayID), 5);
  SetItemValue(Context(), kSetting_rdmOutputOption3TypeFoldingFolder, 0);
  Apply("OUTBIN", "LOWER");
  EXPECT_EQ(Recorded(kSetting_rdmOutputTrayID), 6);
}

// Live mode runs the setting's forcing rules: with duplex on, media is forced back to plain.
TEST_F(ApplyCommandTest, LiveModeRunsTheForcingRules) {
  SetItemValue(Context(), kSetting_rdmFuncSelectDuplex, 1);
  Apply("MEDIATYPE", "RECYCLED", 0);
  EXPECT_EQ(Recorded(kSetting_rdmMediaType), 260);
  Apply("MEDIATYPE", "PLAIN", 0);
  Apply("MEDIATYPE", "RECYCLED", 1);
  EXPECT_EQ(GetItemValue(Context(), kSetting_rdmMediaType), 1);
  EXPECT_EQ(Recorded(kSetting_rdmMediaType), 1);
}

}  // namespace
