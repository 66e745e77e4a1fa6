// Command values: the condition chains by their clauses, the installed-option mapping, the
// two-pass value and keyword lists over the model's command table, the lock overrides and the
// sort capability.
#include "settings/values/command_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "../settings_fixture.h"
#include "faults.h"
#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {

class CommandValuesTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ASSERT_NE(Open(), nullptr);
  }
  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
  std::vector<int32_t> Values(WORD id, int filter = 0) {
    int count = 0;
    int32_t values[64] = {};
    EXPECT_EQ(CollectValidCommandValues(context_, id, 64, values, &count, filter), 0);
    return std::vector<int32_t>(values, values + count);
  }
};

// Three settings that the chains below test for the value 1.
constexpr WORD kA = kSetting_rdmFuncSelectSort;
constexpr WORD kB = kSetting_rdmFuncSelectNup;
constexpr WORD kC = kSetting_rdmFuncSelectScale;

// Every chain shape under every combination of its rows holding.
TEST_F(CommandValuesTest, ChainsHoldByTheirClauses) {
  struct Case {
    const char* shape;
    std::vector<DWORD> connectors;  // one per row, rows test A, B, C in turn
    bool (*holds)(bool a, bool b, bool c);
  };
  const Case kCases[] = {
      {"(A and B) or C", {2, 0, 1}, [](bool a, bool b, bool c) { return (a && b) || c; }},
      {"A, then B", {1, 0}, [](bool a, bool b, bool) { return a && b; }},
      {"A or B", {0, 0}, [](bool a, bool b, bool) { return a || b; }},
      {"A alone, or-ended", {0}, [](bool a, bool, bool) { return a; }},
      {"A alone, clause-ended", {1}, [](bool a, bool, bool) { return a; }},
      {"A and B", {2, 0}, [](bool a, bool b, bool) { return a && b; }},
      {"A or B, then C", {0, 1, 0}, [](bool a, bool b, bool c) { return (a || b) && c; }},
  };
  const WORD ids[3] = {kA, kB, kC};
  for (const Case& c : kCases) {
    std::vector<PjlConditionChain> chain(c.connectors.size());
    for (size_t i = 0; i < chain.size(); ++i)
      chain[i] = {i + 1 < chain.size() ? &chain[i + 1] : nullptr, c.connectors[i], ids[i], 1};
    for (int bits = 0; bits < 8; ++bits) {
      bool a = bits & 1, b = bits & 2, cc = bits & 4;
      Set(kA, a);
      Set(kB, b);
      Set(kC, cc);
      EXPECT_EQ(EvaluateConditionChain(context_, chain.data()), c.holds(a, b, cc) ? 1 : 0)
          << c.shape << " with A " << a << ", B " << b << ", C " << cc;
    }
  }
  EXPECT_EQ(EvaluateConditionChain(context_, nullptr), 1);
}

// Installed-option rows read the model-support setting of their device item; rows outside
// every range are left out of the chain.
TEST_F(CommandValuesTest, OptionSupportChainsReadTheSupportSettings) {
  EXPECT_EQ(OptionSupportSettingOf(kSetting_rdmOutputOption3TypeFoldingFan),
            kSetting_rdmOutOption3SupportFoldingFan);
  EXPECT_EQ(OptionSupportSettingOf(kSetting_rdmSourceOptionTypeCut), kSetting_rdmInOptionSupportCut);
  EXPECT_EQ(OptionSupportSettingOf(kSetting_rdmOutputOption2TypeFin3000NA2 + 32), 0);
  EXPECT_EQ(OptionSupportSettingOf(kA), 0);

  PjlConditionChain fan = {nullptr, 0, kSetting_rdmOutputOption3TypeFoldingFan, 1};
  PjlConditionChain outside = {&fan, 0, kA, 1};
  PjlConditionChain onlyOutside = {nullptr, 0, 5, 1};
  Set(kA, 0);
  Set(kSetting_rdmOutputOption3TypeFoldingFan, 1);
  Set(kSetting_rdmOutOption3SupportFoldingFan, 0);
  EXPECT_EQ(EvaluateOptionSupportChain(context_, &fan), 0);
  EXPECT_EQ(EvaluateOptionSupportChain(context_, &outside), 0);
  EXPECT_EQ(EvaluateOptionSupportChain(context_, &onlyOutside), 1);
  Set(kSetting_rdmOutOption3SupportFoldingFan, 1);
  Set(kSetting_rdmOutputOption3TypeFoldingFan, 0);
  EXPECT_EQ(EvaluateOptionSupportChain(context_, &fan), 1);
  EXPECT_EQ(EvaluateOptionSupportChain(context_, &outside), 1);
  // The plain reading tests the device item itself.
  EXPECT_EQ(EvaluateConditionChain(context_, &fan), 0);
}

