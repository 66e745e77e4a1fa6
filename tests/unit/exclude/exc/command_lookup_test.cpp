// Command rows by name, class and setting; the carrier table; description items by sub-key.
#include <gtest/gtest.h>

#include "description/desc_image.h"
#include "exc_fixture.h"
#include "tables/setting_ids.h"

namespace {

class CommandLookupTest : public ExcEngineTest {};

TEST_F(CommandLookupTest, FindsByNameAndClass) {
  OpenHandle();
  struct Case {
    const char* name;
    uint64_t mask;
    DWORD setting;  // 0: no row
  };
  const Case kCases[] = {
      {"COPIES", kPjlJobCommand, kSetting_dmCopies},
      {"COPIES", kPjlOptionList, 0},
      {"OUTBIN", kPjlOptionList, kSetting_rdmOutputTrayID},
      {"USERCODE", kPjlJobCommand | kPjlOptionList, 0},
      {"USERCODE", kPjlPrinterValue, kSetting_rdmUserCode},
      {"ROLLPAPER3", kPjlPrinterValue, kSetting_rdmTray19Paper},
      {"copies", kPjlJobCommand, 0},
      {"NOSUCH", 7, 0},
  };
  for (const Case& c : kCases) {
    const PjlCommandRow* row = FindPjlCommand(&handle_, c.name, c.mask);
    EXPECT_EQ(row ? row->settingId : 0, c.setting) << c.name << " mask " << c.mask;
  }
  EXPECT_EQ(FindPjlCommandById(kSetting_rdmScaleV, kPjlJobCommand, Context())->name,
            std::string("PAPERSCALEH"));
  EXPECT_EQ(FindPjlCommandById(kSetting_rdmPrinterMemory, kPjlJobCommand, Context()), nullptr);
  EXPECT_EQ(FindPjlCommandById(kSetting_rdmFuncSelectSort, kPjlJobCommand, Context()), nullptr);
  EXPECT_EQ(GetCarrierSetting(kSetting_rdmFuncSelectSort), kSetting_rdmSortType);
  EXPECT_EQ(GetCarrierSetting(kSetting_rdmSortType), 0u);
}

// A nameless row answers to its value rows' command names; the first row of a name decides.
TEST_F(CommandLookupTest, NamelessRowsAnswerToTheirValueRowsNames) {
  OpenHandle();
  static const PjlValueRow kValues[] = {{0, 1, "ON", "STAPLEA", nullptr, nullptr, nullptr},
                                        {0, 2, "ON", "STAPLEB", nullptr, nullptr, nullptr}};
  static const PjlValueList kList = {2, kValues};
  static const PjlCommandRow kRows[] = {{kSetting_rdmFuncSelectStaple, 0, kPjlOwnList, kPjlPrinterValue,
                                         kPjlPickOne, nullptr, nullptr, &kList, nullptr},
                                        {kSetting_rdmFuncSelectPunch, 0, kPjlOwnList, kPjlJobCommand,
                                         kPjlPickOne, "STAPLEB", nullptr, &kList, nullptr}};
  static const TableVector<PjlCommandRow> kTable = {2, kRows};
  {
    CommandTableOverride table(&kTable);
    EXPECT_EQ(FindPjlCommand(&handle_, "STAPLEA", kPjlPrinterValue), &kRows[0]);
    EXPECT_EQ(FindPjlCommand(&handle_, "STAPLEB", kPjlJobCommand), nullptr);
  }
  EXPECT_NE(FindPjlCommand(&handle_, "COPIES", kPjlJobCommand), nullptr);
}

// The sample's tray paper size has a main item and a variant with sub-key 1 that carries the
// command strings; the variant stands first in the description's item list.
TEST_F(CommandLookupTest, DescriptionItemsBySubKey) {
  OpenHandle();
  const WORD tray1 = kSetting_rdmTray1Paper;
  const DescItem* main = FindDescItemBySubKey(Context(), tray1, 0);
  const DescItem* variant = FindDescItemBySubKey(Context(), tray1, 1);
  ASSERT_NE(main, nullptr);
  ASSERT_NE(variant, nullptr);
  EXPECT_NE(main, variant);
  EXPECT_EQ(ImgRead(variant).subKey, 1);
  EXPECT_NE(ImgRead(variant).commandPair, nullptr);
  // Without an item of the sub-key, the setting's first item in the description's list.
  EXPECT_EQ(FindDescItemBySubKey(Context(), tray1, 7), variant);
  EXPECT_EQ(FindDescItemBySubKey(Context(), kSetting_rdmTray20Paper, 0), nullptr);
}

}  // namespace
