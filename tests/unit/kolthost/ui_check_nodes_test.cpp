// kolthost ui check's count of inputs that change nothing, over hand-made controls: a check box,
// radio button, list, edit or slider a person can use for a private document setting the model
// lacks.
#include "through_dlls/ui_check_nodes.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "kolt/page_records.h"
#include "machine_fixture.h"
#include "tables/setting_ids.h"

namespace {

class UiCheckNodesTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    window_ = CreateWindowExW(0, u"STATIC", u"Fixture", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(window_);
    MachineTest::TearDown();
  }
  HWND Add(int id, DWORD style, const char16_t* text, const char16_t* kind = u"BUTTON") {
    HWND hwnd = CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, 5, 5 + 15 * (id % 10), 120, 12,
                                window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    controls_.push_back(hwnd);
    return hwnd;
  }
  std::vector<int> Found(const std::map<int, WORD>& settings, const std::map<WORD, long long>& model) {
    std::vector<int> ids;
    auto settingOf = [&settings](HWND hwnd) {
      auto at = settings.find(GetDlgCtrlID(hwnd));
      return at == settings.end() ? WORD{0} : at->second;
    };
    for (const NodelessSwitch& f : FindNodelessInputs(controls_, settingOf, model)) ids.push_back(f.control);
    return ids;
  }
  HWND window_ = nullptr;
  std::vector<HWND> controls_;
};

TEST_F(UiCheckNodesTest, ASwitchForAPrivateSettingTheModelLacksIsCounted) {
  Add(1, BS_AUTOCHECKBOX, u"Save toner");                       // private, the model lacks it
  Add(2, BS_AUTORADIOBUTTON | WS_GROUP, u"Photo");              // private, the model has it
  Add(3, BS_AUTOCHECKBOX, u"Collate");                          // a public DEVMODE field
  Add(4, BS_AUTOCHECKBOX, u"Lock the paper source");            // the device's own
  Add(5, BS_AUTOCHECKBOX, u"No setting");                       // the sheet's own
  Add(6, BS_PUSHBUTTON, u"Settings...");                        // a push button stores nothing
  HWND hidden = Add(7, BS_AUTOCHECKBOX, u"Hidden toner save");  // nothing to click
  HWND greyed = Add(8, BS_AUTOCHECKBOX, u"Greyed toner save");
  ShowWindow(hidden, SW_HIDE);
  EnableWindow(greyed, FALSE);
  const std::map<int, WORD> settings = {{1, kSetting_rdmTonerSave}, {2, kSetting_rdmPrintMacro},
                                        {3, kSetting_dmCollate},    {4, kSetting_rdmLock000InfoBitTray},
                                        {6, kSetting_rdmTonerSave}, {7, kSetting_rdmTonerSave},
                                        {8, kSetting_rdmTonerSave}};
  const std::map<WORD, long long> model = {{kSetting_rdmPrintMacro, 8}};
  EXPECT_EQ(Found(settings, model), (std::vector<int>{1}));
  // The model declaring it, the box stores what prints.
  EXPECT_TRUE(Found(settings, {{kSetting_rdmPrintMacro, 8}, {kSetting_rdmTonerSave, 2}}).empty());
  // A model that did not compile judges nothing.
  EXPECT_TRUE(Found(settings, {}).empty());
}

// Every kind of input is counted, not only the switches: a list, an edit, a slider, a tree.
TEST_F(UiCheckNodesTest, AnyInputForAPrivateSettingTheModelLacksIsCounted) {
  Add(1, CBS_DROPDOWNLIST, u"", u"COMBOBOX");  // sorting, the model lacks it
  Add(2, ES_AUTOHSCROLL, u"", u"EDIT");        // the separator cycle, the model lacks it
  Add(3, 0, u"", u"LISTBOX");                  // the sort type, the model has it
  Add(4, SBS_HORZ, u"", u"SCROLLBAR");         // the separator cycle's slider
  Add(5, 0, u"", u"SysTreeView32");            // the sheet's own
  Add(6, SS_LEFT, u"Sort:", u"STATIC");        // a label stores nothing
  HWND greyed = Add(7, ES_AUTOHSCROLL, u"", u"EDIT");
  EnableWindow(greyed, FALSE);
  const std::map<int, WORD> settings = {
      {1, kSetting_rdmFuncSelectSort}, {2, kSetting_rdmSeparationSheetCycle},
      {3, kSetting_rdmSortType},       {4, kSetting_rdmSeparationSheetCycle},
      {6, kSetting_rdmFuncSelectSort}, {7, kSetting_rdmFuncSelectSort}};
  const std::map<WORD, long long> model = {{kSetting_rdmSortType, 3}};
  EXPECT_EQ(Found(settings, model), (std::vector<int>{1, 2, 4}));
}

