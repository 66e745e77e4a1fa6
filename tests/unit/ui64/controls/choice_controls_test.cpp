// The choice controls on the miniature page: what the lists hold, how a value finds its entry,
// and what a user's choice stores, refuses or re-judges.
#include "ui64/controls/choice_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bus/module_bus.h"
#include "mini_page.h"
#include "settings/item_store.h"
#include "settings/values/value_checks.h"
#include "ui64/controls/control_kinds.h"
#include "ui64/session/tip_window.h"
#include "winsub/host/user_host.h"

namespace choice_controls_test {

namespace {

// Thick media is hidden while duplex is on; transparencies are disabled while it is on. An
// alert holds whenever thick media is chosen.
const char kRules[] =
    "*Judge 1=DuplexOn: RPD_IDC_EDIT_CHOICE_DUPLEX == 1\n"
    "*Judge 2=IsThick: RPD_IDC_PRESET_CHOICE_MEDIATYPE == IDS_MEDIATYPE_THICK\n"
    "*Item 1=MediaRules: { { IDS_MEDIATYPE_THICK DuplexOn NULL NULL }"
    " { IDS_MEDIATYPE_TRANSPARENCY NULL DuplexOn NULL } }\n"
    "*AlertAction 1=AnswerThick: { { IDOKBUTTON NULL NULL NULL } { IDCANCELBUTTON NULL NULL NULL } }\n"
    "*Alert 1=ThickAlert: { { IsThick RPD_PrintSizeIllegalMessage MB_ICONEXCLAMATION MB_OKCANCEL"
    " AlertAtOnce AnswerThick } }\n"
    "*Exclusive: { RPD_IDC_PRESET_CHOICE_MEDIATYPE NULL NULL MediaRules ThickAlert NULL NULL NULL }\n";

constexpr UINT kNeedsSimplexText = 2004;
const std::map<UINT, std::u16string> kStrings = {
    {kMessage_PrintSizeIllegal, u"Thick media jams."},
    {kNeedsSimplexText, u"Transparencies need simplex."},
};

class ChoiceControlsTest : public MiniPageTest {
 protected:
  void OpenMini() {
    ASSERT_TRUE(Open(kRules, kStrings));
    context_->currentPageId = kMiniPageId;
    winsub::user::ResetScript();
  }
  INT_PTR Media() { return Value(kSetting_rdmMediaType); }
  void SetMedia(const char* name) { SetMappedValue(context_, kSetting_rdmMediaType, Code(name)); }
  void SetDuplex(INT_PTR on) { SetMappedValue(context_, kSetting_rdmFuncSelectDuplex, on); }
  static std::vector<INT_PTR> Entries(HWND window, UINT countMessage, UINT dataMessage) {
    std::vector<INT_PTR> codes;
    LRESULT count = SendMessageW(window, countMessage, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
      codes.push_back(SendMessageW(window, dataMessage, static_cast<WPARAM>(i), 0));
    return codes;
  }
  // The user picks the entry of a code in the combo, which notifies its page.
  INT_PTR ChooseInCombo(ControlRecord* combo, INT_PTR code) {
    HWND window = combo->window;
    LRESULT count = SendMessageW(window, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      if (SendMessageW(window, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == code)
        SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }
    return ControlCommand(context_, page_, combo, MAKEWPARAM(combo->controlId, CBN_SELCHANGE), 0);
  }
  int EventCount(DWORD event) const {
    int n = 0;
    for (DWORD seen : events_) n += seen == event;
    return n;
  }
  // The list box of the page, bound as a list of kind on the media setting.
  ControlRecord* MediaList(WORD kind) {
    ControlRecord* list = Control(kMiniIconList);
    const ControlRecord* media = Control(kMiniMedia);
    list->kind = kind;
    list->key = media->key;
    list->optionItem = media->optionItem;
    list->constraintNode = media->constraintNode;
    return list;
  }
};

TEST_F(ChoiceControlsTest, ListsLeaveOutTheCodesTheFirstJudgeHides) {
  OpenMini();
  const INT_PTR normal = Code("IDS_MEDIATYPE_NORMAL");
  const INT_PTR thick = Code("IDS_MEDIATYPE_THICK");
  const INT_PTR transparency = Code("IDS_MEDIATYPE_TRANSPARENCY");
  struct Case {
    INT_PTR duplex;
    std::vector<INT_PTR> listed;
  };
  // A disabled option (transparency under duplex) is still listed.
  const Case cases[] = {{0, {normal, thick, transparency}}, {1, {normal, transparency}}};
  for (const Case& c : cases) {
    SetDuplex(c.duplex);
    ControlRecord* combo = Control(kMiniMedia);
    EXPECT_EQ(InitControl(context_, page_, combo), 1);
    EXPECT_EQ(Entries(combo->window, CB_GETCOUNT, CB_GETITEMDATA), c.listed) << c.duplex;
    ControlRecord* list = MediaList(kControlListBox);
    InitControl(context_, page_, list);
    EXPECT_EQ(Entries(list->window, LB_GETCOUNT, LB_GETITEMDATA), c.listed) << c.duplex;
  }
}

// A setting without a value list stores its codes (0, 1, 2): its list holds the value stored as
// 0 too, and each entry shows the name the option-text table gives, not the string of its code.
TEST_F(ChoiceControlsTest, AListOfStoredCodesHoldsItsZeroAndNamesEachValue) {
  const std::string image =
      "*OpenUI *RPD_IDC_USER_QUALITY_CHOICE_IMAGE: PickOne\n"
      "*DefaultRPD_IDC_USER_QUALITY_CHOICE_IMAGE: IDS_IMAGE_STANDARD\n"
      "*RPD_IDC_USER_QUALITY_CHOICE_IMAGE IDS_IMAGE_STANDARD: \"\"\n"
      "*RPD_IDC_USER_QUALITY_CHOICE_IMAGE IDS_IMAGE_QUALITY: \"\"\n"
      "*RPD_IDC_USER_QUALITY_CHOICE_IMAGE IDS_IMAGE_SPEED: \"\"\n"
      "*CloseUI: *RPD_IDC_USER_QUALITY_CHOICE_IMAGE\n";
  // String 2 stands for a code's own string, which these entries must not show.
  ASSERT_TRUE(Open(std::string(kRules) + image,
                   {{2, u"Tray 1"}, {30196, u"Standard"}, {30197, u"Best quality"}, {30198, u"Fastest"}}));
  context_->currentPageId = kMiniPageId;
  ControlRecord* combo = Control(kMiniMedia);
  constexpr WORD kImageKey = 1033;  // RPD_IDC_USER_QUALITY_CHOICE_IMAGE
  const DescItem* node = FindNodeByKey(context_, kImageKey);
  ASSERT_NE(node, nullptr);
  combo->key = kImageKey;
  combo->optionItem = FindItemById(context_, kSetting_rdmImagePrint);
  combo->constraintNode = node;
  EXPECT_EQ(InitControl(context_, page_, combo), 1);
  EXPECT_EQ(Entries(combo->window, CB_GETCOUNT, CB_GETITEMDATA), (std::vector<INT_PTR>{0, 1, 2}));
  std::vector<std::u16string> texts;
  for (int i = 0; i < 3; ++i) {
    WCHAR text[64] = {};
    SendMessageW(combo->window, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    texts.emplace_back(text);
  }
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"Standard", u"Best quality", u"Fastest"}));
  EXPECT_EQ(SendMessageW(combo->window, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(ChoiceControlsTest, AValueFindsItsEntryOrLeavesNoSelection) {
  OpenMini();
  ControlRecord* combo = Control(kMiniMedia);
  SetMedia("IDS_MEDIATYPE_THICK");
  InitControl(context_, page_, combo);
  EXPECT_EQ(SendMessageW(combo->window, CB_GETCURSEL, 0, 0), 1);
  // A value the list does not hold leaves the combo without a selection.
  SetDuplex(1);
  InitControl(context_, page_, combo);
  EXPECT_EQ(SendMessageW(combo->window, CB_GETCURSEL, 0, 0), CB_ERR);
}

// A signed 16-bit setting whose value is negative still finds its combo entry (codes are item
// data zero-extended from 16 bits); a list compares the whole value and finds none.
TEST_F(ChoiceControlsTest, SixteenBitSettingsCompareOnTheirLowWordInCombosOnly) {
  OpenMini();
  struct Case {
    DWORD type;
    INT_PTR stored;
    int comboSelection;
    int listSelection;
  };
  const Case cases[] = {
      {kItemTypeI16, -2, 1, -1},
      {kItemTypeU32, -2, -1, -1},
      {kItemTypeI16, 7, 2, 2},
  };
  ControlRecord* combo = Control(kMiniMedia);
  ControlRecord* list = MediaList(kControlListBox);
  OptionItem item = *static_cast<const OptionItem*>(combo->optionItem);
  OptionItemSide side{};
  item.side = &side;  // no value list: the stored value is the code
  for (const Case& c : cases) {
    item.descriptor = (item.descriptor & ~(uint64_t{0x3F} << 24)) | (uint64_t{c.type} << 24);
    WriteItemValue(context_, &item, c.stored);
    for (HWND window : {combo->window, list->window}) {
      bool isCombo = window == combo->window;
      SendMessageW(window, isCombo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
      for (INT_PTR code : {INT_PTR{5}, INT_PTR{0xFFFE}, INT_PTR{7}}) {
        LRESULT index = SendMessageW(window, isCombo ? CB_ADDSTRING : LB_ADDSTRING, 0,
                                     reinterpret_cast<LPARAM>(u"entry"));
        SendMessageW(window, isCombo ? CB_SETITEMDATA : LB_SETITEMDATA, static_cast<WPARAM>(index), code);
      }
    }
    combo->optionItem = &item;
    list->optionItem = &item;
    SelectComboByValue(context_, page_, combo);
    SelectListByValue(context_, page_, list);
    EXPECT_EQ(SendMessageW(combo->window, CB_GETCURSEL, 0, 0), c.comboSelection) << c.type << " " << c.stored;
    EXPECT_EQ(SendMessageW(list->window, LB_GETCURSEL, 0, 0), c.listSelection) << c.type << " " << c.stored;
  }
}

// Choosing a disabled option is refused with the control's information only when the list
// informs and the control has an information text; the entry of the old value comes back.
TEST_F(ChoiceControlsTest, ADisabledChoiceIsRefusedWithInformation) {
  static const ChoiceListBlock kInforms{{kChoiceListBlockTag}, 1, 7005};
  static const ChoiceListBlock kSilent{{kChoiceListBlockTag}, 0, 7005};
  struct Case {
    WORD kind;
    const ChoiceListBlock* block;
    WORD infoText;
    INT_PTR duplex;
    bool refused;
  };
  const Case cases[] = {
      {kControlComboBox, &kInforms, kNeedsSimplexText, 1, true},
      {kControlPictureCombo, &kInforms, kNeedsSimplexText, 1, true},
      {kControlComboBox, &kSilent, kNeedsSimplexText, 1, false},
      {kControlComboBox, &kInforms, 0, 1, false},
      {kControlComboBox, nullptr, kNeedsSimplexText, 1, false},
      {kControlComboBox, &kInforms, kNeedsSimplexText, 0, false},  // not disabled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " block " + std::to_string(c.block ? c.block->inform : -1) +
                 " text " + std::to_string(c.infoText) + " duplex " + std::to_string(c.duplex));
    OpenMini();
    SetDuplex(c.duplex);
    SetMedia("IDS_MEDIATYPE_NORMAL");
    ControlRecord* combo = Control(kMiniMedia);
    combo->kind = c.kind;
    combo->extraBlock = c.block ? &c.block->head : nullptr;
    combo->infoTextId = c.infoText;
    InitControl(context_, page_, combo);
    if (c.refused) winsub::user::QueueBoxAnswer(IDOK);
    EXPECT_EQ(ChooseInCombo(combo, Code("IDS_MEDIATYPE_TRANSPARENCY")), 1);
    std::vector<winsub::user::BoxRecord> boxes = winsub::user::BoxLog();
    if (c.refused) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, u"Information");
      EXPECT_EQ(boxes[0].text, u"Transparencies need simplex.");
      EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_ICONINFORMATION));
      EXPECT_EQ(boxes[0].owner, combo->window);
      EXPECT_EQ(Media(), Code("IDS_MEDIATYPE_NORMAL"));
      EXPECT_EQ(SendMessageW(combo->window, CB_GETCURSEL, 0, 0), 0);
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(Media(), Code("IDS_MEDIATYPE_TRANSPARENCY"));
    }
  }
}

// The value that is already current is judged again in a combo (its alert shows), and left
// alone in a list; a combo change that sticks tells the modules with event 67.
TEST_F(ChoiceControlsTest, ACurrentValueIsReJudgedInACombo_AChangeThatSticksRaisesEvent67) {
  struct Case {
    WORD kind;
    const char* before;
    const char* chosen;
    int answer;  // the alert's answer; 0: no alert expected
    const char* after;
    int event67;
  };
  const Case cases[] = {
      {kControlComboBox, "IDS_MEDIATYPE_THICK", "IDS_MEDIATYPE_THICK", IDOK, "IDS_MEDIATYPE_THICK", 0},
      {kControlListBox, "IDS_MEDIATYPE_THICK", "IDS_MEDIATYPE_THICK", 0, "IDS_MEDIATYPE_THICK", 0},
      {kControlComboBox, "IDS_MEDIATYPE_NORMAL", "IDS_MEDIATYPE_THICK", IDOK, "IDS_MEDIATYPE_THICK", 1},
      {kControlComboBox, "IDS_MEDIATYPE_NORMAL", "IDS_MEDIATYPE_THICK", IDCANCEL, "IDS_MEDIATYPE_NORMAL", 0},
      {kControlListBox, "IDS_MEDIATYPE_NORMAL", "IDS_MEDIATYPE_THICK", IDOK, "IDS_MEDIATYPE_THICK", 0},
      {kControlComboBox, "IDS_MEDIATYPE_THICK", "IDS_MEDIATYPE_NORMAL", 0, "IDS_MEDIATYPE_NORMAL", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.before + " -> " + c.chosen);
    OpenMini();
    SetMedia(c.before);
    if (c.answer) winsub::user::QueueBoxAnswer(c.answer);
    if (c.kind == kControlComboBox) {
      ControlRecord* combo = Control(kMiniMedia);
      InitControl(context_, page_, combo);
      events_.clear();
      EXPECT_EQ(ChooseInCombo(combo, Code(c.chosen)), 1);
    } else {
      ControlRecord* list = MediaList(kControlListBox);
      InitControl(context_, page_, list);
      RefreshControl(context_, page_, list);
      events_.clear();
      std::vector<INT_PTR> codes = Entries(list->window, LB_GETCOUNT, LB_GETITEMDATA);
      for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == Code(c.chosen)) SendMessageW(list->window, LB_SETCURSEL, i, 0);
      INT_PTR result = ControlCommand(context_, page_, list, MAKEWPARAM(list->controlId, LBN_SELCHANGE), 0);
      EXPECT_EQ(result, std::string(c.before) == c.chosen ? 0 : 1);
    }
    EXPECT_EQ(winsub::user::BoxLog().size(), c.answer ? 1u : 0u);
    EXPECT_EQ(Media(), Code(c.after));
    EXPECT_EQ(EventCount(kModuleEventComboValueApplied), c.event67);
  }
}

