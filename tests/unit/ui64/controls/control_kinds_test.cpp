// The control framework: the kind table, the dispatch through the hooks to the kinds, and the
// subclassing of control windows.
#include "ui64/controls/control_kinds.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "modules/module_table.h"
#include "one_page_fixture.h"
#include "ui64/controls/choice_controls.h"
#include "ui64/controls/kind_support.h"
#include "winsub/host/user_host.h"

namespace {

struct HeardEvent {
  const ControlRecord* control;
  UINT message;
};
std::vector<HeardEvent> gHeard;
int gHookAnswer = 0;
UINT gConsumedMessage = 0;  // the one message the hook answers gHookAnswer to; 0: every message

int RecordingHook(PrinterContext*, const PageRecord*, ControlRecord* control, DWORD message, uint64_t,
                  uint64_t, void*) {
  gHeard.push_back({control, message});
  return gConsumedMessage == 0 || gConsumedMessage == message ? gHookAnswer : 0;
}

// A context whose module rows all carry the recording hook, and a page window of the dialog
// class that holds the context, with one page of its own controls.
class ControlKindsTest : public OnePageTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    gHeard.clear();
    gHookAnswer = 0;
    gConsumedMessage = 0;
    OpenPage(1002, WS_VISIBLE, 300, 200);
    if (HasFatalFailure()) return;
    int32_t count = 0;
    FeatureModuleEntry* rows = GetModuleInstanceRows(context_, &count);
    ASSERT_NE(rows, nullptr);
    for (int32_t i = 0; i < count; ++i) rows[i].controlHook = RecordingHook;
  }
  // A control record on the page with a window of the class; the fixture keeps the record as
  // long as the window may call back into it.
  ControlRecord& MakeControl(WORD id, WORD kind, const char16_t* className = u"BUTTON",
                             DWORD style = BS_AUTOCHECKBOX) {
    ControlRecord& control = controls_.emplace_back();
    control.controlId = id;
    control.kind = kind;
    control.window =
        CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, 80, 20, page_.window,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    return control;
  }
  // A WM_PAINT posted to the page; the windows are kept valid, so none is made up for them.
  bool PagePaintPosted() {
    ValidateRect(page_.window, nullptr);
    for (const ControlRecord& control : controls_) ValidateRect(control.window, nullptr);
    MSG msg{};
    bool posted = false;
    for (int i = 0; i < 16 && PeekMessageW(&msg, page_.window, WM_PAINT, WM_PAINT, PM_REMOVE); ++i) {
      if (msg.hwnd == page_.window) posted = true;
      ValidateRect(msg.hwnd, nullptr);
    }
    return posted;
  }

  std::deque<ControlRecord> controls_;
};

TEST(ControlKindTableTest, ThirtyFourKindsInTheirOrderFirstMatchOnTheLowWord) {
  const WORD kinds[kControlKindRows] = {1,  2,  3,  4,  5,  6,  21,  24,  22,  41, 42, 43,
                                        44, 45, 46, 47, 48, 49, 50,  61,  62,  63, 23, 64,
                                        65, 81, 82, 83, 84, 85, 101, 102, 104, 105};
  for (int i = 0; i < kControlKindRows; ++i) {
    EXPECT_EQ(FindControlKind(kinds[i]), &kControlKindTable[i]) << kinds[i];
    // Only the low 16 bits of the kind are compared.
    EXPECT_EQ(FindControlKind(0x10000ull * (i + 1) + kinds[i]), &kControlKindTable[i]) << kinds[i];
  }
  for (uint64_t absent : {0ull, 7ull, 25ull, 66ull, 103ull, 106ull, 0xFFFFull}) {
    EXPECT_EQ(FindControlKind(absent), nullptr) << absent;
  }
  // Every kind has the common control procedure but the picture buttons, which have their own entry.
  for (const ControlKindEntry& row : kControlKindTable) {
    bool button = row.kind == 21 || row.kind == 24;
    EXPECT_EQ(row.windowProc == ControlSubclassProc, !button) << row.kind;
    EXPECT_NE(row.windowProc, nullptr) << row.kind;
  }
}