// A window whose inputs are all greyed offers nothing to do; one enabled input, or no input at all
// (a window of buttons, counted apart), is not such a window.
TEST_F(UiCheckNodesTest, AWindowWhoseEveryInputIsGreyed) {
  HWND box = Add(1, BS_AUTOCHECKBOX, u"Perfect binding");
  HWND radio = Add(2, BS_AUTORADIOBUTTON | WS_GROUP, u"Left");
  Add(3, BS_PUSHBUTTON, u"Unit...");
  EnableWindow(box, FALSE);
  EXPECT_FALSE(EveryInputGreyed(window_));
  EnableWindow(radio, FALSE);
  EXPECT_TRUE(EveryInputGreyed(window_));
  // A hidden input is not one a person sees.
  ShowWindow(radio, SW_HIDE);
  EnableWindow(radio, TRUE);
  EXPECT_TRUE(EveryInputGreyed(window_));
  ShowWindow(box, SW_HIDE);
  EXPECT_FALSE(EveryInputGreyed(window_));
}

// A dialog whose template holds settings and none the model declares (a stamp dialog on a model
// that prints no stamps): what a person does there reaches no job.
TEST_F(UiCheckNodesTest, ADialogForSettingsTheModelLacksOnly) {
  HWND name = Add(1, ES_AUTOHSCROLL, u"", u"EDIT");
  const std::vector<WORD> stamp = {kSetting_wdmWmCharName, kSetting_rdmWmKind, 0};
  const std::map<WORD, long long> model = {{kSetting_rdmPrintMacro, 8}};
  EXPECT_TRUE(HoldsOnlyUndescribedSettings(window_, stamp, model));
  // The model declaring one of them, the dialog reaches the job.
  EXPECT_FALSE(HoldsOnlyUndescribedSettings(window_, stamp, {{kSetting_wdmWmCharName, 0}}));
  // Only settings of the sheet's own (a preset's name): not the model's to declare.
  EXPECT_FALSE(
      HoldsOnlyUndescribedSettings(window_, {kSetting_wdmPresetName, kSetting_wdmPresetComment, 0}, model));
  // Nothing a person can use there: counted apart, as a window whose every input is greyed.
  EnableWindow(name, FALSE);
  EXPECT_FALSE(HoldsOnlyUndescribedSettings(window_, stamp, model));
  // A model that did not compile judges nothing.
  EnableWindow(name, TRUE);
  EXPECT_FALSE(HoldsOnlyUndescribedSettings(window_, stamp, {}));
}

// A greyed input is counted unless a mark stands beside it or beside its label.
TEST_F(UiCheckNodesTest, AGreyedInputWithoutAMarkSayingWhy) {
  HWND stamp = Add(1, BS_AUTOCHECKBOX, u"Stamp or overlay");
  HWND sort = Add(2, BS_AUTOCHECKBOX, u"Sort");
  ControlRecord record{};
  record.window = sort;
  HWND mark = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 130, 20, 20, 20, window_,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(mark, nullptr);
  SetWindowLongPtrW(mark, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&record));
  HWND on = Add(3, BS_AUTOCHECKBOX, u"Collate");
  EnableWindow(stamp, FALSE);
  EnableWindow(sort, FALSE);
  std::vector<int> ids;
  for (const NodelessSwitch& f : FindGreyedWithoutReason(window_)) ids.push_back(f.control);
  EXPECT_EQ(ids, (std::vector<int>{1}));
  EnableWindow(on, FALSE);
  ids.clear();
  for (const NodelessSwitch& f : FindGreyedWithoutReason(window_)) ids.push_back(f.control);
  EXPECT_EQ(ids, (std::vector<int>{1, 3}));
}