// Space or a click on the selected row flips that row's setting, without a judge; nothing
// flips on a disabled list or without a selection.
TEST_F(ChoiceControlsTest, CheckListRowsToggleTheirSettingUnjudged) {
  static const WORD kRowSettings[] = {kSetting_rdmHiddenFunc0, kSetting_rdmHiddenFunc1};
  struct Case {
    UINT message;
    WPARAM wParam;
    int selected;
    WORD state;
    INT_PTR after;  // rdmHiddenFunc1 after one gesture, from 0
  };
  const Case cases[] = {
      {WM_LBUTTONUP, 0, 1, 0, 1},  {WM_CHAR, ' ', 1, 0, 1},         {WM_CHAR, 'x', 1, 0, 0},
      {WM_LBUTTONUP, 0, -1, 0, 0}, {WM_LBUTTONUP, 0, 1, 0x0004, 0},  // disabled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.message) + " row " + std::to_string(c.selected));
    OpenMini();
    ControlRecord* list = MediaList(kControlHiddenFunctionList);
    list->extraBlock = reinterpret_cast<const ControlExtra*>(kRowSettings);
    list->state = c.state;
    InitControl(context_, page_, list);
    SetItemValue(context_, kSetting_rdmHiddenFunc1, 0);
    SendMessageW(list->window, LB_SETCURSEL, static_cast<WPARAM>(c.selected), 0);
    events_.clear();
    SendMessageW(list->window, c.message, c.wParam, 0);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmHiddenFunc1), c.after);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmHiddenFunc0), 0);
    // No option change ran: no event 47 and no box.
    EXPECT_EQ(EventCount(kModuleEventFreeSizeDialogApplied), 0);
    EXPECT_TRUE(winsub::user::BoxLog().empty());
  }
}

