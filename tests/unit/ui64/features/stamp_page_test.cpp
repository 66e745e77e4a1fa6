// The stamp group of the edit page and the stamp dialogs, made through the sheet's dialog
// procedure over a per-user stamp list of the test's own: the list filled once under one
// snapshot, a new or edited stamp kept only after OK, the delete rules, the enabling of the
// buttons, and the margin dialog's collapsed layout.
#include "ui64/features/stamp_page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "font_pages_fixture.h"
#include "persistence/lists/list_sections.h"
#include "ui64/module_calls/font_choices.h"
#include "ui64/pictures/stamp_event_hook.h"

namespace stamp_page_test {

enum : WORD {
  kSwitch = 2088,
  kList = 2089,
  kEditButton = 2090,
  kNewText = 2091,
  kNewImage = 2092,
  kNewOverlay = 2407,
  kDelete = 2406,
};
const std::u16string kNotDeletable = u"The installed stamps stay";
const std::u16string kDeleteQuestion = u"Delete the stamp?";
const std::u16string kDeleteQuestionNoOverlay = u"Delete the stamp (no overlays)?";
const std::u16string kEditTextCaption = u"Edit a text stamp";

// A stamp of the list: its kind and name.
struct StampRow {
  INT_PTR kind;
  std::u16string name;
};

class StampPageTest : public FontPagesTest {
 public:
  static inline StampPageTest* current_ = nullptr;
  PrinterContext* Context() { return context_; }
  void Name(const std::u16string& text) { SetText(kSetting_wdmWmCharName, text); }
  std::u16string Name() { return Text(kSetting_wdmWmCharName); }

 protected:
  void SetUp() override {
    FontPagesTest::SetUp();
    current_ = this;
    BuildModule({kPage_RPD_IDD_EDIT, kPage_RPD_IDD_DIALOG_STAMP_CHAR, kPage_RPD_IDD_DIALOG_MARGIN},
                {{kSwitch, {u"BUTTON", BS_AUTOCHECKBOX}}},
                {{kMessage_StampNotDeletable, kNotDeletable},
                 {kMessage_StampDel, kDeleteQuestion},
                 {kMessage_StampDelNoOverlay, kDeleteQuestionNoOverlay},
                 {kString_StampTextEditCaption, kEditTextCaption}});
  }
  void TearDown() override {
    current_ = nullptr;
    FontPagesTest::TearDown();
  }
  // The smaller sample with the fuller sample's stamp switch and stamp kind: a model that prints
  // stamps, so that the stamp group stands on its page.
  void PrepareMachine() override {
    FontPagesTest::PrepareMachine();
    std::ifstream in(SourcePath("samples/KOLTFEND.RPD"), std::ios::binary);
    std::string model((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    model +=
        "\n*OpenUI *RPD_IDC_EDIT_CHOICE_STAMP: Boolean\n*DefaultRPD_IDC_EDIT_CHOICE_STAMP: False\n"
        "*RPD_IDC_EDIT_CHOICE_STAMP True: \"@PJL SET FUNCSELECTWATERMARK=ON<0D0A>\"\n"
        "*RPD_IDC_EDIT_CHOICE_STAMP False: \"@PJL SET FUNCSELECTWATERMARK=OFF<0D0A>\"\n"
        "*CloseUI: *RPD_IDC_EDIT_CHOICE_STAMP\n"
        "*OpenUI *RPD_IDC_EDIT_CHOICE_STAMP_TYPE: Numeric\n*NumericValue: 1 \"0 0 0 4 0 0 1 1\"\n"
        "*OptionCommand: { \"@PJL SET WMKIND=\" \"<0D0A>\" }\n*CloseUI: *RPD_IDC_EDIT_CHOICE_STAMP_TYPE\n";
    ASSERT_TRUE(test_machine::InstallDriver(u"Stamping driver", model));
    ASSERT_TRUE(test_machine::AddPrinter(u"Stamping", u"Stamping driver"));
    printer_ = Open(u"Stamping");
    ASSERT_NE(printer_, nullptr);
  }
  // The list saved in order; kinds 2 and 3 keep their name where image stamps do.
  void MakeStamps(const std::vector<StampRow>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
      SetItemValue(context_, kSetting_rdmWmKind, rows[i].kind);
      SetText(rows[i].kind == 1 ? kSetting_wdmWmCharName : kSetting_wdmWmImageName, rows[i].name);
      ASSERT_NE(SaveStamp(context_, static_cast<int>(i)), 0) << i;
    }
  }
  void MakeTextStamps(int count) {
    std::vector<StampRow> rows;
    for (int i = 0; i < count; ++i) rows.push_back({1, u"S" + Number(i)});
    MakeStamps(rows);
  }
  static std::u16string Number(int value) {
    std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
  }
  int Hook(WORD pageId, WORD controlId, UINT message, WPARAM wParam) {
    return StampControlHook(context_, Page(pageId), Control(pageId, controlId), message, wParam, 0, nullptr);
  }
  int Command(WORD controlId, WORD code = BN_CLICKED) {
    return Hook(kPage_RPD_IDD_EDIT, controlId, WM_COMMAND, MAKEWPARAM(controlId, code));
  }
  HWND List() { return Control(kPage_RPD_IDD_EDIT, kList)->window; }
  int Selection() { return static_cast<int>(SendMessageW(List(), CB_GETCURSEL, 0, 0)); }
  std::vector<std::u16string> Names(int count) {
    std::vector<std::u16string> names;
    for (int i = 0; i < count; ++i) names.push_back(u"S" + Number(i));
    return names;
  }
};

// The list is filled once per page start under one snapshot: one load per stamp, a stamp of
// no known kind (or without its section) listed as "read error", the settings as before, the
// stamp of rdmWmID selected; another initialisation of the control loads nothing.
TEST_F(StampPageTest, TheListIsFilledOncePerPageUnderOneSnapshot) {
  MakeStamps(
      {{1, u"Confidential"}, {1, u"Draft"}, {2, u"Logo"}, {3, u"Letterhead"}, {1, u"Copy"}, {7, u"Odd"}});
  ASSERT_EQ(SetStampCount(context_, 7), 1);  // one stamp more than the sections
  SetItemValue(context_, kSetting_rdmWmID, 2);
  SetItemValue(context_, kSetting_rdmWmKind, 2);
  loads_ = 0;
  HWND page = MakePage(kPage_RPD_IDD_EDIT);
  ASSERT_NE(page, nullptr);
  const std::vector<std::u16string> listed = {u"Confidential", u"Draft",      u"Logo",      u"Letterhead",
                                              u"Copy",         u"read error", u"read error"};
  EXPECT_EQ(Rows(List()), listed);
  const int loadsAtStart = loads_;
  EXPECT_GE(loadsAtStart, 6);
  EXPECT_EQ(Selection(), 2);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmWmID), 2);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmWmKind), 2);
  EXPECT_EQ(Hook(kPage_RPD_IDD_EDIT, kList, WM_INITDIALOG, 0), 1);
  EXPECT_EQ(Rows(List()), listed);
  EXPECT_EQ(loads_, loadsAtStart);
}