TEST(ControlKindTableTest, TheChoiceKindsNameTheirHandlers) {
  struct Row {
    WORD kind;
    ControlStepHandler step;
    ControlInitHandler init;
    ControlRefreshHandler refresh;
    ControlCommandHandler command;
    ControlMessageHandler message;
  };
  const Row rows[] = {
      {22, StepCheckBox, nullptr, RefreshCheckBox, OnCheckBoxCommand, nullptr},
      {41, StepRadioButton, nullptr, RefreshRadioButton, OnRadioButtonCommand, nullptr},
      {42, nullptr, InitChoiceList, SelectListByValue, OnChoiceListCommand, nullptr},
      {43, nullptr, InitChoiceCombo, SelectComboByValue, OnChoiceComboCommand, nullptr},
      {47, nullptr, InitOwnerDrawList, SelectPictureRowByValue, OnChoiceListCommand, DrawChoiceListItem},
      {48, nullptr, InitChoiceCombo, RefreshChangedCombo, OnChoiceComboCommand, DrawChoiceComboItem},
      {49, nullptr, InitOwnerDrawList, nullptr, OnChoiceListCommand, OnCheckListMessage},
      {50, nullptr, InitPresetIconList, nullptr, OnPresetIconListCommand, DrawPresetIconItem},
  };
  for (const Row& row : rows) {
    const ControlKindEntry* entry = FindControlKind(row.kind);
    ASSERT_NE(entry, nullptr) << row.kind;
    EXPECT_EQ(entry->step, row.step) << row.kind;
    EXPECT_EQ(entry->init, row.init) << row.kind;
    EXPECT_EQ(entry->refresh, row.refresh) << row.kind;
    EXPECT_EQ(entry->command, row.command) << row.kind;
    EXPECT_EQ(entry->message, row.message) << row.kind;
  }
}

TEST_F(ControlKindsTest, AControlWindowIsSubclassedOnceAndCarriesItsRecord) {
  ControlRecord& control = MakeControl(2100, kControlCheckBox);
  LONG_PTR own = GetWindowLongPtrW(control.window, GWLP_WNDPROC);
  InitControl(context_, &page_, &control);
  InitControl(context_, &page_, &control);
  EXPECT_EQ(GetWindowLongPtrW(control.window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(ControlSubclassProc));
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(control.savedWindowProc), own);
  EXPECT_EQ(GetWindowLongPtrW(control.window, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&control));
}

TEST_F(ControlKindsTest, NoSubclassWithoutAKindOrWhenAHookTakesTheInitialisation) {
  struct Case {
    WORD kind;
    int hookAnswer;
  };
  const Case cases[] = {{7, 0}, {kControlCheckBox, 1}};
  for (const Case& c : cases) {
    gHookAnswer = c.hookAnswer;
    gConsumedMessage = WM_INITDIALOG;
    ControlRecord& control = MakeControl(2100, c.kind);
    LONG_PTR own = GetWindowLongPtrW(control.window, GWLP_WNDPROC);
    EXPECT_EQ(InitControl(context_, &page_, &control), 0) << c.kind;
    EXPECT_EQ(GetWindowLongPtrW(control.window, GWLP_WNDPROC), own) << c.kind;
    EXPECT_EQ(control.savedWindowProc, nullptr) << c.kind;
    EXPECT_EQ(GetWindowLongPtrW(control.window, GWLP_USERDATA), 0) << c.kind;
    DestroyWindow(control.window);
  }
}