// A row finds its setting by its entry's code, not by its place: with the model's first entry
// left out of the list, the row standing first switches the second entry's setting; a row whose
// code the model does not list switches nothing.
TEST_F(ChoiceControlsTest, ACheckListRowSwitchesTheSettingOfItsEntryWhereverItStands) {
  static const WORD kRowSettings[] = {kSetting_rdmHiddenFunc0, kSetting_rdmHiddenFunc1,
                                      kSetting_rdmHiddenFunc2};
  constexpr LPARAM kUnlistedCode = 12345;
  struct Case {
    int row;
    INT_PTR func0, func1, func2;
  };
  for (const Case& c : {Case{0, 0, 1, 0}, Case{1, 0, 0, 1}, Case{2, 0, 0, 0}}) {
    SCOPED_TRACE(c.row);
    OpenMini();
    ControlRecord* list = MediaList(kControlHiddenFunctionList);
    list->extraBlock = reinterpret_cast<const ControlExtra*>(kRowSettings);
    InitControl(context_, page_, list);
    ASSERT_EQ(SendMessageW(list->window, LB_GETCOUNT, 0, 0), 3);
    SendMessageW(list->window, LB_DELETESTRING, 0, 0);
    LRESULT unlisted = SendMessageW(list->window, LB_ADDSTRING, 0, 0);
    SendMessageW(list->window, LB_SETITEMDATA, static_cast<WPARAM>(unlisted), kUnlistedCode);
    for (WORD setting : kRowSettings) SetItemValue(context_, setting, 0);
    SendMessageW(list->window, LB_SETCURSEL, static_cast<WPARAM>(c.row), 0);
    SendMessageW(list->window, WM_CHAR, ' ', 0);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmHiddenFunc0), c.func0);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmHiddenFunc1), c.func1);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmHiddenFunc2), c.func2);
  }
}