// A new text stamp confirmed with OK is the next stamp of the list and of the file, selected; a
// cancelled one leaves both as they were. The dialog starts empty, as a text stamp, with the
// dialog's own face.
TEST_F(StampPageTest, ANewTextStampIsKeptOnlyAfterOk) {
  for (int answer : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(answer);
    MakeTextStamps(6);
    ASSERT_EQ(SetStampCount(context_, 6), 1);
    HWND page = MakePage(kPage_RPD_IDD_EDIT);
    ASSERT_NE(page, nullptr);
    static int pressed;
    static std::vector<std::u16string> seen;
    pressed = answer;
    seen.clear();
    winsub::host::ui::QueueStep([](HWND dialog) {
      StampPageTest* test = current_;
      seen.push_back(test->Name());
      seen.push_back(Number(static_cast<int>(GetItemValue(test->Context(), kSetting_rdmWmKind))));
      seen.push_back(
          Number(static_cast<int>(GetItemValue(test->Context(), kSetting_wdmWorkFuncValidDefaultStamp))));
      test->Name(u"Mine");
      EXPECT_TRUE(winsub::host::ui::Click(GetDlgItem(dialog, pressed)));
    });
    EXPECT_EQ(Command(kNewText), 1);
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"", u"1", u"0"}));
    std::vector<std::u16string> names = Names(6);
    if (answer == IDOK) names.push_back(u"Mine");
    EXPECT_EQ(Rows(List()), names);
    EXPECT_EQ(GetStampCount(context_), static_cast<int>(names.size()));
    if (answer == IDOK) {
      EXPECT_EQ(Selection(), 6);
      SelectStamp(context_, 6);
      EXPECT_EQ(Text(kSetting_wdmWmCharName), u"Mine");
    }
    DestroyWindow(page);
    pages_.clear();
  }
}

