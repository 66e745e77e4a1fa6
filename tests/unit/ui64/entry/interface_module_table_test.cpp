// koltui's feature-module table and the calling contract of its hooks on the miniature page:
// the rows the interface fills, the order and end of a dispatch, the disabled-state question
// and which row a command code reaches.
#include "ui64/entry/interface_module_table.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "mini_page.h"
#include "modules/module_table.h"
#include "ui64/controls/control_hooks.h"
#include "ui64/controls/kind_support.h"
#include "ui64/features/chapter_page.h"
#include "ui64/features/free_size_page.h"
#include "ui64/features/limitation_hooks.h"
#include "ui64/features/option_page.h"
#include "ui64/features/preset_maintenance.h"
#include "ui64/features/preset_page.h"
#include "ui64/features/print_type_page.h"
#include "ui64/features/quality_page.h"
#include "ui64/features/settings_summary.h"
#include "ui64/features/stamp_page.h"
#include "ui64/features/truetype_page.h"
#include "ui64/pictures/stamp_event_hook.h"

namespace {

// Each row of koltui's table keeps the common row's size and hooks except where the interface
// side acts; every control-hook slot holds a hook.
TEST(InterfaceModuleTable, KeepsTheCommonRowsAndFillsEveryControlSlot) {
  struct Own {
    int row;
    ModuleControlHook control;
    ModuleEventHook event;  // null: the common row's
  };
  const Own own[] = {
      {kModuleRowPresets, &PresetControlHook, &PresetEventHook},
      {kModuleRowStamps, &StampControlHook, &StampEventHook},
      {kModuleRowFontSubstitution, &TrueTypeControlHook, nullptr},
      {kModuleRowSettingsSummary, &SummaryControlHook, nullptr},
      {kModuleRowPrinterOptions, &OptionPageControlHook, &OptionPageEventHook},
      {kModuleRowChapters, &ChapterControlHook, &ChapterEventHook},
      {kModuleRowColourProfiles, &QualityControlHook, &QualityEventHook},
      {kModuleRowPaperSizes, &FreeSizeControlHook, nullptr},
      {kModuleRowPrintType, &PrintTypeControlHook, &PrintTypeEventHook},
      {kModuleRowSettingLocks, &LimitationControlHook, &LimitationEventHook},
  };
  // Rows whose command hook is the interface's own.
  const std::pair<int, ModuleCommandHook> ownCommands[] = {
      {kModuleRowChapters, &ChapterCommandHook},        {kModuleRowColourProfiles, &QualityCommandHook},
      {kModuleRowPaperSizes, &FreeSizeCommandHook},     {kModuleRowPrintType, &PrintTypeCommandHook},
      {kModuleRowSettingLocks, &LimitationCommandHook},
  };
  for (int row = 0; row < kFeatureModuleCount; ++row) {
    SCOPED_TRACE(row);
    const FeatureModuleEntry& ui = kInterfaceFeatureModules[row];
    const FeatureModuleEntry& common = kCommonFeatureModules[row];
    EXPECT_EQ(ui.privateSize, common.privateSize);
    EXPECT_EQ(ui.privateData, nullptr);
    ModuleCommandHook command = common.commandHook;
    for (const auto& [ownRow, hook] : ownCommands)
      if (ownRow == row) command = hook;
    EXPECT_EQ(ui.commandHook, command);
    ASSERT_NE(ui.controlHook, nullptr);
    ModuleControlHook control = &EmptyControlHook;
    ModuleEventHook event = common.eventHook;
    for (const Own& o : own) {
      if (o.row != row) continue;
      control = o.control;
      if (o.event) event = o.event;
    }
    EXPECT_EQ(ui.controlHook, control);
    EXPECT_EQ(ui.eventHook, event);
  }
  EXPECT_EQ(kInterfaceFeatureModules[kModuleRowChapters].privateSize, 8);
  EXPECT_EQ(InterfaceLibraryVariant()->featureModules, kInterfaceFeatureModules);
}

// ---- Counting rows -------------------------------------------------------------------------

std::vector<int> gAsked;            // rows in the order they were asked
int gAnswers[kFeatureModuleCount];  // what each counting row answers
struct DisabledAnswer {
  WORD bits;     // the control state bits 2-3 the row writes
  bool handled;  // it sets the handled flag
};
DisabledAnswer gDisabled{};

template <int Row>
int CountControl(PrinterContext*, const PageRecord*, ControlRecord*, DWORD, uint64_t, uint64_t, void*) {
  gAsked.push_back(Row);
  return gAnswers[Row];
}

// Row 1 owns event 3 for every control: it writes its disabled bits and answers 1.
template <int Row>
int CountEvent(PrinterContext*, DWORD event, void* params, void*) {
  if (event != kModuleEventControlDisabledState) return 0;
  gAsked.push_back(Row);
  if (Row != 1) return 0;
  auto* query = static_cast<ControlStateEventParams*>(params);
  query->control->state = static_cast<WORD>((query->control->state & ~kControlDisabledMask) | gDisabled.bits);
  if (gDisabled.handled) query->handled = 1;
  return 1;
}

template <int Row>
constexpr FeatureModuleEntry Counting() {
  return {0, nullptr, nullptr, CountControl<Row>, CountEvent<Row>};
}
// Row 4's control slot is empty.
const FeatureModuleEntry kCountingRows[kFeatureModuleCount] = {
    Counting<0>(), Counting<1>(), Counting<2>(), Counting<3>(), {8, nullptr, nullptr, nullptr, CountEvent<4>},
    Counting<5>(), Counting<6>(), Counting<7>(), Counting<8>(), Counting<9>(),
};

class ModuleDispatchTest : public MiniPageTest {
 protected:
  void SetUp() override {
    MiniPageTest::SetUp();
    gAsked.clear();
    for (int& answer : gAnswers) answer = 0;
    gDisabled = {};
  }
  // The interface variant with these rows for the contexts opened next.
  void Register(const FeatureModuleEntry* rows) {
    rows_ = *InterfaceLibraryVariant();
    rows_.featureModules = rows;
    RegisterLibraryVariant(&rows_);
  }
  void UseRows(const FeatureModuleEntry* rows) {
    Register(rows);
    ASSERT_NE(Open(""), nullptr);
  }
  LibraryVariant rows_{};
};

TEST_F(ModuleDispatchTest, ControlHooksAreAskedInTableOrderUntilTheFirstNonZeroAnswer) {
  struct Case {
    int answeringRow;  // -1: none answers
    std::vector<int> asked;
    INT_PTR result;
  };
  const Case cases[] = {
      // The empty slot of row 4 is passed over and the dispatch goes on.
      {-1, {0, 1, 2, 3, 5, 6, 7, 8, 9}, 0},
      {0, {0}, 1},
      {6, {0, 1, 2, 3, 5, 6}, 1},
      {9, {0, 1, 2, 3, 5, 6, 7, 8, 9}, 1},
  };
  UseRows(kCountingRows);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answeringRow);
    for (int& answer : gAnswers) answer = 0;
    if (c.answeringRow >= 0) gAnswers[c.answeringRow] = 1;
    gAsked.clear();
    EXPECT_EQ(RunControlHooks(context_, page_, Control(kMiniMedia), WM_PAINT, 0, 0), c.result);
    EXPECT_EQ(gAsked, c.asked);
  }
  // Without a context only the built-in hook sees a message.
  gAsked.clear();
  EXPECT_EQ(RunControlHooks(nullptr, nullptr, nullptr, WM_MEASUREITEM, 0, 0), 0);
  EXPECT_TRUE(gAsked.empty());
}

