// The item default table: its keys, its handler families and parameters, what each family keeps
// or writes in each mode, and the walk that reaches only the settings without an RPD key.
#include "settings/defaults/item_default_table.h"

#include <gtest/gtest.h>

#include <map>

#include "../sample_context.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {

// Checks the item default table first as data and then at work. The data tests walk the rows by
// index and through FindItemDefaultRow, and compare ids, families and parameters with lists
// written out here. The handler tests need a sample context opened by OpenSample before anything
// else. They store a value with SetItemValue, run one handler or the whole walk, and read back
// with GetItemValue what was kept or written.
TEST(ItemDefaultTableTest, KeysRunFrom35To615ThenHold647And679To709) {
  const ItemDefaultRow* rows = GetItemDefaultTable();
  std::vector<WORD> expected;
  for (WORD id = 35; id <= 615; ++id) expected.push_back(id);
  expected.push_back(647);
  for (WORD id = 679; id <= 709; ++id) expected.push_back(id);
  // The ranges give 581 + 1 + 31 = 613 ids. The loop below uses one index for both lists, so a
  // differing count has to stop the test before it reads past the end of the shorter one.
  ASSERT_EQ(expected.size(), kItemDefaultRowCount);
  for (DWORD i = 0; i < kItemDefaultRowCount; ++i) {
    EXPECT_EQ(rows[i].settingId, expected[i]) << "row " << i;
    // Compares addresses, not contents: the lookup has to return the table's own row, so two rows
    // with the same id would fail here.
    EXPECT_EQ(FindItemDefaultRow(expected[i]), &rows[i]);
  }
  // These ids lie just outside the ends of the three runs of keys, where a search that is off by
  // one would return a neighbouring row.
  for (WORD absent : {WORD{34}, WORD{616}, WORD{646}, WORD{648}, WORD{678}, WORD{710}})
    EXPECT_EQ(FindItemDefaultRow(absent), nullptr) << absent;
}

TEST(ItemDefaultTableTest, EachFamilyHasItsRowsAndIdleRowsCarryNoParameterButFour) {
  // Rows per family, in the order of ItemDefaultFamily; 450 rows have no handler.
  const int kRowsPerFamily[kItemDefaultFamilyCount] = {450, 73, 57, 1, 2, 2, 2, 1, 1, 3, 2, 2, 1, 6, 4, 1, 5};
  // Zero-initialised, since the loop only increments. The expected counts add up to 613, the
  // number of rows, so a row that changes family alters two counts at once.
  int counted[kItemDefaultFamilyCount] = {};
  std::map<WORD, int32_t> idleParameters;
  for (DWORD i = 0; i < kItemDefaultRowCount; ++i) {
    const ItemDefaultRow& row = GetItemDefaultTable()[i];
    // The family is used as an array index on the next line, so an out-of-range value must end the
    // test here.
    ASSERT_LT(row.family, kItemDefaultFamilyCount);
    ++counted[row.family];
    if (row.family == kNoHandler && row.parameter != 0) idleParameters[row.settingId] = row.parameter;
  }
  for (int family = 0; family < kItemDefaultFamilyCount; ++family)
    EXPECT_EQ(counted[family], kRowsPerFamily[family]) << "family " << family;
  // The whole maps are compared, so a fifth idle row with a parameter fails just as a missing row
  // or a changed parameter does.
  std::map<WORD, int32_t> expected = {{kSetting_rdmDstResolutionBoth, 17},
                                      {kSetting_rdmHiddenDstResolutionBoth, 17},
                                      {kSetting_rdmFunc2Select6, 1},
                                      {kSetting_rdmSupportFunc2Select6, 1}};
  EXPECT_EQ(idleParameters, expected);
}