// Editing opens the stamp's own dialog with the editing caption and renames its row; a stamp
// of no known kind opens nothing.
TEST_F(StampPageTest, EditingRenamesTheRowAndAnUnknownKindOpensNothing) {
  MakeStamps({{1, u"S0"}, {1, u"S1"}, {1, u"S2"}, {1, u"S3"}, {1, u"S4"}, {7, u"Odd"}});
  // The list and its Stamp button rest while stamp printing is off.
  SetItemValue(context_, kSetting_rdmFuncSelectWaterMark, 1);
  HWND page = MakePage(kPage_RPD_IDD_EDIT);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(winsub::host::ui::ChooseItem(List(), 1));
  static std::u16string caption;
  static INT_PTR validDefault;
  winsub::host::ui::QueueStep([](HWND dialog) {
    WCHAR text[64] = {};
    GetWindowTextW(dialog, text, 64);
    caption = text;
    validDefault = GetItemValue(current_->Context(), kSetting_wdmWorkFuncValidDefaultStamp);
    current_->Name(u"Renamed");
    EXPECT_TRUE(winsub::host::ui::Click(GetDlgItem(dialog, IDOK)));
  });
  EXPECT_EQ(Command(kEditButton), 1);
  EXPECT_EQ(caption, kEditTextCaption);
  EXPECT_EQ(validDefault, 1);
  EXPECT_EQ(Rows(List())[1], u"Renamed");
  EXPECT_EQ(GetStampCount(context_), 6);
  SelectStamp(context_, 1);
  EXPECT_EQ(Text(kSetting_wdmWmCharName), u"Renamed");

  ASSERT_TRUE(winsub::host::ui::ChooseItem(List(), 5));
  EXPECT_EQ(Command(kEditButton), 1);  // no dialog: none was scripted
  EXPECT_EQ(Rows(List())[5], u"read error");
}

// Deleting: one of the five installed stamps is refused with a warning; another asks (the
// question without overlays when the overlay button is hidden), and after OK the stamp goes,
// the stamp of rdmWmID is selected when it is still listed (else stamp 0) and stamp printing
// is switched off.
TEST_F(StampPageTest, DeleteFollowsTheInstalledStampsAndTheAnswer) {
  struct Case {
    int selected;
    INT_PTR stampId;  // rdmWmID when the button is pressed
    bool overlayShown;
    int answer;  // 0: no question
    const std::u16string* box;
    int countAfter;
    int selectedAfter;
  };
  const Case cases[] = {
      {3, 3, true, 0, &kNotDeletable, 8, 3},
      {6, 6, true, IDCANCEL, &kDeleteQuestion, 8, 6},
      {6, 6, false, IDOK, &kDeleteQuestionNoOverlay, 7, 6},
      {6, 7, true, IDOK, &kDeleteQuestion, 7, 0},
      {7, 7, true, IDOK, &kDeleteQuestion, 7, 0},
  };
  // The driver's INI installs five stamps.
  WCHAR language[kLanguageCodeChars];
  ListLanguageCode(context_, language, kLanguageCodeChars);
  ASSERT_TRUE(WritePrivateProfileStringW(language, u"StampCount", u"5", DriverIniPath(context_)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected * 10 + c.stampId);
    winsub::user::ResetScript();
    MakeTextStamps(8);
    ASSERT_EQ(SetStampCount(context_, 8), 1);
    HWND page = MakePage(kPage_RPD_IDD_EDIT);
    ASSERT_NE(page, nullptr);
    ShowWindow(GetDlgItem(page, kNewOverlay), c.overlayShown ? SW_SHOW : SW_HIDE);
    SendMessageW(List(), CB_SETCURSEL, static_cast<WPARAM>(c.selected), 0);
    SetItemValue(context_, kSetting_rdmWmID, c.stampId);
    SetItemValue(context_, kSetting_rdmFuncSelectWaterMark, 1);
    winsub::user::QueueBoxAnswer(c.answer ? c.answer : IDOK);
    EXPECT_EQ(Command(kDelete), 1);
    std::vector<winsub::user::BoxRecord> boxes = winsub::user::BoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, *c.box);
    EXPECT_EQ(GetStampCount(context_), c.countAfter);
    std::vector<std::u16string> names = Names(8);
    if (c.countAfter == 7) names.erase(names.begin() + c.selected);
    EXPECT_EQ(Rows(List()), names);
    EXPECT_EQ(Selection(), c.selectedAfter);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmFuncSelectWaterMark), c.countAfter == 7 ? 0 : 1);
    if (c.countAfter == 7) {
      EXPECT_EQ(GetItemValue(context_, kSetting_rdmWmID), c.selectedAfter);
    }
    DestroyWindow(page);
    pages_.clear();
  }
}