TEST_F(ChoiceControlsTest, ACheckBoxStoresOnlyWhenItsStateDisagreesWithTheValue) {
  OpenMini();
  ControlRecord* box = Control(kMiniDuplex);
  struct Case {
    INT_PTR value;
    UINT checked;
    INT_PTR after;
    INT_PTR answer;
  };
  const Case cases[] = {{0, BST_CHECKED, 1, 1}, {1, BST_UNCHECKED, 0, 1}, {1, BST_CHECKED, 1, 0}};
  for (const Case& c : cases) {
    SetDuplex(c.value);
    CheckDlgButton(page_->window, box->controlId, c.checked);
    EXPECT_EQ(OnCheckBoxCommand(context_, page_, box, MAKEWPARAM(box->controlId, BN_CLICKED), 0), c.answer);
    EXPECT_EQ(Value(kSetting_rdmFuncSelectDuplex), c.after);
    RefreshCheckBox(context_, page_, box);
    EXPECT_EQ(IsDlgButtonChecked(page_->window, box->controlId), static_cast<UINT>(c.after));
  }
}

// A check box showing an on/off choice the model lists as two options stands for the first
// (unchecked) and the second (checked); any other value draws it unchecked, never in the third,
// undecided state.
TEST_F(ChoiceControlsTest, ACheckBoxOverAListOfTwoStandsForItsFirstAndSecondOption) {
  OpenMini();
  ControlRecord* combo = Control(kMiniMedia);
  InitControl(context_, page_, combo);
  std::vector<INT_PTR> codes = Entries(combo->window, CB_GETCOUNT, CB_GETITEMDATA);
  ASSERT_GE(codes.size(), 3u);
  ControlRecord* box = Control(kMiniDuplex);
  box->constraintNode = combo->constraintNode;
  box->optionItem = combo->optionItem;
  struct Case {
    INT_PTR value;
    UINT shown;
  };
  const Case cases[] = {{codes[0], BST_UNCHECKED}, {codes[1], BST_CHECKED}, {codes[2], BST_UNCHECKED}};
  for (const Case& c : cases) {
    SetMappedValue(context_, kSetting_rdmMediaType, c.value);
    RefreshCheckBox(context_, page_, box);
    EXPECT_EQ(IsDlgButtonChecked(page_->window, box->controlId), c.shown) << c.value;
  }
  SetMappedValue(context_, kSetting_rdmMediaType, codes[0]);
  CheckDlgButton(page_->window, box->controlId, BST_CHECKED);
  EXPECT_EQ(OnCheckBoxCommand(context_, page_, box, MAKEWPARAM(box->controlId, BN_CLICKED), 0), 1);
  EXPECT_EQ(Media(), codes[1]);
}

