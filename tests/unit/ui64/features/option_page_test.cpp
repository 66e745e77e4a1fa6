// The printer options page's hook on a page of the real control ids: the option toggles and
// their lists, the tray list view the description's trays fill, the tray editors and the
// owner-drawn entries.
#include "ui64/features/option_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../controls/kind_page.h"
#include "winsub/commctrl.h"
#include "winsub/host/gdi_host.h"

namespace {
enum : WORD {
  kOptPageOptionList = 2164,
  kOptPageTrayList = 2287,
  kOptPagePaperChoice = 2168,
  kOptPageMediaChoice = 2170,
  kOptPagePortrait = 2173,
  kOptPageLandscape = 2175,
  kOptPageTrayLock = 2297,
  kOptPageDefaultButton = 2295,
};
enum : WORD {
  kOptPageFanEntry = 13669,
  kOptPageFolderEntry = 13668,
  kOptPageRollEntry = 13666,
  kOptPageCutEntry = 13798,
  kOptPageSeparatorEntry = 13837,
  kOptPageRemoteEntry = 286,
  kOptPageUnknownEntry = 13000,
};

// Three trays whose option codes the tray table knows: bits 0, 1 and 2. The second is disabled
// while the cut-paper option is installed, the first and third while the roll option is.
const char kOptPageTrays[] =
    "*OpenUI *RPD_OptionCutTray: Boolean\n*DefaultRPD_OptionCutTray: False\n"
    "*RPD_OptionCutTray True: \"C\"\n*CloseUI: *RPD_OptionCutTray\n"
    "*OpenUI *RPD_OptionRollTray: Boolean\n*DefaultRPD_OptionRollTray: False\n"
    "*RPD_OptionRollTray True: \"R\"\n*CloseUI: *RPD_OptionRollTray\n"
    "*OpenUI *RPD_IDC_OPTION_CHOICE_SOURCE: PickOne\n"
    "*DefaultRPD_IDC_OPTION_CHOICE_SOURCE: Opt_Step1x2\n"
    "*RPD_IDC_OPTION_CHOICE_SOURCE Opt_Step1x2: \"1\"\n"
    "*RPD_IDC_OPTION_CHOICE_SOURCE Opt_Duplex: \"2\"\n"
    "*RPD_IDC_OPTION_CHOICE_SOURCE Opt_MailBox4: \"3\"\n"
    "*CloseUI: *RPD_IDC_OPTION_CHOICE_SOURCE\n"
    "*Judge 1=CutOn: RPD_OptionCutTray == 1\n"
    "*Judge 2=RollOn: RPD_OptionRollTray == 1\n"
    "*Item 1=TrayRules: { { Opt_Step1x2 RollOn NULL NULL } { Opt_Duplex CutOn NULL NULL }"
    " { Opt_MailBox4 RollOn NULL NULL } }\n"
    "*Exclusive: { RPD_IDC_OPTION_CHOICE_SOURCE NULL NULL TrayRules NULL NULL NULL NULL }\n"
    // The options the option list's description offers; the cut-paper option is hidden while
    // the roll option is installed.
    "*OpenUI *RPD_IDC_OPTION_CHOICE_OPTION: PickOne\n"
    "*DefaultRPD_IDC_OPTION_CHOICE_OPTION: IDS_OPTION_FOLDING_FAN\n"
    "*RPD_IDC_OPTION_CHOICE_OPTION IDS_OPTION_FOLDING_FAN: \"\"\n"
    "*RPD_IDC_OPTION_CHOICE_OPTION IDS_OPTION_FOLDING_FOLDER: \"\"\n"
    "*RPD_IDC_OPTION_CHOICE_OPTION IDS_OPTION_ROLLTRAY_1BUNK: \"\"\n"
    "*RPD_IDC_OPTION_CHOICE_OPTION IDS_OPTION_CUTPAPERTRAY: \"\"\n"
    "*CloseUI: *RPD_IDC_OPTION_CHOICE_OPTION\n"
    "*Item 2=OptionRules: { { IDS_OPTION_CUTPAPERTRAY NULL RollOn NULL } }\n"
    "*Exclusive: { RPD_IDC_OPTION_CHOICE_OPTION NULL NULL OptionRules NULL NULL NULL NULL }\n";
constexpr INT_PTR kOptPageFirstTray = 2, kOptPageSecondTray = 3, kOptPageThirdTray = 5;

std::map<UINT, std::u16string> OptionPageStrings() {
  return {{6001, u"Tray"},
          {6002, u"Paper"},
          {6003, u"Orientation"},
          {6004, u"Media"},
          {13724, u"Short edge first"},
          {13725, u"Long edge first"},
          {kOptPageFanEntry, u"Fan"},
          {kOptPageRemoteEntry, u"Remote"},
          {2, u"Upper tray"},
          {3, u"Lower tray"},
          {5, u"Side tray"},
          {static_cast<UINT>(KindPageTest::Code("IDS_PAPERSIZE_A4")), u"A4"},
          {static_cast<UINT>(KindPageTest::Code("IDS_MEDIATYPE_THICK")), u"Thick"}};
}

class OptionPageTest : public KindPageTest {
 protected:
  void OpenOptions(const std::map<UINT, std::u16string>& strings = OptionPageStrings()) {
    ASSERT_TRUE(Open(strings, kOptPageTrays));
    page_.pageId = kPage_RPD_IDD_DIALOG_OPTION;
    context_->currentPageId = page_.pageId;
    current_ = this;
    SetWindowLongPtrW(page_.window, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&ForwardToHook));
    options_ =
        Add(kOptPageOptionList, kControlOwnerDrawnList, nullptr, u"LISTBOX", LBS_OWNERDRAWFIXED | LBS_NOTIFY);
    for (WORD entry : {kOptPageFanEntry, kOptPageFolderEntry, kOptPageRollEntry, kOptPageCutEntry,
                       kOptPageSeparatorEntry, kOptPageRemoteEntry, kOptPageUnknownEntry})
      SendMessageW(options_->window, LB_ADDSTRING, 0, entry);
    trays_ = Add(kOptPageTrayList, kControlTree, "RPD_IDC_OPTION_CHOICE_SOURCE", WC_LISTVIEWW,
                 LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED);
    // This model keeps the tray list's value in the default source, whose list maps stored
    // values to the document's own tray codes; a plain 16-bit setting gives the codes back as
    // they went in.
    trays_->optionItem = FindItemById(context_, kSetting_rdmTray5Paper);
    paper_ = Add(kOptPagePaperChoice, kControlPictureCombo, nullptr, u"COMBOBOX", CBS_DROPDOWNLIST);
    media_ = Add(kOptPageMediaChoice, kControlPictureCombo, nullptr, u"COMBOBOX", CBS_DROPDOWNLIST);
    portrait_ = Add(kOptPagePortrait, kControlRadioButton, nullptr, u"BUTTON", BS_AUTORADIOBUTTON);
    landscape_ = Add(kOptPageLandscape, kControlRadioButton, nullptr, u"BUTTON", BS_AUTORADIOBUTTON);
    lock_ = Add(kOptPageTrayLock, kControlCheckBox, nullptr, u"BUTTON", BS_AUTOCHECKBOX);
    // This model binds the editors to the first tray's own settings; here they show settings of
    // trays this page does not list, so that each listed tray's settings are seen apart.
    paper_->optionItem = FindItemById(context_, kSetting_rdmTray6Paper);
    media_->optionItem = FindItemById(context_, kSetting_rdmTray6Media);
    portrait_->optionItem = FindItemById(context_, kSetting_rdmTray5Media);
    landscape_->optionItem = portrait_->optionItem;
    lock_->optionItem = FindItemById(context_, kSetting_rdmTrayLock31);
    defaults_ = Add(kOptPageDefaultButton, kControlPictureButton, nullptr, u"BUTTON", BS_OWNERDRAW);
    defaults_->commandId = 0;
  }
  void TearDown() override {
    current_ = nullptr;
    KindPageTest::TearDown();
  }