// Event 3: delete is disabled while none of the stamps after the installed five is selected,
// edit while no stamp is selected, the new buttons once 32 stamps are listed; enabled buttons
// lose an earlier answer's disabled bits and are left to their node, and other controls are not
// the hook's.
TEST_F(StampPageTest, TheButtonsAreDisabledByListSizeAndSelection) {
  HWND page = MakePage(kPage_RPD_IDD_EDIT);
  ASSERT_NE(page, nullptr);
  struct Case {
    int rows;
    int selected;
    WORD control;
    int answer;
    bool disabled;
  };
  // The driver's INI installs five stamps; the last rows are a model that installs none.
  WCHAR language[kLanguageCodeChars];
  ListLanguageCode(context_, language, kLanguageCodeChars);
  ASSERT_TRUE(WritePrivateProfileStringW(language, u"StampCount", u"5", DriverIniPath(context_)));
  const Case cases[] = {
      {5, -1, kDelete, 1, true},      {5, 4, kDelete, 1, true},      {8, 4, kDelete, 1, true},
      {8, 5, kDelete, 1, false},      {31, 0, kNewText, 1, false},   {32, 0, kNewText, 1, true},
      {32, 0, kNewImage, 1, true},    {32, 0, kNewOverlay, 1, true}, {32, 7, kDelete, 1, false},
      {32, 7, kEditButton, 1, false}, {8, -1, kEditButton, 1, true}, {0, -1, kEditButton, 1, true},
      {8, 5, kSwitch, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows * 1000 + c.selected * 10 + c.control);
    SendMessageW(List(), CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < c.rows; ++i) SendMessageW(List(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"x"));
    SendMessageW(List(), CB_SETCURSEL, static_cast<WPARAM>(c.selected), 0);
    ControlRecord* control = Control(kPage_RPD_IDD_EDIT, c.control);
    control->state = 0x0004;  // an earlier answer disabled it
    ControlStateEventParams params{control, Page(kPage_RPD_IDD_EDIT), 0};
    EXPECT_EQ(StampEventHook(context_, kModuleEventControlDisabledState, &params, nullptr), c.answer);
    EXPECT_EQ(params.handled, c.disabled ? 1u : 0u);
    EXPECT_EQ(control->state & 0x000C, c.disabled || !c.answer ? 0x0004 : 0);
  }
  ASSERT_TRUE(WritePrivateProfileStringW(language, u"StampCount", u"0", DriverIniPath(context_)));
  for (const Case& c : {Case{3, 0, kDelete, 1, false}, Case{3, -1, kDelete, 1, true}}) {
    SCOPED_TRACE(c.selected);
    SendMessageW(List(), CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < c.rows; ++i) SendMessageW(List(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"x"));
    SendMessageW(List(), CB_SETCURSEL, static_cast<WPARAM>(c.selected), 0);
    ControlRecord* control = Control(kPage_RPD_IDD_EDIT, c.control);
    ControlStateEventParams params{control, Page(kPage_RPD_IDD_EDIT), 0};
    EXPECT_EQ(StampEventHook(context_, kModuleEventControlDisabledState, &params, nullptr), c.answer);
    EXPECT_EQ(params.handled, c.disabled ? 1u : 0u);
  }
}

// Build feature bit 6 clear: the margin dialog's edge-corner, creep and crop controls shrink to
// points at the anchor static and the four buttons move up to its top, keeping their left edge
// and size. With the bit set nothing moves.
TEST_F(StampPageTest, TheMarginDialogCollapsesWithoutFeatureBit6) {
  // The edge-corner group (7 controls) and the creep group (10).
  const WORD collapsed[] = {2561, 2562, 2563, 2564, 2566, 2567, 2568, 2592, 2593,
                            2594, 2595, 2596, 2597, 2598, 2599, 2600, 2601};
  for (bool bitSet : {false, true}) {
    SCOPED_TRACE(bitSet);
    const DWORD bitmap = bitSet ? 0x40u : 0u;
    OverrideFeatureBitmap(&bitmap);
    HWND dialog = MakePage(kPage_RPD_IDD_DIALOG_MARGIN);
    OverrideFeatureBitmap(nullptr);
    ASSERT_NE(dialog, nullptr);
    auto rectOf = [&](WORD id) {
      RECT rect{};
      GetWindowRect(GetDlgItem(dialog, id), &rect);
      ScreenRectToClient(dialog, &rect);
      return rect;
    };
    RECT anchor = rectOf(2602);
    for (WORD id : collapsed) {
      SCOPED_TRACE(id);
      RECT rect = rectOf(id);
      EXPECT_EQ(rect.right - rect.left == 1 && rect.bottom - rect.top == 1, !bitSet);
      if (!bitSet) {
        EXPECT_EQ(rect.left, anchor.left);
        EXPECT_EQ(rect.top, anchor.top);
      }
    }
    RECT ok = rectOf(IDOK);
    EXPECT_EQ(ok.top == anchor.top, !bitSet);
    RECT frame{}, placed{};
    GetWindowRect(frame_, &frame);
    GetWindowRect(dialog, &placed);
    if (!bitSet) {
      EXPECT_EQ(placed.left, frame.left);
      EXPECT_EQ(placed.top, frame.top + (ok.bottom - ok.top));
    }
    DestroyWindow(dialog);
    pages_.clear();
  }
}

}  // namespace stamp_page_test