// What no kind handles reaches only the hooks and answers 0; a hook that takes it answers for
// it, and a taken command or message repaints the page (drawing answers do not).
TEST_F(ControlKindsTest, AnEventNoKindHandlesReachesOnlyTheHooks) {
  ControlRecord& command = MakeControl(2100, kControlCheckBox);
  ControlRecord& unknown = MakeControl(2101, 7);
  DRAWITEMSTRUCT draw{};
  draw.CtlID = 2101;
  draw.itemAction = ODA_DRAWENTIRE;
  MEASUREITEMSTRUCT measure{};
  measure.CtlID = 2101;
  enum Call { kCommand, kMessage };
  struct Case {
    const char* name;
    Call call;
    ControlRecord* control;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool repaintsWhenTaken;
  };
  const Case cases[] = {
      {"a command of another id", kCommand, &command, WM_COMMAND, MAKEWPARAM(2999, BN_CLICKED), 0, true},
      {"a command of a kind not in the table", kCommand, &unknown, WM_COMMAND, MAKEWPARAM(2101, BN_CLICKED),
       0, true},
      {"a draw for a kind not in the table", kMessage, &unknown, WM_DRAWITEM, 2101,
       reinterpret_cast<LPARAM>(&draw), false},
      {"a measure for a kind not in the table", kMessage, &unknown, WM_MEASUREITEM, 2101,
       reinterpret_cast<LPARAM>(&measure), true},
  };
  for (int answer : {0, 1}) {
    for (const Case& c : cases) {
      PagePaintPosted();
      gHeard.clear();
      gHookAnswer = answer;
      INT_PTR result = c.call == kCommand
                           ? ControlCommand(context_, &page_, c.control, c.wParam, c.lParam)
                           : ControlMessage(context_, &page_, c.control, c.message, c.wParam, c.lParam);
      EXPECT_EQ(result, answer) << c.name;
      ASSERT_FALSE(gHeard.empty()) << c.name;
      EXPECT_EQ(gHeard[0].control, c.control) << c.name;
      EXPECT_EQ(gHeard[0].message, c.message) << c.name;
      // Without a taker the event went round every module's hook; with one it stopped there.
      EXPECT_EQ(gHeard.size(), answer ? 1u : static_cast<size_t>(kFeatureModuleCount)) << c.name;
      EXPECT_EQ(PagePaintPosted(), answer && c.repaintsWhenTaken) << c.name;
    }
  }
}

TEST_F(ControlKindsTest, AHiddenControlAndThePresetListsRightButtonHearNothing) {
  gHookAnswer = 1;
  struct Case {
    WORD id;
    WORD state;
    UINT message;
    bool heard;
  };
  const Case cases[] = {
      {2100, kControlHidden, WM_LBUTTONDOWN, false},  // hidden value 1
      {2100, 0x0002, WM_LBUTTONDOWN, true},           // another hidden value is still offered
      {2001, 0, WM_RBUTTONDOWN, false},               // the preset icon list's right button
      {2001, 0, WM_LBUTTONDOWN, true},
  };
  for (const Case& c : cases) {
    gHeard.clear();
    ControlRecord& control = MakeControl(c.id, kControlIconList);
    control.state = c.state;
    EXPECT_EQ(ControlMessage(context_, &page_, &control, c.message, 0, 0), c.heard ? 1 : 0) << c.id;
    EXPECT_EQ(!gHeard.empty(), c.heard) << c.id;
    PagePaintPosted();
    DestroyWindow(control.window);
  }
}

TEST_F(ControlKindsTest, TheControlProcedureNeedsItsRecordAndOffersEveryMessageToTheHooksFirst) {
  ControlRecord& control = MakeControl(2100, kControlCheckBox);
  // A window without a record answers 0 and nothing runs.
  EXPECT_EQ(ControlSubclassProc(control.window, WM_LBUTTONDOWN, 0, 0), 0);
  EXPECT_TRUE(gHeard.empty());
  InitControl(context_, &page_, &control);
  gHeard.clear();
  gHookAnswer = 1;
  gConsumedMessage = WM_KEYDOWN;
  EXPECT_EQ(SendMessageW(control.window, WM_KEYDOWN, VK_SPACE, 0), 0);
  ASSERT_EQ(gHeard.size(), 1u);
  EXPECT_EQ(gHeard[0].control, &control);
  // Without a context on the page the control's own procedure serves the message unheard.
  SetWindowLongPtrW(page_.window, DWLP_USER, 0);
  gHeard.clear();
  SendMessageW(control.window, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_TRUE(gHeard.empty());
  EXPECT_EQ(SendMessageW(control.window, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST(ControlExtraTest, TheBlockOnlyWhenItsTagMatches) {
  const ControlExtra block{4};
  ControlRecord control{};
  EXPECT_EQ(GetControlExtra(&control, 4), nullptr);
  control.extraBlock = &block;
  EXPECT_EQ(GetControlExtra(&control, 4), &block);
  EXPECT_EQ(GetControlExtra(&control, 8), nullptr);
  EXPECT_EQ(GetControlExtra(nullptr, 4), nullptr);
}

}  // namespace