TEST(ItemDefaultTableTest, RowsCarryTheirFamilyAndParameter) {
  struct Case {
    WORD settingId;
    ItemDefaultFamily family;
    int32_t parameter;
  };
  // A selection of rows, not the full table. The meaning of the parameter depends on the family:
  // 100 for rdmScaleV and 5 for rdmGammaK are the kind of value the handler writes back when it
  // refuses the stored one.
  static const Case kCases[] = {
      {kSetting_rdmMachineID, kMachineIdHandler, 0},
      {kSetting_rdmUIModeChange, kModelListHandler, 1},
      {kSetting_rdmPresetNo, kPresetNoHandler, 0},
      {kSetting_rdmDstResolutionW, kResolutionHandler, 600},
      {kSetting_rdmDstResolutionH, kResolutionHandler, 600},
      {kSetting_rdmOutPaperSize, kOutPaperSizeHandler, 1024},
      {kSetting_rdmFuncSelectSort, kWriteDefaultHandler, 1},
      {kSetting_rdmScaleV, kScaleHandler, 100},
      {kSetting_rdmMarginEven, kMarginHandler, 0},
      {kSetting_rdmHFFontPoint, kFontPointHandler, 10},
      {kSetting_rdmWmID, kKeepValueHandler, 0},
      {kSetting_rdmSortType, kModelListHandler, 2},
      {kSetting_rdmMPInputTray, kTrayHandler, 7},
      {kSetting_rdmDitherType, kModelListHandler, 257},
      {kSetting_rdmColorBalanceB, kAdjustRangeHandler, 0},
      {kSetting_rdmPlaneUseCMYKBlack, kWriteDefaultHandler, 8},
      {kSetting_rdmLanguageID, kLanguageHandler, 0},
      {kSetting_rdmDspLanguageID, kLanguageHandler, 0},
      {kSetting_rdmDspUnit, kDisplayUnitHandler, 0},
      {kSetting_rdmExtPrintArea, kDisplayUnitHandler, 0},
      {kSetting_rdmLocaleID, kKeepValueHandler, 0},
      {kSetting_rdmEmulation, kModelListHandler, 255},
      {kSetting_rdmKOLTVer, kWriteDefaultHandler, 16},
      {kSetting_rdmGammaK, kGammaHandler, 5},
      {kSetting_rdmSeparationSheetCycle, kCycleHandler, 1},
      {kSetting_rdmCopyProtectFontPoint, kWriteDefaultHandler, 100},
      {kSetting_rdmPaperFitType, kWriteDefaultHandler, 1027},
      {kSetting_rdmNupLayout, kWriteDefaultHandler, 3},
      {kSetting_rdmFoldingType, kWriteDefaultHandler, 5},
      {kSetting_rdmFoldingProgramType, kWriteDefaultHandler, 0},
      {kSetting_rdmHidden4Func0, kNoHandler, 0},
      {kSetting_rdmPBindNotCutNotCutTop, kNoHandler, 0},
  };
  for (const Case& c : kCases) {
    const ItemDefaultRow* row = FindItemDefaultRow(c.settingId);
    // Ends the test on a missing row, because the checks below dereference the pointer.
    ASSERT_NE(row, nullptr) << c.settingId;
    EXPECT_EQ(row->family, c.family) << c.settingId;
    EXPECT_EQ(row->parameter, c.parameter) << c.settingId;
  }
}

// Adds nothing to the sample fixture; it gives the handler tests a suite name of their own.
class ItemDefaultHandlerTest : public SampleSettingsTest {};