// The lower bin of a folding unit: "and" needs both units absent, "or" either present.
TEST_F(CommandValuesTest, OutputBinFollowsTheFoldingUnits) {
  struct Case {
    INT_PTR fan, folder;
    std::vector<int32_t> values;
  };
  // The upper bin, the standard tray or the folding unit's output, by the trays' stored values.
  const Case kCases[] = {{0, 0, {7, 6, 0}}, {1, 0, {7, 5, 0}}, {0, 1, {7, 5, 0}}, {1, 1, {7, 5, 0}}};
  for (const Case& c : kCases) {
    Set(kSetting_rdmOutputOption3TypeFoldingFan, c.fan);
    Set(kSetting_rdmOutputOption3TypeFoldingFolder, c.folder);
    EXPECT_EQ(Values(kSetting_rdmOutputTrayID), c.values) << "fan " << c.fan << ", folder " << c.folder;
  }
}

TEST_F(CommandValuesTest, ValueQueriesCountFillAndRefuse) {
  int count = -1;
  EXPECT_EQ(GetValidCommandValues(context_, kSetting_rdmSortType, 0, nullptr, &count), 1);
  EXPECT_EQ(count, 3);
  int32_t values[4] = {-7, -7, -7, -7};
  EXPECT_EQ(GetValidCommandValues(context_, kSetting_rdmSortType, 2, values, &count), 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(values[0], -7);
  EXPECT_EQ(GetValidCommandValues(context_, kSetting_rdmSortType, 3, values, &count), 0);
  EXPECT_EQ(std::vector<int32_t>(values, values + 4), (std::vector<int32_t>{1, 6, 0, -7}));
  EXPECT_EQ(Values(kSetting_rdmSortType, 1), (std::vector<int32_t>{1, 6}));

  // No job-command row, a printer-value row, a numeric row: no value list to answer from.
  for (WORD id : {WORD{kSetting_dmSpecVersion}, WORD{kSetting_rdmPrinterMemory}, WORD{kSetting_dmCopies}}) {
    count = -1;
    EXPECT_EQ(GetValidCommandValues(context_, id, 4, values, &count), kCommandValuesFailed) << id;
    EXPECT_EQ(count, 0) << id;
  }
  // No usable value: done, nothing found.
  Set(kSetting_rdmFuncSelectNup, 0);
  EXPECT_EQ(GetValidCommandValues(context_, kSetting_rdmNUPLine, 4, values, &count), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(CommandValuesTest, NameQueriesReportTheBytesNeeded) {
  const char kExpected[] = "SORT\0ROTATEALL\0OFF\0";  // the literal adds the final terminator
  const int needed = static_cast<int>(sizeof kExpected);
  int size = -1;
  EXPECT_EQ(GetValidCommandValueNames(context_, kSetting_rdmSortType, 0, nullptr, &size), 1);
  EXPECT_EQ(size, needed);
  std::vector<char> buffer(needed + 1, '#');
  EXPECT_EQ(GetValidCommandValueNames(context_, kSetting_rdmSortType, needed - 1, buffer.data(), &size), 1);
  EXPECT_EQ(size, needed);
  EXPECT_EQ(buffer[0], '#');
  EXPECT_EQ(GetValidCommandValueNames(context_, kSetting_rdmSortType, needed, buffer.data(), &size), 0);
  EXPECT_EQ(std::memcmp(buffer.data(), kExpected, sizeof kExpected), 0);
  EXPECT_EQ(buffer[needed], '#');

  EXPECT_EQ(GetValidCommandValueNames(context_, kSetting_rdmPrinterMemory, 64, buffer.data(), &size),
            kCommandValuesFailed);
  Set(kSetting_rdmFuncSelectNup, 0);
  size = -1;
  EXPECT_EQ(GetValidCommandValueNames(context_, kSetting_rdmNUPLine, 64, buffer.data(), &size), 0);
  EXPECT_EQ(size, 0);
}

// A set tray lock makes the locked tray the only answer when the command lists it.
TEST_F(CommandValuesTest, TrayLockLeavesTheLockedTrayAlone) {
  EXPECT_EQ(Values(kSetting_dmDefaultSource), (std::vector<int32_t>{7, 4}));
  Set(kSetting_rdmLock000InfoBitTray, 1);
  Set(kSetting_wdmLock001Info, 4);
  EXPECT_EQ(Values(kSetting_dmDefaultSource), (std::vector<int32_t>{4}));
  Set(kSetting_wdmLock001Info, 99);
  EXPECT_EQ(Values(kSetting_dmDefaultSource), (std::vector<int32_t>{7, 4}));
  // The keyword list ignores the lock.
  Set(kSetting_wdmLock001Info, 4);
  int size = 0;
  EXPECT_EQ(GetValidCommandValueNames(context_, kSetting_dmDefaultSource, 0, nullptr, &size), 1);
  EXPECT_EQ(size, static_cast<int>(sizeof "ALL\0MANUAL\0"));
}

// With the N-up kind locked, only the layouts of the locked kind remain, and never "off".
TEST_F(CommandValuesTest, NupLockKeepsTheLockedKind) {
  Set(kSetting_rdmLock000InfoBitNupKind, 1);
  Set(kSetting_wdmLock003Info, 2);
  EXPECT_EQ(Values(kSetting_rdmNUPType), (std::vector<int32_t>{33, 37, 34, 38}));
  Set(kSetting_rdmLock000InfoBitNupKindAll, 1);
  std::vector<int32_t> all = Values(kSetting_rdmNUPType);
  EXPECT_EQ(all.size(), 15u);
  EXPECT_EQ(std::count(all.begin(), all.end(), 0), 0);
}

// A row with the trial flag takes a value when setting it with its linked pairs and
// re-deriving keeps them all (its availability chain is not asked); the DEVMODE is as it was
// after every trial. The print quality re-derives rdmDstResolutionW.
TEST_F(CommandValuesTest, TrialRowsSetAndPutBackTheDevmode) {
  const PjlConditionChain at300 = {nullptr, 0, kSetting_rdmDstResolutionW, 300};
  const PjlConditionChain at600 = {nullptr, 0, kSetting_rdmDstResolutionW, 600};
  const PjlConditionChain never = {nullptr, 0, kA, 5};
  const PjlCommandRow row = {kSetting_dmPrintQuality,
                             0,
                             kPjlOwnList | kPjlTrialSet,
                             kPjlJobCommand,
                             kPjlPickOne,
                             "SRCRESOLUTIONW",
                             nullptr,
                             nullptr,
                             nullptr};
  struct Case {
    const char* name;
    PjlValueRow value;
    int usable;
  };
  const Case kCases[] = {
      {"pair agrees", {0, 300, "300", nullptr, &at300, &never, nullptr}, 1},
      {"pair overridden", {0, 300, "300", nullptr, &at600, nullptr, nullptr}, 0},
      // A fallback row's own value is not set: the current 600 stays and decides.
      {"fallback, pair agrees with the current",
       {kPjlValueFallback, 300, "300", nullptr, &at600, nullptr, nullptr},
       1},
      {"fallback, pair disagrees", {kPjlValueFallback, 300, "300", nullptr, &at300, nullptr, nullptr}, 0},
  };
  Set(kSetting_dmPrintQuality, 600);
  Set(kSetting_rdmDstResolutionW, 600);
  const std::vector<BYTE> before(context_->settingsImage, context_->settingsImage + 1236);
  for (const Case& c : kCases) {
    EXPECT_EQ(IsCommandValueUsable(context_, &row, &c.value), c.usable) << c.name;
    EXPECT_EQ(std::vector<BYTE>(context_->settingsImage, context_->settingsImage + 1236), before) << c.name;
  }
  // Without the trial flag the availability chain decides.
  PjlCommandRow plain = row;
  plain.flags = kPjlOwnList;
  EXPECT_EQ(IsCommandValueUsable(context_, &plain, &kCases[0].value), 0);
}

TEST_F(CommandValuesTest, SortChoiceFromTheSortCommand) {
  EXPECT_EQ(HasSortChoice(context_), 1);
  FaultLoopResult result = FailEachAllocation([&] { return HasSortChoice(context_) == 1; });
  EXPECT_TRUE(result.succeeded);
  EXPECT_GE(result.runs, 2u);
}

}  // namespace