// Event 3 decides a control's disabled state only when the owning row sets the handled flag;
// an answer of 1 alone ends the broadcast and leaves the constraint node's answer in force.
TEST_F(ModuleDispatchTest, TheHandledFlagOfEventThreeDecidesTheDisabledState) {
  const char kDuplexDisablesMedia[] =
      "*Judge 1=DuplexOn: RPD_IDC_EDIT_CHOICE_DUPLEX == 1\n"
      "*Exclusive: { RPD_IDC_PRESET_CHOICE_MEDIATYPE NULL DuplexOn NULL NULL NULL NULL NULL }\n";
  struct Case {
    DisabledAnswer answer;
    INT_PTR duplex;  // 1: the node disables the media combo
    int disabled;
  };
  const Case cases[] = {
      {{0x4, true}, 0, 1},   // the row disables what the node leaves enabled
      {{0x0, true}, 1, 0},   // the row enables what the node disables
      {{0x4, false}, 0, 0},  // without the flag the node decides
      {{0x0, false}, 1, 1},
  };
  Register(kCountingRows);
  ASSERT_NE(Open(kDuplexDisablesMedia), nullptr);
  ControlRecord* media = Control(kMiniMedia);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.answer.bits << " " << c.answer.handled << " " << c.duplex);
    gDisabled = c.answer;
    SetMappedValue(context_, kSetting_rdmFuncSelectDuplex, c.duplex);
    gAsked.clear();
    EXPECT_EQ(ControlIsDisabled(context_, page_, media), c.disabled);
    EXPECT_EQ(gAsked, (std::vector<int>{0, 1}));  // row 1's answer ends the broadcast
  }
}

// koltui's own rows, each command hook counted on the way: a command code is offered in table
// order and no row before its owner keeps it.
template <int Row>
int CountCommand(PrinterContext* context, WORD command, void* privateData) {
  gAsked.push_back(Row);
  ModuleCommandHook hook = kInterfaceFeatureModules[Row].commandHook;
  return hook ? hook(context, command, privateData) : 0;
}
template <int Row>
constexpr FeatureModuleEntry CountedInterfaceRow() {
  FeatureModuleEntry row = kInterfaceFeatureModules[Row];
  row.commandHook = CountCommand<Row>;
  return row;
}
const FeatureModuleEntry kCountedInterfaceRows[kFeatureModuleCount] = {
    CountedInterfaceRow<0>(), CountedInterfaceRow<1>(), CountedInterfaceRow<2>(), CountedInterfaceRow<3>(),
    CountedInterfaceRow<4>(), CountedInterfaceRow<5>(), CountedInterfaceRow<6>(), CountedInterfaceRow<7>(),
    CountedInterfaceRow<8>(), CountedInterfaceRow<9>(),
};

TEST_F(ModuleDispatchTest, EachCommandCodeReachesItsRow) {
  struct Case {
    WORD command;
    int ownerRow;
  };
  const Case cases[] = {
      {100, kModuleRowColourProfiles}, {200, kModuleRowPaperSizes}, {300, kModuleRowChapters},
      {312, kModuleRowSettingLocks},   {250, kModuleRowPrintType},  {327, kModuleRowStamps},
      {10000, kModuleRowSettingLocks},
  };
  UseRows(kCountedInterfaceRows);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    gAsked.clear();
    SendModuleCommand(context_, c.command);
    ASSERT_GT(static_cast<int>(gAsked.size()), c.ownerRow);
    for (int i = 0; i < static_cast<int>(gAsked.size()); ++i) EXPECT_EQ(gAsked[i], i);
  }
}

}  // namespace