TEST_F(ItemDefaultHandlerTest, EachFamilyKeepsOrWritesByModeAndValue) {
  ASSERT_NE(OpenSample(), nullptr);
  // The resolution and margin cases count on 600 dpi. The resolution case stores 601 in
  // rdmDstResolutionW, but its handler puts 600 back, so the margin cases after it still find 600.
  SetItemValue(context_, kSetting_dmPrintQuality, 600);
  SetItemValue(context_, kSetting_rdmDstResolutionW, 600);
  struct Case {
    WORD settingId;
    int mode;
    // The value is stored in the item and also passed to the handler. The field kept is the
    // handler's answer, and after is what the item holds once it has run.
    LONG value;
    int kept;
    LONG after;
  };
  // An answer of 0 means that the handler wrote its own value, even if that equals the old one:
  // rdmKOLTVer at 16 answers 0 and stays 16. Limits are tested from both sides where they matter,
  // for example rdmSaturation keeps -50 and 50 in merge mode but turns -51 into 0. Defaults mode
  // replaces even the valid -50, while rdmLocaleID keeps 77 in both modes.
  static const Case kCases[] = {
      {kSetting_rdmKOLTVer, kMergeMode, 3, 0, 16},  // the model's version in both modes
      {kSetting_rdmKOLTVer, kDefaultsMode, 16, 0, 16},
      {kSetting_rdmMachineID, kMergeMode, 114, 1, 114},
      {kSetting_rdmMachineID, kMergeMode, 7, 0, 114},
      {kSetting_rdmMachineID, kDefaultsMode, 7, 0, 114},
      {kSetting_rdmColorMatching, kMergeMode, 1, 0, 0},  // no model list: nothing is kept
      {kSetting_rdmUIModeChange, kMergeMode, 0, 1, 0},
      {kSetting_rdmUIModeChange, kMergeMode, 9, 0, 1},
      {kSetting_rdmSaturation, kMergeMode, -50, 1, -50},
      {kSetting_rdmSaturation, kMergeMode, 50, 1, 50},
      {kSetting_rdmSaturation, kMergeMode, -51, 0, 0},
      {kSetting_rdmSaturation, kDefaultsMode, -50, 0, 0},
      {kSetting_rdmGammaC, kMergeMode, 9, 1, 9},
      {kSetting_rdmGammaC, kMergeMode, 10, 0, 5},
      {kSetting_rdmGammaC, kMergeMode, 0, 0, 5},
      {kSetting_rdmLocaleID, kMergeMode, 77, 1, 77},
      {kSetting_rdmLocaleID, kDefaultsMode, 77, 1, 77},
      {kSetting_rdmPresetNo, kMergeMode, 127, 1, 127},
      {kSetting_rdmPresetNo, kMergeMode, -1, 1, -1},  // low byte 255: no preset
      {kSetting_rdmPresetNo, kMergeMode, 128, 0, 0},
      {kSetting_rdmOutPaperSize, kMergeMode, 1024, 1, 1024},
      {kSetting_rdmOutPaperSize, kMergeMode, 9, 1, 9},
      {kSetting_rdmOutPaperSize, kMergeMode, 5000, 0, 1024},
      {kSetting_rdmMPInputTray, kMergeMode, 3, 1, 3},
      {kSetting_rdmMPInputTray, kMergeMode, 999, 0, 7},
      {kSetting_rdmScaleH, kMergeMode, 20, 1, 20},
      {kSetting_rdmScaleH, kMergeMode, 401, 0, 100},
      {kSetting_rdmHFFontPoint, kMergeMode, 6, 1, 6},
      {kSetting_rdmHFFontPoint, kMergeMode, 5, 0, 10},
      {kSetting_rdmSeparationSheetCycle, kMergeMode, 99, 1, 99},
      {kSetting_rdmSeparationSheetCycle, kMergeMode, 0, 0, 1},
      {kSetting_rdmLanguageID, kMergeMode, 5, 1, 5},
      {kSetting_rdmLanguageID, kMergeMode, 99, 0, 0},
      {kSetting_rdmDspUnit, kMergeMode, 1, 1, 1},
      {kSetting_rdmDspUnit, kMergeMode, 7, 0, 0},
      {kSetting_rdmDstResolutionW, kMergeMode, 601, 0, 600},  // dmPrintQuality, a model value
      {kSetting_rdmMarginOdd, kMergeMode, 1180, 1, 1180},     // 50 mm at 600 dpi is 1180 dots
      {kSetting_rdmMarginOdd, kMergeMode, 1182, 0, 0},
      {kSetting_rdmFuncSelectSort, kMergeMode, 0, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.settingId << " mode " << c.mode << " value " << c.value);
    OptionItem* item = nullptr;
    // Also fetches the item's address, because the handler is given the item itself to write to.
    SetItemValue(context_, c.settingId, c.value, &item);
    ASSERT_NE(item, nullptr);
    // The cast turns -50 into 0xFFFFFFCE, so a handler with a signed range has to read the
    // argument back as signed to keep it.
    EXPECT_EQ(RunItemDefaultHandler(FindItemDefaultRow(c.settingId), static_cast<DWORD>(c.value), item,
                                    c.mode, context_),
              c.kept);
    EXPECT_EQ(GetItemValue(context_, c.settingId), c.after);
  }
}

// Settings with an RPD key are repaired by their description node: the walk leaves them to it.
TEST_F(ItemDefaultHandlerTest, TheWalkRunsHandlersOnlyForSettingsWithoutAKey) {
  ASSERT_NE(OpenSample(), nullptr);
  // The values 3, 10 and 7 are ones the handlers refuse in merge mode, as the cases above show. If
  // they change after the walk, the handlers of these rows did run.
  SetItemValue(context_, kSetting_rdmKOLTVer, 3);
  SetItemValue(context_, kSetting_rdmLocaleID, 77);
  SetItemValue(context_, kSetting_rdmGammaC, 10);
  SetItemValue(context_, kSetting_rdmMachineID, 7);
  SetItemValue(context_, kSetting_rdmHFFontPoint, 99);  // keyed: valid for its node, no handler
  RunItemDefaultHandlers(nullptr, context_, kMergeMode);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmKOLTVer), 16);
  // A kept value is also what the handler of this row answers for 77, so this line guards against
  // an overwrite and does not prove that the handler was called.
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmLocaleID), 77);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmGammaC), 5);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmMachineID), 114);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmHFFontPoint), 99);
}

TEST_F(ItemDefaultHandlerTest, TheModelCodeIsTheTemplatesMachineId) {
  ASSERT_NE(OpenSample(), nullptr);
  // 114 is the value the rdmMachineID handler writes back in the tests above. Its neighbour 115
  // and zero must both be refused.
  EXPECT_EQ(IsModelCode(114), 1);
  EXPECT_EQ(IsModelCode(115), 0);
  EXPECT_EQ(IsModelCode(0), 0);
}

}  // namespace
