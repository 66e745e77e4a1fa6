// The print-type module: the position clamps, copies into the separation-sheet cycle,
// condition item 1446, and its answers to the events of the interface and the settings core.
#include "modules/print_type_module.h"

#include <gtest/gtest.h>

#include <vector>

#include "../persistence/lists_fixture.h"
#include "deliverable_forms.h"
#include "description/desc_queries.h"
#include "modules/module_conditions.h"

namespace {

class PrintTypeModuleTest : public ListsTest {
 protected:
  // The override is global to the process, so it is removed here or the next test would clamp
  // against this test's rows.
  void TearDown() override {
    OverrideAdjustRangeTable(nullptr);
    ListsTest::TearDown();
  }
  // Clears the whole variant before setting the form, so nothing from the previous case remains.
  // The variant is a member because its address is registered and must stay valid after this
  // returns.
  void UseForm(const SettingsForm& form) {
    variant_ = {};
    variant_.settingsForm = form;
    RegisterLibraryVariant(&variant_);
  }
  const PageRecord* Page(WORD id) { return FindPageRecord(context_, id); }
  LibraryVariant variant_ = {};
};

TEST_F(PrintTypeModuleTest, ClampsFollowTheRangeTableInTheUnitsOnDisplay) {
  // The build's table has no rows: the commands are answered and change nothing.
  for (WORD command : {329, 330, 331}) {
    // All three settings are set again for each command, so a command that touched a setting other
    // than its own would be seen too.
    Set(kSetting_rdmAjstPosVer, -500);
    Set(kSetting_rdmAjstPosHor, 500);
    Set(kSetting_rdmCutPosAdjst, 32000);
    EXPECT_EQ(PrintTypeModuleCommand(context_, command, nullptr), 1) << command;
    // The cast reads the low 16 bits as a signed number, so -500 compares equal however the getter
    // widens the stored word.
    EXPECT_EQ(static_cast<int16_t>(Get(kSetting_rdmAjstPosVer)), -500);
    EXPECT_EQ(static_cast<int16_t>(Get(kSetting_rdmAjstPosHor)), 500);
    EXPECT_EQ(static_cast<int16_t>(Get(kSetting_rdmCutPosAdjst)), 32000);
  }
  // After the setting id come the millimetre minimum and maximum, then the inch pair; a row of
  // zeros ends the table.
  static const AdjustRangeRow rows[] = {
      {kSetting_rdmAjstPosVer, -100, 100, -40, 40},
      {kSetting_rdmCutPosAdjst, 0, 50, 0, 20},
      {0, 0, 0, 0, 0},
  };
  OverrideAdjustRangeTable(rows);
  // The value 60 is used in both units: it fits the millimetre range of -100 to 100 and stays, but
  // exceeds the inch range of -40 to 40 and becomes 40. Commands 329, 330 and 331 go with the
  // vertical, horizontal and cut positions; the horizontal one has no row, so 500 stays.
  struct Case {
    const char* name;
    INT_PTR unit;  // rdmDspUnit: 0 millimetres
    WORD command, setting;
    int16_t before, after;
  } cases[] = {
      {"millimetres, below", 0, 329, kSetting_rdmAjstPosVer, -500, -100},
      {"millimetres, inside", 0, 329, kSetting_rdmAjstPosVer, 60, 60},
      {"inches, above", 1, 329, kSetting_rdmAjstPosVer, 60, 40},
      {"inches, cut position", 1, 331, kSetting_rdmCutPosAdjst, -3, 0},
      {"no row for the setting", 0, 330, kSetting_rdmAjstPosHor, 500, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(kSetting_rdmDspUnit, c.unit);
    // Confirms that the unit really switched; otherwise a wrong limit could come from the display
    // setting rather than from the clamp.
    ASSERT_EQ(IsMetricDisplay(context_), c.unit == 0 ? 1 : 0);
    Set(c.setting, c.before);
    // Goes over the command bus this time, which also proves that the commands are routed to this
    // module.
    SendModuleCommand(context_, c.command);
    EXPECT_EQ(static_cast<int16_t>(Get(c.setting)), c.after);
  }
}

TEST_F(PrintTypeModuleTest, CopiesGoIntoTheSeparationCycleAndConditionCompares) {
  // Just a positive number of copies is taken over: 3 replaces the cycle of 10, while 0 and -2
  // leave it.
  struct Case {
    INT_PTR copies, cycleBefore, cycleAfter;
  } cases[] = {{3, 10, 3}, {0, 10, 10}, {-2, 10, 10}};
  for (const Case& c : cases) {
    Set(kSetting_dmCopies, c.copies);
    Set(kSetting_rdmSeparationSheetCycle, c.cycleBefore);
    SendModuleCommand(context_, 901);
    EXPECT_EQ(static_cast<int16_t>(Get(kSetting_rdmSeparationSheetCycle)), c.cycleAfter) << c.copies;
  }
  // Condition 1446 holds when the copies are fewer than the cycle: 2 against 5 gives 1, and 5
  // against 5 gives 0. The pair -1 and 0 needs a signed comparison, as -1 read as an unsigned word
  // would be 65535 and give 0.
  struct Condition {
    INT_PTR copies, cycle;
    WORD id;
    int value;
  } conditions[] = {
      {2, 5, 1446, 1}, {5, 5, 1446, 0}, {6, 5, 1446, 0}, {-1, 0, 1446, 1}, {2, 5, 1447, 0}, {2, 5, 1461, 0},
  };
  for (const Condition& c : conditions) {
    Set(kSetting_dmCopies, c.copies);
    Set(kSetting_rdmSeparationSheetCycle, c.cycle);
    EXPECT_EQ(EvalModuleCondition(context_, c.id), c.value) << c.copies << " " << c.cycle << " " << c.id;
  }
  EXPECT_EQ(EvalModuleCondition(context_, 1462), 0);
  // The answer 0 marks a command the module does not know, unlike the 1 it gives for a clamp that
  // finds no row.
  EXPECT_EQ(PrintTypeModuleCommand(context_, 902, nullptr), 0);
}

TEST_F(PrintTypeModuleTest, AnswersDependOnTheDeliverable) {
  // In the answered rows the value before differs from the one after, so a handler that returned 1
  // without writing would fail. Unanswered rows must leave the record alone: event 33 keeps its 5.
  struct Case {
    const char* name;
    SettingsForm form;
    DWORD event;
    uint64_t before;
    int answer;
    uint64_t after;
  } cases[] = {
      {"tray mapping", SettingsApiForm(), 21, 0, 1, 1},
      {"tray mapping, graphics", GraphicsForm(), 21, 0, 0, 0},
      {"resolutions", SettingsApiForm(), 30, 7, 1, 0},
      {"region size", GraphicsForm(), 54, 0, 1, 1},
      {"unanswered event", SettingsApiForm(), 33, 5, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseForm(c.form);
    AnswerEventParams params = {c.before};
    EXPECT_EQ(PrintTypeModuleEvent(context_, c.event, &params, nullptr), c.answer);
    EXPECT_EQ(params.answer, c.after);
  }
  // Acquiring the device configuration acquires nothing yet.
  struct Acquirer {
    const char* name;
    SettingsForm form;
    bool graphics;
  };
  for (const Acquirer& a :
       {Acquirer{"settings API", SettingsApiForm(), false}, Acquirer{"interface", InterfaceForm(), false},
        Acquirer{"graphics", GraphicsForm(), true}}) {
    SCOPED_TRACE(a.name);
    UseForm(a.form);
    // The 9 is a marker: an answered event overwrites it with 0, and in the graphics form, where
    // the event is not answered, it must survive.
    AcquireDeviceConfigEventParams params = {nullptr, 9};
    EXPECT_EQ(PrintTypeModuleEvent(context_, 17, &params, nullptr), a.graphics ? 0 : 1);
    EXPECT_EQ(params.result, a.graphics ? 9u : 0u);
  }
}

TEST_F(PrintTypeModuleTest, RejectedPrintQualityTakesTheDescriptionDefault) {
  // A pick-one item with a value list: its default option code mapped to the stored value.
  OptionItem* width = FindItemById(context_, kSetting_rdmDstResolutionW);
  ASSERT_NE(width, nullptr);
  // Bit 0 of the item type marks the kind with a value list. Without it the default would not be
  // mapped, and the 600 expected below would test nothing.
  ASSERT_TRUE(DescItemType(kSetting_rdmDstResolutionW, context_) & 1);
  PrintQualityEventParams params = {nullptr, width, 1234};
  EXPECT_EQ(PrintTypeModuleEvent(context_, 32, &params, nullptr), 1);
  EXPECT_EQ(params.candidate, 600u);
  // An item without a value list takes the default as it is.
  OptionItem* quality = FindItemById(context_, kSetting_dmPrintQuality);
  ASSERT_NE(quality, nullptr);
  params = {nullptr, quality, 1234};
  EXPECT_EQ(PrintTypeModuleEvent(context_, 32, &params, nullptr), 1);
  // Compared with the description's default itself, so the test does not depend on which quality
  // this model starts with.
  EXPECT_EQ(params.candidate, DescItemDefault(kSetting_dmPrintQuality, context_));
  // With no item there is no default to look up; the event is answered and the candidate stays as
  // it came.
  params = {nullptr, nullptr, 1234};
  EXPECT_EQ(PrintTypeModuleEvent(context_, 32, &params, nullptr), 1);
  EXPECT_EQ(params.candidate, 1234u);
}

TEST_F(PrintTypeModuleTest, SubDialogsOfTheColourPagesRestoreTheRememberedSelections) {
  const PageRecord* quality = Page(kPage_RPD_IDD_DIALOG_USER_PQC);  // flags 0x20
  const PageRecord* edit = Page(kPage_RPD_IDD_EDIT);
  ASSERT_NE(quality, nullptr);
  ASSERT_NE(edit, nullptr);
  ContextWorkArea* area = context_->workArea;
  // Slot 0 of the remembered values belongs to the mode, slot 2 to the line, and the flags tell
  // which slots are filled: 0x5 sets bits 0 and 2 but not bit 1 of the text. The settings get 7, 8
  // and 9 so that a restored value can be told from an untouched one.
  auto remember = [&] {
    area->colourMatchingValues[0] = 203;
    area->colourMatchingValues[2] = 205;
    area->colourMatchingFlags = 0x5;
    Set(kSetting_rdmColorMatchingMode, 7);
    Set(kSetting_wdmColorMatchingText, 8);
    Set(kSetting_wdmColorMatchingLine, 9);
  };

  // A page without the flag: nothing happens, but the event is the module's.
  remember();
  // The handler is called directly below, so anything recorded from here on would be an event it
  // raised itself.
  events_.clear();
  SubDialogEventParams params = {edit};
  EXPECT_EQ(PrintTypeModuleEvent(context_, 34, &params, nullptr), 1);
  EXPECT_EQ(PrintTypeModuleEvent(context_, 35, &params, nullptr), 1);
  EXPECT_EQ(Get(kSetting_rdmColorMatchingMode), 7);
  EXPECT_EQ(area->colourMatchingFlags, 0x5);
  EXPECT_TRUE(events_.empty());

  // Cancelled: the remembered values come back, then 36 and 35 are raised and 35 forgets them.
  params = {quality};
  BroadcastModuleEvent(context_, kModuleEventSubDialogCancelled, &params);
  EXPECT_EQ(Get(kSetting_rdmColorMatchingMode), 203);
  // Bit 1 of the flags was clear, so the text keeps its 8 while its two neighbours are restored.
  EXPECT_EQ(Get(kSetting_wdmColorMatchingText), 8);
  EXPECT_EQ(Get(kSetting_wdmColorMatchingLine), 205);
  EXPECT_EQ(area->colourMatchingFlags, 0);
  // The order matters: 35 clears the flags, so it has to come after the values were put back, or
  // there would be nothing left to restore.
  EXPECT_EQ(events_, (std::vector<DWORD>{34, 36, 35}));

  // Accepted: the remembered values are forgotten and the settings stay.
  remember();
  BroadcastModuleEvent(context_, kModuleEventSubDialogAccepted, &params);
  EXPECT_EQ(area->colourMatchingFlags, 0);
  EXPECT_EQ(Get(kSetting_rdmColorMatchingMode), 7);
  EXPECT_EQ(PrintTypeModuleEvent(context_, 34, nullptr, nullptr), 1);
}

TEST_F(PrintTypeModuleTest, PluginControlsOfTheEditPageAreHidden) {
  const PageRecord* edit = Page(kPage_RPD_IDD_EDIT);
  const PageRecord* quality = Page(kPage_RPD_IDD_DIALOG_USER_PQC);
  // Controls 2928 and 2974 follow the copy guard setting, 2407 and 2088 the watermark setting. The
  // off rows switch the other setting on, so reading the wrong one would hide the control. Both
  // are on in the last two rows, where only the control or the page differs.
  struct Case {
    const char* name;
    const PageRecord* page;
    WORD controlId;
    INT_PTR copyGuard, waterMark;
    WORD after;  // from state 0xF6
  } cases[] = {
      {"copy guard on", edit, 2928, 1, 0, 0xF5},   {"copy guard off", edit, 2974, 0, 1, 0xF6},
      {"stamp on", edit, 2407, 0, 1, 0xF5},        {"stamp off", edit, 2088, 1, 0, 0xF6},
      {"another control", edit, 2001, 1, 1, 0xF6}, {"another page", quality, 2928, 1, 1, 0xF6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(kSetting_rdmFunc2SelectUICtrlCopyGuard, c.copyGuard);
    Set(kSetting_rdmFunc2SelectUICtrlWaterMark, c.waterMark);
    ControlRecord control = {};
    control.controlId = c.controlId;
    // The low two bits of 0xF6 are 10 and become 01 when the control is hidden, giving 0xF5. The
    // remaining bits are all set except bit 3's neighbours in that pair, so a write that replaced
    // the whole word would be noticed.
    control.state = 0xF6;
    PageControlEventParams params = {c.page, &control};
    EXPECT_EQ(PrintTypeModuleEvent(context_, 66, &params, nullptr), 1);
    EXPECT_EQ(control.state, c.after);
  }
  PageControlEventParams noControl = {edit, nullptr};
  EXPECT_EQ(PrintTypeModuleEvent(context_, 66, &noControl, nullptr), 1);

  ControlRecord combo = {};
  // Starts with a high bit set to show that the event adds 0x2 to the flags and keeps what was
  // there.
  combo.flags = 0x20000000;
  ControlEventParams applied = {&combo};
  BroadcastModuleEvent(context_, kModuleEventComboValueApplied, &applied);
  EXPECT_EQ(combo.flags, 0x20000002u);
}

}  // namespace