// A spin rests with the number field it steps: the field's mark says why for both. A spin whose
// field has no mark, or whose field is not greyed, still needs its own.
TEST_F(UiCheckNodesTest, AGreyedSpinIsExplainedByItsFieldsMark) {
  HWND zoom = Add(1, ES_LEFT, u"100", u"EDIT");
  ControlRecord zoomRecord{}, zoomSpinRecord{}, copiesSpinRecord{};
  zoomRecord.window = zoom;
  HWND mark = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 130, 20, 20, 20, window_,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(mark, nullptr);
  SetWindowLongPtrW(mark, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&zoomRecord));
  HWND zoomSpin = Add(2, SBS_VERT, u"", u"ScrollBar");
  HWND copies = Add(3, ES_LEFT, u"1", u"EDIT");
  HWND copiesSpin = Add(4, SBS_VERT, u"", u"ScrollBar");
  auto spinOf = [](ControlRecord* record, HWND window, int16_t field) {
    record->kind = kControlSpin;
    record->linkedControl = field;
    record->window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
  };
  spinOf(&zoomSpinRecord, zoomSpin, 1);
  spinOf(&copiesSpinRecord, copiesSpin, 3);
  for (HWND hwnd : {zoom, zoomSpin, copies, copiesSpin}) EnableWindow(hwnd, FALSE);
  std::vector<int> ids;
  for (const NodelessSwitch& f : FindGreyedWithoutReason(window_)) ids.push_back(f.control);
  EXPECT_EQ(ids, (std::vector<int>{3, 4}));
}

// A greyed button that opens a window or restores the defaults is counted without its mark; one
// that acts on a chosen row (Delete) rests plainly, and an enabled one says nothing.
TEST_F(UiCheckNodesTest, AGreyedButtonThatOpensAWindowWithoutAMarkSayingWhy) {
  HWND settings = Add(1, BS_OWNERDRAW, u"Settings...");
  HWND defaults = Add(2, BS_PUSHBUTTON, u"Restore Defaults");
  HWND sentenceCase = Add(7, BS_PUSHBUTTON, u"Restore defaults");
  HWND remove = Add(3, BS_PUSHBUTTON, u"Delete");
  Add(4, BS_PUSHBUTTON, u"Profiles...");
  HWND marked = Add(5, BS_PUSHBUTTON, u"Maintenance...");
  ControlRecord record{};
  record.window = marked;
  HWND mark = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 130, 80, 20, 20, window_,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(mark, nullptr);
  SetWindowLongPtrW(mark, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&record));
  for (HWND greyed : {settings, defaults, remove, marked, sentenceCase}) EnableWindow(greyed, FALSE);
  std::vector<int> ids;
  for (const NodelessSwitch& f : FindGreyedWithoutReason(window_)) ids.push_back(f.control);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 7}));
}

// The buttons that open a window say so with "..." ("Finishing margin...", "Save and restore...",
// "Unit...", "Status..."): greyed without a mark each is counted, even while a list beside them
// shows rows and none chosen, since none of them acts on a chosen row.
TEST_F(UiCheckNodesTest, AGreyedWindowButtonIsJudgedBesideAListWithoutAChoice) {
  const char16_t* const captions[] = {u"Finishing margin...", u"Save and restore...", u"Unit...",
                                      u"Status..."};
  std::vector<int> expected;
  for (int i = 0; i < 4; ++i) {
    EnableWindow(Add(21 + i, BS_PUSHBUTTON, captions[i]), FALSE);
    expected.push_back(21 + i);
  }
  HWND stamps = Add(30, CBS_DROPDOWNLIST, u"", u"COMBOBOX");
  SendMessageW(stamps, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"DRAFT"));
  SendMessageW(stamps, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  std::vector<int> ids;
  for (const NodelessSwitch& f : FindGreyedWithoutReason(window_)) ids.push_back(f.control);
  EXPECT_EQ(ids, expected);
}