// Drawing the selected entry of a dropped-down owner-drawn combo prepares that entry's tip (its
// own text, keyed by the entry); a closed list or an entry that is not selected prepares none.
TEST_F(ChoiceControlsTest, TheSelectedEntryOfADroppedDownListPreparesItsTip) {
  OpenMini();
  ControlRecord* combo = Control(kMiniMedia);
  combo->kind = kControlPictureCombo;
  InitControl(context_, page_, combo);
  HWND window = combo->window;
  ASSERT_GE(SendMessageW(window, CB_GETCOUNT, 0, 0), 2);
  WCHAR entry[64] = {};
  SendMessageW(window, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(entry));
  TipState* tips = GetTipState(context_);
  struct Case {
    bool dropped;
    UINT state;
    bool tip;
  };
  for (Case c : {Case{false, ODS_SELECTED, false}, Case{true, 0, false}, Case{true, ODS_SELECTED, true}}) {
    SCOPED_TRACE(testing::Message() << c.dropped << " " << c.state);
    DestroyTip(tips, page_->window);
    SendMessageW(window, CB_SHOWDROPDOWN, c.dropped, 0);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = kMiniMedia;
    item.itemID = 1;
    item.itemAction = ODA_SELECT;
    item.itemState = c.state;
    item.hwndItem = window;
    item.hDC = GetDC(window);
    item.rcItem = RECT{0, 20, 100, 32};
    item.itemData = static_cast<ULONG_PTR>(SendMessageW(window, CB_GETITEMDATA, 1, 0));
    EXPECT_EQ(DrawChoiceComboItem(context_, page_, combo, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)),
              1);
    ReleaseDC(window, item.hDC);
    SendMessageW(window, CB_SHOWDROPDOWN, FALSE, 0);
    ASSERT_EQ(tips->tipWindow != nullptr, c.tip);
    if (!c.tip) continue;
    EXPECT_EQ(tips->tipControlId, kMiniMedia);
    EXPECT_EQ(tips->tipKey, 1);
    WCHAR shown[64] = {};
    GetWindowTextW(tips->tipWindow, shown, 64);
    EXPECT_EQ(std::u16string(shown), std::u16string(entry));
  }
  DestroyTip(tips, page_->window);
}

}  // namespace