  int Hook(ControlRecord* control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return OptionPageHook(context_, &page_, control, message, wParam, static_cast<uint64_t>(lParam));
  }
  void BuildTrays() { EXPECT_EQ(Hook(trays_, WM_INITDIALOG), 1); }
  INT_PTR Value(WORD setting) { return GetMappedValue(context_, setting); }
  void Set(WORD setting, INT_PTR value) { SetMappedValue(context_, setting, value); }
  INT_PTR TrayValue() { return GetControlValue(context_, trays_); }
  std::vector<INT_PTR> ListedTrays() {
    std::vector<INT_PTR> codes;
    LRESULT count = SendMessageW(trays_->window, LVM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      LVITEMW row{};
      row.mask = LVIF_PARAM;
      row.iItem = i;
      SendMessageW(trays_->window, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&row));
      codes.push_back(row.lParam);
    }
    return codes;
  }
  void Toggle(WORD entry, bool byKey) {
    LRESULT count = SendMessageW(options_->window, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
      if (SendMessageW(options_->window, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == entry)
        SendMessageW(options_->window, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    EXPECT_EQ(byKey ? Hook(options_, WM_CHAR, u' ') : Hook(options_, WM_LBUTTONUP), 0);
  }
  // The drawing calls of one owner-drawn entry of the control into a memory DC.
  std::vector<winsub::gdi::DrawRecord> Draw(ControlRecord* control, UINT item, ULONG_PTR data,
                                            UINT state = 0) {
    HDC dc = CreateCompatibleDC(nullptr);
    DRAWITEMSTRUCT draw{};
    draw.CtlID = control->controlId;
    draw.itemID = item;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = state;
    draw.hDC = dc;
    draw.rcItem = {0, 0, 200, 20};
    draw.itemData = data;
    winsub::gdi::SetDrawingLog(true);
    EXPECT_EQ(Hook(control, WM_DRAWITEM, control->controlId, reinterpret_cast<LPARAM>(&draw)), 1);
    winsub::gdi::SetDrawingLog(false);
    DeleteDC(dc);
    return winsub::gdi::DrawingLog();
  }
  static std::vector<winsub::gdi::DrawRecord> Texts(const std::vector<winsub::gdi::DrawRecord>& log) {
    std::vector<winsub::gdi::DrawRecord> texts;
    for (const winsub::gdi::DrawRecord& r : log)
      if (r.call == "ExtTextOutW") texts.push_back(r);
    return texts;
  }

  ControlRecord* options_ = nullptr;
  ControlRecord* trays_ = nullptr;
  ControlRecord* paper_ = nullptr;
  ControlRecord* media_ = nullptr;
  ControlRecord* lock_ = nullptr;
  ControlRecord* defaults_ = nullptr;
  ControlRecord* portrait_ = nullptr;
  ControlRecord* landscape_ = nullptr;

 private:
  static inline OptionPageTest* current_ = nullptr;
  // The page's dialog procedure hands its controls' notifications and drawing to the hook, as
  // the sheet's control dispatch does.
  static INT_PTR CALLBACK ForwardToHook(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!current_ || (message != WM_NOTIFY && message != WM_DRAWITEM && message != WM_COMMAND)) return 0;
    for (WORD id : {kOptPageTrayList, kOptPageOptionList})
      if (LOWORD(wParam) == id)
        return current_->Hook(
            ContextControl(current_->context_, FindControlById(current_->context_, &current_->page_, id)),
            message, wParam, lParam);
    return 0;
  }
};

// Another page, a null control and a command or notification naming another control are not
// the page's.
TEST_F(OptionPageTest, OnlyTheOptionsPageAndItsOwnControlsAreAnswered) {
  OpenOptions();
  EXPECT_EQ(OptionPageControlHook(context_, &page_, trays_, WM_COMMAND, kOptPageTrayList, 0, nullptr), 1);
  EXPECT_EQ(Hook(nullptr, WM_COMMAND, kOptPageTrayList), 0);
  EXPECT_EQ(Hook(trays_, WM_COMMAND, kOptPageOptionList), 0);
  EXPECT_EQ(Hook(trays_, WM_NOTIFY, kOptPageOptionList), 0);
  page_.pageId = kPage_RPD_IDD_EDIT;
  EXPECT_EQ(OptionPageControlHook(context_, &page_, trays_, WM_COMMAND, kOptPageTrayList, 0, nullptr), 0);
}

// The table's rows as the page toggles them, by click or space key: what each sets and clears,
// and which toggles rebuild the tray list (a rebuild selects the first tray again).
TEST_F(OptionPageTest, TogglingAnOptionAppliesItsListsAndRebuildsTheTraysWhereItSays) {
  struct Case {
    const char* name;
    WORD entry;
    std::vector<std::pair<WORD, INT_PTR>> before;
    std::vector<std::pair<WORD, INT_PTR>> after;
    bool rebuilt;
  };
  const WORD fan = kSetting_rdmOutputOption3TypeFoldingFan,
             folder = kSetting_rdmOutputOption3TypeFoldingFolder;
  const WORD separator = kSetting_rdmOutputOption3TypeSeparator;
  const WORD roll = kSetting_rdmSourceOptionTypeRoll, cut = kSetting_rdmSourceOptionTypeCut;
  const Case cases[] = {
      {"fan on",
       kOptPageFanEntry,
       {{folder, 1}, {separator, 1}},
       {{fan, 1}, {folder, 0}, {separator, 0}},
       false},
      {"fan off", kOptPageFanEntry, {{fan, 1}}, {{fan, 0}}, false},
      {"separator on", kOptPageSeparatorEntry, {{fan, 1}}, {{separator, 1}, {fan, 0}, {folder, 1}}, false},
      {"folder off",
       kOptPageFolderEntry,
       {{folder, 1}, {separator, 1}},
       {{folder, 0}, {separator, 0}},
       false},
      {"folder on", kOptPageFolderEntry, {{fan, 1}}, {{folder, 1}, {fan, 0}}, false},
      {"roll on", kOptPageRollEntry, {{cut, 1}}, {{roll, 1}, {cut, 0}}, true},
      {"cut on", kOptPageCutEntry, {}, {{cut, 1}, {roll, 0}}, true},
      {"an entry without a row", kOptPageRemoteEntry, {{fan, 1}}, {{fan, 1}}, false},
  };
  for (bool byKey : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (byKey ? " by key" : " by click"));
      OpenOptions();
      for (const auto& [setting, value] : c.before) Set(setting, value);
      BuildTrays();
      ASSERT_TRUE(winsub::host::ui::ChooseItem(trays_->window, 1));
      INT_PTR chosen = TrayValue();
      Toggle(c.entry, byKey);
      for (const auto& [setting, value] : c.after) EXPECT_EQ(Value(setting), value) << setting;
      ASSERT_FALSE(ListedTrays().empty());
      EXPECT_EQ(TrayValue(), c.rebuilt ? ListedTrays().front() : chosen);
      EXPECT_NE(ListedTrays().front(), chosen);
      Close();
    }
  }
}