// Any other greyed button is counted without its mark: nothing tells a person why a plain
// "Stamp", "Finishing margin" or "Save and restore" rests (the smaller model greyed them for a
// stamp list, a margin and a settings file it never offers). A row action (Delete Stamp, Move Up)
// rests plainly, and so does every button while a list beside it shows rows and none chosen; the
// window's own Help is not judged.
TEST_F(UiCheckNodesTest, AnyOtherGreyedButtonWithoutAMarkSayingWhy) {
  HWND stamp = Add(11, BS_PUSHBUTTON, u"Stamp");
  HWND remove = Add(12, BS_PUSHBUTTON, u"Delete Stamp");
  HWND up = Add(13, BS_PUSHBUTTON, u"Move Up");
  HWND margin = Add(14, BS_PUSHBUTTON, u"Finishing margin");
  HWND restore = Add(16, BS_PUSHBUTTON, u"Save and restore");
  HWND help = Add(IDHELP, BS_PUSHBUTTON, u"Help");
  // the row actions in sentence case, as the captions read now
  HWND removeSentence = Add(17, BS_PUSHBUTTON, u"Delete stamp");
  HWND downSentence = Add(18, BS_PUSHBUTTON, u"Move down");
  for (HWND greyed : {stamp, remove, up, margin, restore, help, removeSentence, downSentence})
    EnableWindow(greyed, FALSE);
  auto found = [this] {
    std::vector<int> ids;
    for (const NodelessSwitch& f : FindGreyedWithoutReason(window_)) ids.push_back(f.control);
    return ids;
  };
  EXPECT_EQ(found(), (std::vector<int>{11, 14, 16}));
  HWND stamps = Add(15, CBS_DROPDOWNLIST, u"", u"COMBOBOX");
  SendMessageW(stamps, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"DRAFT"));
  SendMessageW(stamps, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_TRUE(found().empty());
  SendMessageW(stamps, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(found(), (std::vector<int>{11, 14, 16}));
}

// A page whose every input is greyed leaves nothing to do, but the printer's own page shown to a
// user who may not change the printer, each greyed input saying why, is as that user expects.
TEST_F(UiCheckNodesTest, APrinterPageGreyedForAUserWithoutTheRightIsNotCountedWhileEachFieldSaysWhy) {
  HWND code = Add(1, 0, u"", u"EDIT");
  Add(2, BS_OWNERDRAW, u"Change...");
  EnableWindow(code, FALSE);
  ControlRecord record{};
  record.window = code;
  EXPECT_TRUE(PageLeavesNothingToDo(window_, true, false));  // no mark yet
  HWND mark = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 130, 20, 20, 20, window_,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(mark, nullptr);
  SetWindowLongPtrW(mark, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&record));
  EXPECT_FALSE(PageLeavesNothingToDo(window_, true, false));
  EXPECT_TRUE(PageLeavesNothingToDo(window_, true, true));    // an administrator could change it
  EXPECT_TRUE(PageLeavesNothingToDo(window_, false, false));  // a document page
  EnableWindow(code, TRUE);
  EXPECT_FALSE(PageLeavesNothingToDo(window_, false, true));
}

// A mark is counted where it covers a control, its own or a neighbour, or another mark; one
// standing clear, or over the frame its control stands in, is not.
TEST_F(UiCheckNodesTest, AMarkCoveringAControlOrAnotherMark) {
  HWND frame = CreateWindowExW(0, u"BUTTON", u"Limits", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 0, 300, 200,
                               window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(9)), nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  HWND tray = Add(1, BS_AUTOCHECKBOX, u"Paper source");  // 5..125 x 20..32
  HWND colour = Add(2, BS_AUTOCHECKBOX, u"Colour");      // 5..125 x 35..47
  ControlRecord trayRecord{}, colourRecord{};
  trayRecord.window = tray;
  colourRecord.window = colour;
  auto mark = [this](ControlRecord* record, int x, int y) {
    HWND m = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_BITMAP, x, y, 20, 20, window_,
                             nullptr, nullptr, nullptr);
    SetWindowLongPtrW(m, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
    return m;
  };
  auto found = [this] {
    std::vector<int> ids;
    for (const NodelessSwitch& f : FindMarksOnControls(window_)) ids.push_back(f.control);
    return ids;
  };
  HWND clear = mark(&trayRecord, 130, 16);
  EXPECT_TRUE(found().empty());
  MoveWindow(clear, 0, 16, 20, 20, FALSE);  // on its own box
  EXPECT_EQ(found(), (std::vector<int>{1}));
  MoveWindow(clear, 130, 16, 20, 20, FALSE);
  mark(&colourRecord, 140, 30);  // clear of every control, on the other mark
  EXPECT_EQ(found(), (std::vector<int>{1, 2}));
}

}  // namespace