namespace {

// Duplex on raises an OK/Cancel alert; either answer's row forces thick media.
const char kPresetRules[] =
    "*Judge 1=DuplexOn: RPD_IDC_EDIT_CHOICE_DUPLEX == 1\n"
    "*Action 1=MediaThick: { RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_THICK }\n"
    "*Transact 1=ForceThick: { { NULL MediaThick } }\n"
    "*AlertAction 1=AnswerDuplex: { { IDOKBUTTON ForceThick NULL NULL } { IDCANCELBUTTON ForceThick NULL "
    "NULL } }\n"
    "*Alert 1=DuplexAlert: { { DuplexOn RPD_DuplexOnMessage MB_ICONEXCLAMATION MB_OKCANCEL AlertAtOnce"
    " AnswerDuplex } }\n"
    "*Exclusive: { RPD_IDC_EDIT_CHOICE_DUPLEX NULL NULL NULL DuplexAlert NULL NULL NULL }\n";

// A preset the judge refuses is rolled back whole (what the alert's answer forced included),
// with a beep, and the list's first preset is applied and selected instead.
TEST_F(ChoiceControlsTest, ARefusedPresetIsRolledBackWithABeep) {
  struct Case {
    int answer;
    bool refused;
  };
  for (const Case& c : {Case{IDCANCEL, true}, Case{IDOK, false}}) {
    SCOPED_TRACE(c.answer);
    // The presets' codes name their keys in the per-user INI through the model's strings.
    ASSERT_TRUE(
        Open(kPresetRules, {{kMessage_DuplexOn, u"Duplex is on."}, {119, u"First"}, {120, u"Second"}}));
    winsub::user::ResetScript();
    SetMappedValue(context_, kSetting_rdmFuncSelectDuplex, 1);
    SetMappedValue(context_, kSetting_rdmMediaType, Code("IDS_MEDIATYPE_NORMAL"));
    ControlRecord* icons = Control(kMiniIconList);
    icons->optionItem = FindItemById(context_, kSetting_rdmPresetNo);
    icons->constraintNode = Control(kMiniDuplex)->constraintNode;
    InitControl(context_, page_, icons);
    const INT_PTR codes[] = {119, 120};
    const char16_t* names[] = {u"Office", u"Both sides"};
    SendMessageW(icons->window, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < 2; ++i) {
      SendMessageW(icons->window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i]));
      SendMessageW(icons->window, LB_SETITEMDATA, static_cast<WPARAM>(i), codes[i]);
    }
    SendMessageW(icons->window, LB_SETCURSEL, 1, 0);
    winsub::user::QueueBoxAnswer(c.answer);
    EXPECT_EQ(ControlCommand(context_, page_, icons, MAKEWPARAM(kMiniIconList, LBN_SELCHANGE), 0), 1);
    std::vector<UINT> beeps = winsub::user::BeepLog();
    EXPECT_EQ(beeps, c.refused ? std::vector<UINT>{0xFFFFFFFF} : std::vector<UINT>{});
    EXPECT_EQ(Media(), Code(c.refused ? "IDS_MEDIATYPE_NORMAL" : "IDS_MEDIATYPE_THICK"));
    EXPECT_EQ(GetMappedValue(context_, kSetting_rdmPresetNo), c.refused ? 119 : 120);
    EXPECT_EQ(SendMessageW(icons->window, LB_GETCURSEL, 0, 0), c.refused ? 0 : 1);
  }
}

}  // namespace

}  // namespace choice_controls_test