// The option list keeps no setting of its own, so the page lists its description's options
// when it starts, leaving out the hidden ones; what it lists is what the toggles switch. A list
// bound to a setting is its kind's to fill.
TEST_F(OptionPageTest, AnOptionListWithoutASettingListsItsDescriptionsOptions) {
  struct Case {
    const char* name;
    INT_PTR roll;
    bool bound;
    std::vector<INT_PTR> listed;
  };
  const Case cases[] = {
      {"every option",
       0,
       false,
       {kOptPageFanEntry, kOptPageFolderEntry, kOptPageRollEntry, kOptPageCutEntry}},
      {"cut hidden", 1, false, {kOptPageFanEntry, kOptPageFolderEntry, kOptPageRollEntry}},
      {"bound list", 0, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenOptions();
    SendMessageW(options_->window, LB_RESETCONTENT, 0, 0);
    options_->key = FindRpdName("RPD_IDC_OPTION_CHOICE_OPTION")->key;
    options_->constraintNode = FindControlNode(options_->key, context_);
    ASSERT_NE(options_->constraintNode, nullptr);
    if (c.bound) options_->optionItem = FindItemById(context_, kSetting_rdmTray6Paper);
    Set(kSetting_rdmSourceOptionTypeRoll, c.roll);
    EXPECT_EQ(Hook(options_, WM_INITDIALOG), 0);
    std::vector<INT_PTR> listed;
    LRESULT count = SendMessageW(options_->window, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
      listed.push_back(SendMessageW(options_->window, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    EXPECT_EQ(listed, c.listed);
    if (!c.bound) {
      Toggle(kOptPageFolderEntry, true);
      EXPECT_EQ(Value(kSetting_rdmOutputOption3TypeFoldingFolder), 1);
    }
    Close();
  }
}

// A disabled list toggles nothing.
TEST_F(OptionPageTest, ADisabledOptionListTogglesNothing) {
  OpenOptions();
  options_->state = 0x0004;
  Toggle(kOptPageFanEntry, false);
  EXPECT_EQ(Value(kSetting_rdmOutputOption3TypeFoldingFan), 0);
}

// Rows follow the description's enabled trays; every tray's field bit says whether it is
// offered; the first listed tray is the list's value, 2 when none is.
TEST_F(OptionPageTest, TheTrayListOffersTheEnabledTraysAndRecordsThem) {
  struct Case {
    INT_PTR cut, roll;
    std::vector<INT_PTR> listed;
    std::vector<INT_PTR> fields;  // bits 0, 1, 2
    INT_PTR value;
  };
  const Case cases[] = {
      {0, 0, {kOptPageFirstTray, kOptPageSecondTray, kOptPageThirdTray}, {1, 1, 1}, kOptPageFirstTray},
      {1, 0, {kOptPageFirstTray, kOptPageThirdTray}, {1, 0, 1}, kOptPageFirstTray},
      {0, 1, {kOptPageSecondTray}, {0, 1, 0}, kOptPageSecondTray},
      {1, 1, {}, {0, 0, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cut) + std::to_string(c.roll));
    OpenOptions();
    SetMappedValue(context_, kSetting_rdmTrayField1, 1 - c.fields[1]);  // stale until the build
    Set(kSetting_rdmSourceOptionTypeCut, c.cut);
    Set(kSetting_rdmSourceOptionTypeRoll, c.roll);
    BuildTrays();
    EXPECT_EQ(ListedTrays(), c.listed);
    for (int bit = 0; bit < 3; ++bit)
      EXPECT_EQ(Value(static_cast<WORD>(kSetting_rdmTrayField0 + bit)), c.fields[static_cast<size_t>(bit)]);
    EXPECT_EQ(TrayValue(), c.value);
    EXPECT_EQ(SendMessageW(trays_->window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED),
              c.listed.empty() ? -1 : 0);
    // The columns are fitted to their texts and fill the list.
    RECT client{};
    GetClientRect(trays_->window, &client);
    LRESULT widths = 0;
    for (int column = 0; column < 4; ++column) {
      LRESULT width = SendMessageW(trays_->window, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0);
      EXPECT_GT(width, 0) << column;
      widths += width;
    }
    EXPECT_GE(widths, client.right);
    BuildTrays();  // filled once: a second build without a deletion changes nothing
    EXPECT_EQ(ListedTrays(), c.listed);
    Close();
  }
}

// The person's choice of a row loads that tray's settings into the editors; each editor then
// writes only that tray's setting.
TEST_F(OptionPageTest, SelectingATrayLoadsItsEditorsAndTheEditorsChangeOnlyThatTray) {
  OpenOptions();
  const INT_PTR a3 = Code("IDS_PAPERSIZE_A3"), a4 = Code("IDS_PAPERSIZE_A4");
  const INT_PTR thick = Code("IDS_MEDIATYPE_THICK"), plain = Code("IDS_MEDIATYPE_NORMAL");
  for (int bit = 0; bit < 3; ++bit) {
    Set(static_cast<WORD>(kSetting_rdmTray1Paper + bit), a4);
    Set(static_cast<WORD>(kSetting_rdmTray1Media + bit), plain);
  }
  Set(kSetting_rdmTray2Paper, a3);
  Set(kSetting_rdmTray2Media, thick);
  Set(kSetting_rdmTrayOrient1, 1);
  Set(kSetting_rdmTrayLock1, 1);
  BuildTrays();
  EXPECT_EQ(GetControlValue(context_, paper_), a4);
  EXPECT_EQ(IsDlgButtonChecked(page_.window, kOptPageTrayLock), static_cast<UINT>(BST_UNCHECKED));
  ASSERT_TRUE(winsub::host::ui::ChooseItem(trays_->window, 1));
  EXPECT_EQ(TrayValue(), kOptPageSecondTray);
  EXPECT_EQ(GetControlValue(context_, paper_), a3);
  EXPECT_EQ(GetControlValue(context_, media_), thick);
  EXPECT_EQ(IsDlgButtonChecked(page_.window, kOptPageLandscape), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(page_.window, kOptPagePortrait), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(IsDlgButtonChecked(page_.window, kOptPageTrayLock), static_cast<UINT>(BST_CHECKED));
  // The box shows the tray's lock without writing it into its own setting (in the model the
  // first tray's lock).
  EXPECT_EQ(Value(kSetting_rdmTrayLock31), 0);

  SendMessageW(paper_->window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A4"));
  SendMessageW(paper_->window, CB_SETITEMDATA, 0, a4);
  SendMessageW(paper_->window, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(Hook(paper_, WM_COMMAND, MAKEWPARAM(kOptPagePaperChoice, CBN_SELCHANGE)), 1);
  CheckDlgButton(page_.window, kOptPageTrayLock, BST_UNCHECKED);
  EXPECT_EQ(Hook(lock_, WM_COMMAND, MAKEWPARAM(kOptPageTrayLock, BN_CLICKED)), 1);
  CheckDlgButton(page_.window, kOptPageLandscape, BST_UNCHECKED);
  CheckDlgButton(page_.window, kOptPagePortrait, BST_CHECKED);
  EXPECT_EQ(Hook(portrait_, WM_COMMAND, MAKEWPARAM(kOptPagePortrait, BN_CLICKED)), 1);

  EXPECT_EQ(Value(kSetting_rdmTray2Paper), a4);
  EXPECT_EQ(Value(kSetting_rdmTrayLock1), 0);
  EXPECT_EQ(Value(kSetting_rdmTrayOrient1), 0);
  EXPECT_EQ(Value(kSetting_rdmTray2Media), thick);  // its editor untouched
  for (int bit : {0, 2}) {
    SCOPED_TRACE(bit);
    EXPECT_EQ(Value(static_cast<WORD>(kSetting_rdmTray1Paper + bit)), a4);
    EXPECT_EQ(Value(static_cast<WORD>(kSetting_rdmTray1Media + bit)), plain);
    EXPECT_EQ(Value(static_cast<WORD>(kSetting_rdmTrayLock0 + bit)), 0);
    EXPECT_EQ(Value(static_cast<WORD>(kSetting_rdmTrayOrient0 + bit)), 0);
  }
}

// A paint shows the selected tray's orientation in the radio pair and writes nothing; the
// button's own paint goes on to draw it.
TEST_F(OptionPageTest, APaintShowsTheTraysOrientation) {
  OpenOptions();
  BuildTrays();
  for (INT_PTR turned : {1, 0}) {
    SCOPED_TRACE(turned);
    Set(kSetting_rdmTrayOrient0, turned);
    EXPECT_EQ(Hook(portrait_, WM_PAINT), 0);
    EXPECT_EQ(IsDlgButtonChecked(page_.window, kOptPageLandscape),
              static_cast<UINT>(turned ? BST_CHECKED : BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(page_.window, kOptPagePortrait),
              static_cast<UINT>(turned ? BST_UNCHECKED : BST_CHECKED));
    EXPECT_EQ(Value(kSetting_rdmTrayOrient0), turned);
    EXPECT_EQ(Value(kSetting_rdmTrayOrient1), 0);
  }
}

TEST_F(OptionPageTest, TheDefaultButtonRebuildsTheTrayList) {
  OpenOptions();
  BuildTrays();
  ASSERT_TRUE(winsub::host::ui::ChooseItem(trays_->window, 2));
  EXPECT_EQ(TrayValue(), kOptPageThirdTray);
  Set(kSetting_rdmSourceOptionTypeCut, 1);
  EXPECT_EQ(Hook(defaults_, WM_COMMAND, kOptPageDefaultButton), 1);
  EXPECT_EQ(ListedTrays(), (std::vector<INT_PTR>{kOptPageFirstTray, kOptPageThirdTray}));
  EXPECT_EQ(TrayValue(), kOptPageFirstTray);
}

// An option entry: its text two text heights in, grey while its row's option cannot be had
// (the remote entries without the remote option, a disabled list).
TEST_F(OptionPageTest, AnOptionEntryIsDrawnGreyWhileItCannotBeChosen) {
  struct Case {
    WORD entry;
    INT_PTR remote;
    WORD state;
    bool grey;
  };
  const Case cases[] = {
      {kOptPageFanEntry, 0, 0, false},
      {kOptPageRemoteEntry, 0, 0, true},
      {kOptPageRemoteEntry, 1, 0, false},
      {kOptPageFanEntry, 1, 0x0004, true},
  };
  OpenOptions();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entry) + " remote " + std::to_string(c.remote));
    Set(kSetting_rdmOutputOptionTypeRemote, c.remote);
    options_->state = c.state;
    std::vector<winsub::gdi::DrawRecord> texts = Texts(Draw(options_, 0, c.entry));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].textColor, GetSysColor(c.grey ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    EXPECT_EQ(texts[0].bkColor, GetSysColor(c.grey ? COLOR_BTNFACE : COLOR_WINDOW));
    EXPECT_GT(texts[0].point.x, 0);
  }
  EXPECT_TRUE(Texts(Draw(options_, 0, 0)).empty());  // an entry without data draws nothing
}

// A tray row: name, paper and media texts just inside the columns' left edges (each column as wide as
// its texts), the selection's colours.
TEST_F(OptionPageTest, ATrayRowDrawsItsCellsAtTheColumns) {
  OpenOptions();
  const INT_PTR a4 = Code("IDS_PAPERSIZE_A4"), thick = Code("IDS_MEDIATYPE_THICK");
  Set(kSetting_rdmTray2Paper, a4);
  Set(kSetting_rdmTray2Media, thick);
  BuildTrays();
  LONG left[4] = {};
  for (int column = 1; column < 4; ++column)
    left[column] = left[column - 1] + static_cast<LONG>(SendMessageW(trays_->window, LVM_GETCOLUMNWIDTH,
                                                                     static_cast<WPARAM>(column - 1), 0));
  std::vector<winsub::gdi::DrawRecord> texts = Texts(Draw(trays_, 1, kOptPageSecondTray, ODS_SELECTED));
  // The feed in the words of the feed buttons, where a picture once stood.
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].text, u"Lower tray");
  // Each text stands four pixels off its cell's left line, never on it.
  constexpr LONG kIndent = 4;
  EXPECT_EQ(texts[0].point.x, kIndent);
  EXPECT_EQ(texts[1].point.x, left[1] + kIndent);
  EXPECT_EQ(texts[2].text, u"Long edge first");
  EXPECT_EQ(texts[2].point.x, left[2] + kIndent);
  EXPECT_EQ(texts[3].point.x, left[3] + kIndent);
  // The name's column holds the name whole, with room after it before the next column's line.
  SIZE name{};
  HDC dc = GetDC(trays_->window);
  GetTextExtentPoint32W(dc, u"Lower tray", 10, &name);
  ReleaseDC(trays_->window, dc);
  EXPECT_GE(left[1], kIndent + name.cx + 2 * kIndent);
  EXPECT_EQ(texts[0].textColor, GetSysColor(COLOR_HIGHLIGHTTEXT));
}

// What a tray row's paper and paper-type cells say: the paper and type told (by the printer or
// the administrator), and a dash for what no one has told, which a line beside the table
// explains once ("\u2013 = Not reported"): an empty cell could mean "none", and "Not reported"
// in every such cell once filled most of the table. The name and the feed stand in every case.
TEST_F(OptionPageTest, ATrayRowMarksWhatNoOneHasToldAndTheLegendSaysIt) {
  std::map<UINT, std::u16string> strings = OptionPageStrings();
  strings[static_cast<UINT>(Code("IDS_UNKNOWN"))] = u"Not reported";
  OpenOptions(strings);
  HWND label = CreateWindowExW(0, u"STATIC", u"Paper source:", WS_CHILD | WS_VISIBLE, 0, 40, 60, 10,
                               page_.window, reinterpret_cast<HMENU>(UINT_PTR{2286}), nullptr, nullptr);
  ASSERT_NE(label, nullptr);
  const INT_PTR a4 = Code("IDS_PAPERSIZE_A4"), thick = Code("IDS_MEDIATYPE_THICK");
  const INT_PTR unknown = Code("IDS_UNKNOWN"), untold = 0;
  struct Case {
    const char* form;
    INT_PTR paper, media;
    const char16_t *paperCell, *mediaCell;
  } const cases[] = {
      {"paper and type told", a4, thick, u"A4", u"Thick"},
      {"paper told, type not", a4, untold, u"A4", u"\u2013"},
      {"type told, paper not", unknown, thick, u"\u2013", u"Thick"},
      {"neither told", unknown, untold, u"\u2013", u"\u2013"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    // Every other listed tray is told in full, so that the legend answers to the second alone.
    for (WORD first : {kSetting_rdmTray1Paper, kSetting_rdmTray3Paper}) Set(first, a4);
    for (WORD first : {kSetting_rdmTray1Media, kSetting_rdmTray3Media}) Set(first, thick);
    Set(kSetting_rdmTray2Paper, c.paper);
    Set(kSetting_rdmTray2Media, c.media);
    SendMessageW(trays_->window, LVM_DELETEALLITEMS, 0, 0);
    BuildTrays();
    std::vector<winsub::gdi::DrawRecord> texts = Texts(Draw(trays_, 1, kOptPageSecondTray));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, u"Lower tray");
    EXPECT_EQ(texts[1].text, c.paperCell);
    EXPECT_EQ(texts[2].text, u"Long edge first");
    EXPECT_EQ(texts[3].text, c.mediaCell);
    bool marked = std::u16string(c.paperCell) == u"\u2013" || std::u16string(c.mediaCell) == u"\u2013";
    HWND legend = FindWindowExW(page_.window, nullptr, u"STATIC", u"\u2013 = Not reported");
    EXPECT_EQ(legend != nullptr && IsWindowVisible(legend), marked);
  }
}

// The closed option list's field names the chosen option alone; whether it is fitted stands in
// words on the option's line beside the list, where "Fan: Off" in one field once read as the
// value of a setting named by the option.
TEST_F(OptionPageTest, TheClosedListNamesTheOptionAndItsStateStandsBeside) {
  std::map<UINT, std::u16string> strings = OptionPageStrings();
  strings[13963] = u"Installed";
  strings[13964] = u"Not installed";
  OpenOptions(strings);
  HWND label = CreateWindowExW(0, u"STATIC", u"Option:", WS_CHILD | WS_VISIBLE, 0, 4, 60, 12, page_.window,
                               reinterpret_cast<HMENU>(UINT_PTR{2279}), nullptr, nullptr);
  ASSERT_NE(label, nullptr);
  DestroyWindow(options_->window);
  options_->window = CreateWindowExW(
      0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 70, 2, 120, 80,
      page_.window, reinterpret_cast<HMENU>(UINT_PTR{kOptPageOptionList}), nullptr, nullptr);
  ASSERT_NE(options_->window, nullptr);
  options_->kind = kControlPictureCombo;
  for (INT_PTR fitted : {0, 1}) {
    SCOPED_TRACE(fitted);
    Set(kSetting_rdmOutputOption3TypeFoldingFan, fitted);
    std::vector<winsub::gdi::DrawRecord> texts =
        Texts(Draw(options_, 0, kOptPageFanEntry, ODS_COMBOBOXEDIT | ODS_SELECTED));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"Fan");
    HWND state = FindWindowExW(page_.window, nullptr, u"STATIC", fitted ? u"Installed" : u"Not installed");
    ASSERT_NE(state, nullptr);
    RECT stateRect{}, listRect{};
    GetWindowRect(state, &stateRect);
    GetWindowRect(options_->window, &listRect);
    EXPECT_GT(stateRect.left, listRect.right);
  }
}
}  // namespace
