#include "ui64/features/option_page.h"

#include <algorithm>

#include "description/desc_image.h"
#include "foundation/wide_text.h"
#include "kolt/feature_modules.h"
#include "kolt/option_item.h"
#include "modules/chapter_module.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "settings/services/decorated_strings.h"
#include "settings/services/setting_services.h"
#include "tables/setting_ids.h"
#include "ui64/controls/control_kinds.h"
#include "ui64/controls/control_state.h"
#include "ui64/controls/kind_support.h"
#include "ui64/controls/page_bands.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/pictures/picture_engine.h"
#include "ui64/session/page_lookups.h"
#include "winsub/commctrl.h"
#include "winsub/gdi.h"
#include "winsub/prsht.h"
#include "winsub/user.h"

namespace {
// A picture of the interface resource module drawn into the rectangle of an owner-drawn entry
// (the check boxes and orientation cells).
void DrawPicture(PrinterContext* context, const PageRecord* page, const ControlRecord* control, HDC dc,
                 const RECT* rect, int pictureId) {
  DrawPictureLayer(context, page, control, dc, rect, 0, 0, static_cast<uint64_t>(pictureId), 1, 0);
}

enum : WORD {
  kOptionList = kControl_RPD_IDC_OPTION_CHOICE_OPTION,
  kTrayList = kControl_RPD_IDC_OPTION_CHOICE_SOURCE,
  kPaperChoice = kControl_RPD_IDC_OPTION_CHOICE_PAPERSIZE,
  kMediaChoice = kControl_RPD_IDC_OPTION_CHOICE_PAPERMEDIA,
  kPortraitRadio = kControl_IDC_OPTION_RADIO_PORTRAIT,    // the first button of RPD_RADIOLIST_5
  kLandscapeRadio = kControl_IDC_OPTION_RADIO_LANDSCAPE,  // its second button
  kTrayLockBox = kControl_RPD_IDC_OPTION_CHOICE_TRAYLOCK,
  kDefaultButton = kControl_RPD_IDC_OPTION_BUTTON_DEFAULT,
};

// The check-box pictures of an option entry, plain and greyed, and the orientation pictures of
// a tray row.
enum : int { kUnchecked = 7001, kUncheckedGrey = 7002, kChecked = 7003, kCheckedGrey = 7004 };
// The feed radio buttons' labels, which the machine's own feed decides between.
constexpr UINT kStringFeedShortEdge = 13724;
constexpr UINT kStringFeedLongEdge = 13725;
// The words of an option that is on or off.
constexpr UINT kStringOn = 370;
constexpr UINT kStringOff = 371;
// The four column titles of the tray list: name, paper, orientation, media.
constexpr UINT kFirstColumnTitle = 6001;
constexpr int kTrayColumns = 4;
// The tray list's value while it lists no tray.
constexpr INT_PTR kNoTrayValue = 2;
// Entries without a row that stand greyed while the remote output option is absent.
constexpr INT_PTR kFirstRemoteEntry = 285;
constexpr INT_PTR kLastRemoteEntry = 288;
constexpr int kTextChars = 256;
// The code (and string) of a tray's paper or paper type no one has told the driver, and the
// mark its cell shows.
constexpr INT_PTR kUnknownPaper = 77;
constexpr WCHAR kNotReportedMark[] = u"\u2013";
// The automatic tray's paper, paper type and feed: whichever the tray it picks has.
constexpr UINT kStringAsTheDocument = 13960;

constexpr WORD kFan = kSetting_rdmOutputOption3TypeFoldingFan;
constexpr WORD kFolder = kSetting_rdmOutputOption3TypeFoldingFolder;
constexpr WORD kSeparator = kSetting_rdmOutputOption3TypeSeparator;
constexpr WORD kRoll = kSetting_rdmSourceOptionTypeRoll;
constexpr WORD kCut = kSetting_rdmSourceOptionTypeCut;

// Options that exclude each other switch the others off; the separator needs the folder.
const OptionSettingPair kFanOn[] = {{kFolder, 0}, {kSeparator, 0}, {0, 0}};
const OptionSettingPair kFolderOn[] = {{kFan, 0}, {0, 0}};
const OptionSettingPair kFolderOff[] = {{kSeparator, 0}, {0, 0}};
const OptionSettingPair kRollOn[] = {{kCut, 0}, {0, 0}};
const OptionSettingPair kCutOn[] = {{kRoll, 0}, {0, 0}};
const OptionSettingPair kSeparatorOn[] = {{kFan, 0}, {kFolder, 1}, {0, 0}};

// A row whose setting holds 1 while its option is on; no row of the table has a second
// setting, a condition or a group list.
constexpr OptionListRow Row(DWORD displayId, WORD setting, const OptionSettingPair* onList,
                            const OptionSettingPair* offList, DWORD rebuildTrays) {
  return {displayId, setting, 1, 0, 0, 0, nullptr, nullptr, onList, offList, rebuildTrays, 1};
}

const OptionListRow kOptionListTable[] = {
    Row(13669, kFan, kFanOn, nullptr, 0),
    Row(13668, kFolder, kFolderOn, kFolderOff, 0),
    Row(13666, kRoll, kRollOn, nullptr, 1),
    Row(13798, kCut, kCutOn, nullptr, 1),
    Row(13837, kSeparator, kSeparatorOn, nullptr, 0),
    {0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0, 0},
};

// What a toggle asks of the page afterwards.
struct ToggleFlags {
  bool redraw;
  bool rebuild;
};

bool OwnMessage(const ControlRecord* control, DWORD message, uint64_t wParam) {
  if (message != WM_COMMAND && message != WM_NOTIFY) return true;
  return LOWORD(wParam) == control->controlId;
}

bool IsDisabled(const ControlRecord* control) { return (control->state & kControlDisabledMask) != 0; }

PageRecord* OwnPage(PrinterContext* context, const PageRecord* page) { return ContextPage(context, page); }

void RefreshPage(PrinterContext* context, const PageRecord* page, int force) {
  if (PageRecord* own = OwnPage(context, page)) RefreshPage(context, own, force);
}

void MarkSheetChanged(const PageRecord* page) {
  if (page && page->window)
    SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
}

void Redraw(const ControlRecord* control) {
  if (control && control->window) InvalidateRect(control->window, nullptr, TRUE);
}

// ---- The option-list table --------------------------------------------------------------------

bool ConditionHolds(PrinterContext* context, const OptionListRow* row) {
  return row->condition &&
         GetMappedValue(context, static_cast<WORD>(row->condition->settingId)) == row->condition->optionCode;
}

void ApplyPairs(PrinterContext* context, const OptionSettingPair* pairs) {
  for (; pairs && pairs->settingId != 0; ++pairs)
    SetMappedValue(context, static_cast<WORD>(pairs->settingId), pairs->optionCode);
}

void SwitchOn(PrinterContext* context, const OptionListRow* row) {
  SetMappedValue(context, static_cast<WORD>(row->settingId), row->value);
  if (row->secondSettingId)
    SetMappedValue(context, static_cast<WORD>(row->secondSettingId), row->secondValue);
}

bool AnyNamedRowOn(PrinterContext* context, const OptionGroupItem* group) {
  for (; group->marker != 0; ++group) {
    const OptionListRow* named = FindOptionListRow(static_cast<WORD>(group->displayId), 0);
    if (named && IsOptionListRowOn(context, named)) return true;
  }
  return false;
}

// A group whose rows are all off gets its first row back, or its second when the first is the
// one just toggled or missing.
void ApplyGroupLists(PrinterContext* context, const OptionListRow* toggled, ToggleFlags* flags) {
  for (const OptionListRow* row = kOptionListTable; row->displayId != 0; ++row) {
    const OptionGroupItem* group = row->groupList;
    if (!group || group->marker == 0 || !IsOptionListRowOn(context, row) || AnyNamedRowOn(context, group))
      continue;
    const OptionListRow* chosen = FindOptionListRow(static_cast<WORD>(group[0].displayId), 0);
    if ((!chosen || chosen == toggled) && group[1].marker != 0)
      chosen = FindOptionListRow(static_cast<WORD>(group[1].displayId), 0);
    if (!chosen) continue;
    SwitchOn(context, chosen);
    flags->redraw = flags->redraw || chosen->redrawList;
    flags->rebuild = flags->rebuild || chosen->rebuildTrays;
  }
}

ToggleFlags ToggleRow(PrinterContext* context, const OptionListRow* row) {
  if (IsOptionListRowOn(context, row)) {
    SetMappedValue(context, static_cast<WORD>(row->settingId), 1 - row->value);
    ApplyPairs(context, row->offList);
  } else {
    SwitchOn(context, row);
    ApplyPairs(context, row->onList);
  }
  ToggleFlags flags{row->redrawList != 0, row->rebuildTrays != 0};
  ApplyGroupLists(context, row, &flags);
  return flags;
}

// ---- The option list --------------------------------------------------------------------------

bool IsCombo(const ControlRecord* control) { return control->kind == kControlPictureCombo; }

// The item data of the selected entry; 0 when none is selected.
ULONG_PTR SelectedEntry(const ControlRecord* control) {
  HWND list = control->window;
  if (!list) return 0;
  UINT current = IsCombo(control) ? CB_GETCURSEL : LB_GETCURSEL;
  UINT data = IsCombo(control) ? CB_GETITEMDATA : LB_GETITEMDATA;
  LRESULT selected = SendMessageW(list, current, 0, 0);
  if (selected < 0) return 0;
  LRESULT entry = SendMessageW(list, data, static_cast<WPARAM>(selected), 0);
  return entry == LB_ERR ? 0 : static_cast<ULONG_PTR>(entry);
}

void DrawFocus(const DRAWITEMSTRUCT* draw) {
  if ((draw->itemAction & ODA_FOCUS) || (draw->itemState & ODS_FOCUS))
    DrawFocusRect(draw->hDC, &draw->rcItem);
}

bool DrawsEntry(const DRAWITEMSTRUCT* draw) {
  return (draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0;
}

int TextHeight(HDC dc, const WCHAR* text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
  return size.cy;
}

// A cell's text stands off the cell's left line, and its column leaves as much room after the
// widest text, so that no text runs up to the next column's line.
constexpr int kCellIndent = 4;

void DrawClippedText(HDC dc, const RECT& rect, int x, int textHeight, const WCHAR* text) {
  int y = (rect.top + rect.bottom - textHeight) / 2;
  ExtTextOutW(dc, x, y, ETO_CLIPPED | ETO_OPAQUE, &rect, text, static_cast<UINT>(lstrlenW(text)), nullptr);
}

// The closed list's field names the chosen option; whether it is fitted stands in words on the
// option's own line beside the list ("Option: [Fan folder]  Not installed"), as every other
// setting's value stands in its own control: a check box in the closed field read as a switch of
// the list itself, and the name and its state in one field read as one setting's value. The
// drop-down keeps a box on every entry, which a click there turns. The words are the page's
// own for a fitted option, else the plain on and off; without any the line stays empty.
constexpr WORD kOptionStateId = 0x7FF1;
constexpr UINT kStringInstalled = 13963;
constexpr UINT kStringNotInstalled = 13964;

void StateWords(PrinterContext* context, bool on, WCHAR* words) {
  words[0] = 0;
  LoadResourceString(context, on ? kStringInstalled : kStringNotInstalled, words, kTextChars, 0);
  if (!words[0]) LoadResourceString(context, on ? kStringOn : kStringOff, words, kTextChars, 0);
}

HWND OptionStateWindow(const ControlRecord* control) {
  HWND page = control->window ? GetParent(control->window) : nullptr;
  if (!page) return nullptr;
  if (HWND state = GetDlgItem(page, kOptionStateId)) return state;
  HWND label = GetDlgItem(page, kControl_RPD_IDC_OPTION_STATIC_OPTION);
  RECT comboRect{}, labelRect{};
  GetWindowRect(control->window, &comboRect);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&comboRect), 2);
  LONG top = comboRect.top;
  LONG height = 0;
  if (label) {
    GetWindowRect(label, &labelRect);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&labelRect), 2);
    top = labelRect.top;
    height = labelRect.bottom - labelRect.top;
  }
  if (height <= 0) return nullptr;
  RECT client{};
  GetClientRect(page, &client);
  LONG left = comboRect.right + height;
  LONG width = client.right - height - left;
  if (width <= 0) return nullptr;
  HWND state = CreateWindowExW(
      0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, left, top, width, height, page,
      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kOptionStateId)), nullptr, nullptr);
  if (state)
    SendMessageW(state, WM_SETFONT, static_cast<WPARAM>(SendMessageW(page, WM_GETFONT, 0, 0)), FALSE);
  return state;
}

void ShowOptionState(PrinterContext* context, const ControlRecord* control, bool on, bool grey) {
  HWND state = OptionStateWindow(control);
  if (!state) return;
  WCHAR words[kTextChars];
  StateWords(context, on, words);
  WCHAR shown[kTextChars] = {};
  GetWindowTextW(state, shown, kTextChars);
  if (lstrcmpW(shown, words) != 0) SetWindowTextW(state, words);
  if ((IsWindowEnabled(state) != FALSE) == grey) EnableWindow(state, grey ? FALSE : TRUE);
}

void DrawOptionEntry(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                     const DRAWITEMSTRUCT* draw) {
  auto entry = static_cast<INT_PTR>(draw->itemData);
  bool grey = IsDisabled(control);
  int picture = kUnchecked;
  if (const OptionListRow* row = FindOptionListRow(static_cast<WORD>(entry), 0)) {
    grey = grey || ConditionHolds(context, row);
    if (IsOptionListRowOn(context, row)) picture = kChecked;
  } else if (entry >= kFirstRemoteEntry && entry <= kLastRemoteEntry &&
             GetMappedValue(context, kSetting_rdmOutputOptionTypeRemote) == 0) {
    grey = true;
  }
  HDC dc = draw->hDC;
  COLORREF fill = GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW);
  FillRect(dc, &draw->rcItem, GetSysColorBrush(grey ? COLOR_BTNFACE : COLOR_WINDOW));
  COLORREF oldBackground = SetBkColor(dc, fill);
  WCHAR text[kTextChars] = {};
  LoadResourceString(context, static_cast<UINT>(entry), text, kTextChars, 1);
  int height = TextHeight(dc, text);
  SetTextColor(dc, GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
  if (draw->itemState & ODS_COMBOBOXEDIT) {
    DrawClippedText(dc, draw->rcItem, draw->rcItem.left + 2, height, text);
    ShowOptionState(context, control, picture == kChecked, grey);
  } else {
    DrawClippedText(dc, draw->rcItem, draw->rcItem.left + 2 * height, height, text);
    if (grey) picture = picture == kChecked ? kCheckedGrey : kUncheckedGrey;
    DrawPicture(context, page, control, dc, &draw->rcItem, picture);
  }
  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  SetBkColor(dc, oldBackground);
}

void RebuildTrayList(PrinterContext* context, const PageRecord* page);

// The entry a combo's field shows when the person has chosen none, so that it is never empty:
// the first option installed, else the first.
WPARAM FirstInstalledEntry(PrinterContext* context, HWND list) {
  LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    auto code = static_cast<WORD>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    const OptionListRow* row = FindOptionListRow(code, 0);
    if (row && IsOptionListRowOn(context, row)) return static_cast<WPARAM>(i);
  }
  return 0;
}

// The model binds the option list to no setting of its own (every option is a device setting
// the toggles write), so the list kind, which fills only bound lists, leaves it empty. The page
// lists the options of the list's description instead, each entry's data its display id. The
// entry a person had chosen stays chosen (the first installed when none was), so the field always
// names an option and whether it is on, never an empty field.
void FillUnboundOptionList(PrinterContext* context, const ControlRecord* control) {
  HWND list = control->window;
  const auto* node = static_cast<const DescItem*>(control->constraintNode);
  if (!list || control->optionItem || !node) return;
  bool combo = IsCombo(control);
  LRESULT chosen = SendMessageW(list, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
  SendMessageW(list, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
  WCHAR text[kTextChars];
  for (const DescValue* entry = FirstOptionEntry(node); entry; entry = NextOptionEntry(node, entry)) {
    WORD code = OptionEntryCode(entry);
    if (IsOptionHidden(node, code, context) > 0) continue;
    text[0] = 0;
    LoadResourceString(context, code, text, kTextChars, 1);
    LRESULT index =
        SendMessageW(list, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (index < 0) continue;
    SendMessageW(list, combo ? CB_SETITEMDATA : LB_SETITEMDATA, static_cast<WPARAM>(index), code);
  }
  LRESULT count = SendMessageW(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  if (count <= 0) return;
  if (chosen < 0 || chosen >= count)
    chosen = combo ? static_cast<LRESULT>(FirstInstalledEntry(context, list)) : 0;
  SendMessageW(list, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

void ToggleSelectedOption(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                          uint64_t lParam) {
  ULONG_PTR entry = SelectedEntry(control);
  const OptionListRow* row = entry ? FindOptionListRow(static_cast<WORD>(entry), 0) : nullptr;
  if (row && !IsDisabled(control) && !ConditionHolds(context, row)) {
    ToggleFlags flags = ToggleRow(context, row);
    if (flags.redraw) Redraw(control);
    if (flags.rebuild) RebuildTrayList(context, page);
  }
  SetControlValue(context, control, 0);
  RunKindCommand(context, page, control, MAKEWPARAM(control->controlId, CBN_SELCHANGE),
                 static_cast<LPARAM>(lParam));
  MarkSheetChanged(page);
  RefreshPage(context, page, 0);
}

int OptionListMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                      uint64_t wParam, uint64_t lParam) {
  if (message == WM_DRAWITEM) {
    const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (!draw || draw->CtlID != control->controlId) return 0;
    if (DrawsEntry(draw) && draw->itemData != 0) DrawOptionEntry(context, page, control, draw);
    DrawFocus(draw);
    return 1;
  }
  // 0 after the start as well: the control still gets its kind's window procedure.
  if (message == WM_INITDIALOG) FillUnboundOptionList(context, control);
  if (message == WM_LBUTTONUP || (message == WM_CHAR && wParam == u' '))
    ToggleSelectedOption(context, page, control, reinterpret_cast<uint64_t>(control->window));
  return 0;
}

// ---- The tray list and its editors ------------------------------------------------------------

// The tray whose option code is the tray list's value, as its bit index.
int SelectedTrayBit(PrinterContext* context, const PageRecord* page) {
  const ControlRecord* list = FindControlById(context, page, kTrayList);
  return GetTrayBitIndex(static_cast<DWORD>(list ? GetControlValue(context, list) : 0));
}

WORD TraySetting(WORD first, int bit) { return static_cast<WORD>(first + bit); }

// The lock box and the orientation buttons show the selected tray's own settings. They are not
// stored through the box's option item: that is the first tray's lock, and writing another tray's
// lock into it would change the first tray's lock (and show it unticked at the next opening).
// A tray whose lock the printer's data has no value for (the automatic tray) cannot keep a lock:
// its box stays unticked and greyed instead of taking a tick the next sheet would not show.
bool TraySettingIsKept(PrinterContext* context, WORD first, int bit) {
  const OptionItem* item = FindItemById(context, TraySetting(first, bit));
  return item && item->valueName && item->valueName[0];
}

bool TrayLockIsKept(PrinterContext* context, int bit) {
  return TraySettingIsKept(context, kSetting_rdmTrayLock0, bit);
}

void ShowTrayLock(PrinterContext* context, const PageRecord* page, int bit) {
  if (!page->window) return;
  bool kept = TrayLockIsKept(context, bit);
  bool locked = kept && GetMappedValue(context, TraySetting(kSetting_rdmTrayLock0, bit)) != 0;
  CheckDlgButton(page->window, kTrayLockBox, locked ? BST_CHECKED : BST_UNCHECKED);
  const ControlRecord* box = FindControlById(context, page, kTrayLockBox);
  HWND window = GetDlgItem(page->window, kTrayLockBox);
  if (box && window) EnableWindow(window, kept && !IsDisabled(box) ? TRUE : FALSE);
}

void ShowTrayOrientation(PrinterContext* context, const PageRecord* page, int bit) {
  if (!page->window) return;
  bool turned = GetMappedValue(context, TraySetting(kSetting_rdmTrayOrient0, bit)) != 0;
  CheckDlgButton(page->window, kPortraitRadio, turned ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(page->window, kLandscapeRadio, turned ? BST_CHECKED : BST_UNCHECKED);
}

// The hooks hear a button's WM_PAINT twice: from the page's refresh, where the kind's own refresh
// (the first tray's setting) must not follow, and from the button's window, whose painting must.
int EditorPaintAnswer(PrinterContext* context) {
  const ControlState* controls = FindControlState(context);
  return controls && controls->refreshGuard ? 1 : 0;
}

// The first setting of a tray editor's family: Tray 1's paper or media.
WORD EditorFamily(WORD controlId) {
  return controlId == kPaperChoice ? kSetting_rdmTray1Paper : kSetting_rdmTray1Media;
}

// The paper and media choices are bound to the selected tray's own setting (every tray's has the
// same options), so what the choice shows and stores is that tray's; the description binds them
// to the first tray's, which a choice for another tray would overwrite. The page's refresh then
// shows the newly bound setting.
void BindTrayEditor(PrinterContext* context, const PageRecord* page, WORD controlId, int bit) {
  ControlRecord* editor = ContextControl(context, FindControlById(context, page, controlId));
  OptionItem* item = FindItemById(context, TraySetting(EditorFamily(controlId), bit));
  if (!editor || !item) return;
  editor->optionItem = item;
  item->flags = (item->flags & ~uint64_t{3}) | 1;
}

// A tray that keeps no paper, media or lock of its own (the automatic tray) has nothing for its
// editors to show: they leave the page, with their labels, rather than stand empty and greyed.
void HoldEditorsOfTray(PrinterContext* context, const PageRecord* page, int bit) {
  if (!page->window) return;
  HoldHidden(GetDlgItem(page->window, kPaperChoice),
             !TraySettingIsKept(context, EditorFamily(kPaperChoice), bit));
  HoldHidden(GetDlgItem(page->window, kMediaChoice),
             !TraySettingIsKept(context, EditorFamily(kMediaChoice), bit));
  HoldHidden(GetDlgItem(page->window, kTrayLockBox), !TrayLockIsKept(context, bit));
}

void LoadTrayEditors(PrinterContext* context, const PageRecord* page) {
  int bit = SelectedTrayBit(context, page);
  HoldEditorsOfTray(context, page, bit);
  BindTrayEditor(context, page, kPaperChoice, bit);
  BindTrayEditor(context, page, kMediaChoice, bit);
  ShowTrayOrientation(context, page, bit);
  ShowTrayLock(context, page, bit);
}

void WriteTrayField(PrinterContext* context, int bit, INT_PTR offered) {
  WORD field = TraySetting(kSetting_rdmTrayField0, bit);
  if (GetMappedValue(context, field) != offered) SetMappedValue(context, field, offered);
}

void ReplaceColumns(PrinterContext* context, HWND list) {
  while (SendMessageW(list, LVM_DELETECOLUMN, 0, 0)) {
  }
  RECT client{};
  GetClientRect(list, &client);
  WCHAR title[kTextChars];
  for (int column = 0; column < kTrayColumns; ++column) {
    title[0] = 0;
    LoadResourceString(context, kFirstColumnTitle + static_cast<UINT>(column), title, kTextChars, 1);
    LVCOLUMNW header{};
    header.mask = LVCF_TEXT | LVCF_WIDTH;
    header.cx = (client.right - client.left) / kTrayColumns;
    header.pszText = title;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header));
  }
}

void InsertTray(PrinterContext* context, HWND list, INT_PTR code, bool first) {
  WCHAR text[kTextChars] = {};
  LoadResourceString(context, static_cast<UINT>(code), text, kTextChars, 1);
  LVITEMW row{};
  row.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  row.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  row.pszText = text;
  row.lParam = code;
  row.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  row.state = first ? row.stateMask : 0;
  SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
}

void FitTrayColumns(PrinterContext* context, HWND list);
void ShowNotReportedLegend(PrinterContext* context, const PageRecord* page, HWND list);

// Lists every tray the description offers now, in list order, the first one selected; the
// tray-field bits follow what is listed.
int BuildTrayList(PrinterContext* context, const PageRecord* page, const ControlRecord* control) {
  HWND list = control->window;
  const ControlState* controls = FindControlState(context);
  if (!list || SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0 || (controls && controls->refreshGuard))
    return 1;
  ReplaceColumns(context, list);
  SetControlValue(context, control, kNoTrayValue);
  const auto* node = static_cast<const DescItem*>(control->constraintNode);
  bool listed = false;
  for (const DescValue* entry = FirstOptionEntry(node); entry; entry = NextOptionEntry(node, entry)) {
    INT_PTR code = OptionEntryCode(entry);
    int bit = GetTrayBitIndex(static_cast<DWORD>(code));
    if (IsOptionDisabled(node, static_cast<DWORD>(code), context)) {
      WriteTrayField(context, bit, 0);
      continue;
    }
    InsertTray(context, list, code, !listed);
    if (!listed) SetControlValue(context, control, code);
    listed = true;
    WriteTrayField(context, bit, 1);
  }
  LoadTrayEditors(context, page);
  FitTrayColumns(context, list);
  ShowNotReportedLegend(context, page, list);
  return 1;
}

void RebuildTrayList(PrinterContext* context, const PageRecord* page) {
  const ControlRecord* list = FindControlById(context, page, kTrayList);
  if (!list || !list->window) return;
  SendMessageW(list->window, LVM_DELETEALLITEMS, 0, 0);
  BuildTrayList(context, page, list);
}

int OnTrayChanged(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                  const NMLISTVIEW* change) {
  RefreshModules(context);
  if (!(change->uNewState & LVIS_SELECTED) || change->lParam == GetControlValue(context, control)) return 1;
  SetControlValue(context, control, change->lParam);
  LoadTrayEditors(context, page);
  // Forced: whether the editors are enabled depends on the tray, which no judge reads.
  RefreshPage(context, page, 1);
  return 1;
}

// The option code of a tray row's paper or media, through the row's own setting, and its text.
INT_PTR CodeText(PrinterContext* context, WORD setting, WCHAR* text) {
  INT_PTR code = GetMappedValue(context, setting);
  LoadResourceString(context, static_cast<UINT>(code), text, kTextChars, 1);
  return code;
}

// A tray's paper and paper type as its row shows them; false for a tray that names no paper of
// its own (the automatic tray), whose cells read that the document's paper decides. A paper or
// paper type no one has told the driver (neither the printer nor the administrator) reads as a
// dash, which the legend beside the table explains once: an empty cell could mean "none", and
// a filler word in every such cell read as a table not yet finished.
bool TrayCellTexts(PrinterContext* context, int bit, WCHAR* paper, WCHAR* media) {
  paper[0] = media[0] = 0;
  INT_PTR code = CodeText(context, TraySetting(kSetting_rdmTray1Paper, bit), paper);
  if (!paper[0] && code != kUnknownPaper) {
    LoadResourceString(context, kStringAsTheDocument, paper, kTextChars, 0);
    lstrcpynW(media, paper, kTextChars);
    return false;
  }
  if (code == kUnknownPaper || !paper[0]) lstrcpynW(paper, kNotReportedMark, kTextChars);
  code = CodeText(context, TraySetting(kSetting_rdmTray1Media, bit), media);
  if (code == kUnknownPaper || !media[0]) lstrcpynW(media, kNotReportedMark, kTextChars);
  return true;
}

// How the tray feeds its paper, in the words of the feed radio buttons: the machine's feed
// swaps their labels, so the tray's orientation reads the label of the button it stands for.
// A picture mark here read as a glyph no one could name. The automatic tray feeds as the tray
// it picks does: its cell reads as its paper's does ("Any").
void TrayFeedText(PrinterContext* context, int bit, WCHAR* feed) {
  WCHAR paper[kTextChars];
  WCHAR media[kTextChars];
  if (!TrayCellTexts(context, bit, paper, media)) {
    lstrcpynW(feed, paper, kTextChars);
    return;
  }
  bool turned = GetMappedValue(context, TraySetting(kSetting_rdmTrayOrient0, bit)) != 0;
  bool machineTurned = GetMappedValue(context, kSetting_rdmMachineTypeFeed) != 0;
  UINT text = turned == machineTurned ? kStringFeedLongEdge : kStringFeedShortEdge;
  LoadResourceString(context, text, feed, kTextChars, 0);
}

bool AnyTrayNotReported(PrinterContext* context, HWND list) {
  LRESULT rows = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
  for (LRESULT i = 0; i < rows; ++i) {
    LVITEMW row{};
    row.mask = LVIF_PARAM;
    row.iItem = static_cast<int>(i);
    if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&row))) continue;
    WCHAR paper[kTextChars];
    WCHAR media[kTextChars];
    int bit = GetTrayBitIndex(static_cast<DWORD>(row.lParam));
    if (TrayCellTexts(context, bit, paper, media) &&
        (lstrcmpW(paper, kNotReportedMark) == 0 || lstrcmpW(media, kNotReportedMark) == 0))
      return true;
  }
  return false;
}

// The dash's legend ("\u2013 = Not reported") stands under the table, at its left edge, as a
// table's key does: a line of its own, which the page makes the first time a cell shows the dash
// and hides while none does or the resource module has no words for it. What stands below the
// table makes room for it when the page packs its rows.
constexpr WORD kLegendId = 0x7FF0;
constexpr LONG kLegendGap = 2;

HWND LegendWindow(const PageRecord* page, HWND label, HWND list) {
  HWND legend = GetDlgItem(page->window, kLegendId);
  if (legend) return legend;
  RECT labelRect{}, listRect{};
  GetWindowRect(label, &labelRect);
  GetWindowRect(list, &listRect);
  MapWindowPoints(nullptr, page->window, reinterpret_cast<POINT*>(&labelRect), 2);
  MapWindowPoints(nullptr, page->window, reinterpret_cast<POINT*>(&listRect), 2);
  LONG height = labelRect.bottom - labelRect.top;
  legend = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | SS_LEFT | SS_NOPREFIX, listRect.left,
                           listRect.bottom + kLegendGap, listRect.right - listRect.left, height, page->window,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kLegendId)), nullptr, nullptr);
  if (legend)
    SendMessageW(legend, WM_SETFONT, static_cast<WPARAM>(SendMessageW(label, WM_GETFONT, 0, 0)), FALSE);
  return legend;
}

void ShowNotReportedLegend(PrinterContext* context, const PageRecord* page, HWND list) {
  HWND label = page->window ? GetDlgItem(page->window, kControl_RPD_IDC_OPTION_STATIC_SOURCE) : nullptr;
  if (!label) return;
  WCHAR words[kTextChars] = {};
  LoadResourceString(context, static_cast<UINT>(kUnknownPaper), words, kTextChars, 0);
  bool shown = words[0] && AnyTrayNotReported(context, list);
  HWND legend = shown ? LegendWindow(page, label, list) : GetDlgItem(page->window, kLegendId);
  if (!legend) return;
  WCHAR text[kTextChars] = {};
  if (shown) {
    WideAppend(text, kTextChars, kNotReportedMark);
    WideAppend(text, kTextChars, u" = ");
    WideAppend(text, kTextChars, words);
  }
  SetWindowTextW(legend, text);
  ShowWindow(legend, shown ? SW_SHOWNA : SW_HIDE);
}

// Each column as wide as its widest text (the header's or a row's, in the font its rows are
// drawn in); the last column takes the room left.
void FitTrayColumns(PrinterContext* context, HWND list) {
  constexpr int kCellPadding = 4 * kCellIndent;
  HDC dc = GetDC(list);
  if (!dc) return;
  int widths[kTrayColumns] = {};
  auto widen = [&](int column, const WCHAR* text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    widths[column] = std::max(widths[column], static_cast<int>(size.cx) + kCellPadding);
  };
  WCHAR text[kTextChars];
  for (int column = 0; column < kTrayColumns; ++column) {
    text[0] = 0;
    LoadResourceString(context, kFirstColumnTitle + static_cast<UINT>(column), text, kTextChars, 1);
    widen(column, text);
  }
  LRESULT rows = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
  for (LRESULT i = 0; i < rows; ++i) {
    LVITEMW row{};
    row.mask = LVIF_TEXT | LVIF_PARAM;
    row.iItem = static_cast<int>(i);
    row.pszText = text;
    row.cchTextMax = kTextChars;
    if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&row))) continue;
    widen(0, text);
    int bit = GetTrayBitIndex(static_cast<DWORD>(row.lParam));
    WCHAR media[kTextChars] = {};
    TrayCellTexts(context, bit, text, media);
    widen(1, text);
    widen(3, media);
    TrayFeedText(context, bit, text);
    widen(2, text);
  }
  ReleaseDC(list, dc);
  RECT client{};
  GetClientRect(list, &client);
  int used = 0;
  for (int column = 0; column < kTrayColumns - 1; ++column) used += widths[column];
  widths[kTrayColumns - 1] =
      std::max(widths[kTrayColumns - 1], static_cast<int>(client.right - client.left) - used);
  for (int column = 0; column < kTrayColumns; ++column)
    SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), widths[column]);
}

struct RowColours {
  int fill;
  int text;
};

RowColours TrayRowColours(const ControlRecord* control, const DRAWITEMSTRUCT* draw) {
  if (IsDisabled(control)) return {COLOR_BTNFACE, COLOR_GRAYTEXT};
  if (draw->itemState & ODS_SELECTED) return {COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT};
  return {COLOR_WINDOW, COLOR_MENUTEXT};
}

void DrawTrayRow(PrinterContext* context, const ControlRecord* control, const DRAWITEMSTRUCT* draw) {
  HWND list = control->window;
  WCHAR name[kTextChars] = {};
  LVITEMW row{};
  row.mask = LVIF_TEXT | LVIF_PARAM;
  row.iItem = static_cast<int>(draw->itemID);
  row.pszText = name;
  row.cchTextMax = kTextChars;
  if (!list || !SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&row))) return;
  int bit = GetTrayBitIndex(static_cast<DWORD>(row.lParam));
  RowColours colours = TrayRowColours(control, draw);
  HDC dc = draw->hDC;
  // The whole row takes its colour, the cells with no text too (the automatic tray's feed).
  HBRUSH fill = CreateSolidBrush(GetSysColor(colours.fill));
  FillRect(dc, &draw->rcItem, fill);
  DeleteObject(fill);
  COLORREF oldBackground = SetBkColor(dc, GetSysColor(colours.fill));
  SetTextColor(dc, GetSysColor(colours.text));
  int height = TextHeight(dc, name);
  WCHAR paper[kTextChars] = {};
  WCHAR media[kTextChars] = {};
  TrayCellTexts(context, bit, paper, media);
  WCHAR feed[kTextChars] = {};
  TrayFeedText(context, bit, feed);
  RECT cell = draw->rcItem;
  for (int column = 0; column < kTrayColumns; ++column) {
    cell.right =
        cell.left + static_cast<LONG>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    // Each cell's text stands a little off the cell's left line, as a list's text does.
    int x = cell.left + kCellIndent;
    if (column == 0) DrawClippedText(dc, cell, x, height, name);
    if (column == 1) DrawClippedText(dc, cell, x, height, paper);
    if (column == 3) DrawClippedText(dc, cell, x, height, media);
    if (column == 2) DrawClippedText(dc, cell, x, height, feed);
    cell.left = cell.right;
  }
  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  SetBkColor(dc, oldBackground);
}

int TrayListMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                    uint64_t lParam) {
  switch (message) {
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!draw || draw->CtlID != control->controlId) return 0;
      if (DrawsEntry(draw)) DrawTrayRow(context, control, draw);
      DrawFocus(draw);
      return 1;
    }
    case WM_NOTIFY: {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      if (!change || change->hdr.code != LVN_ITEMCHANGED) return 0;
      return OnTrayChanged(context, page, control, change);
    }
    case WM_INITDIALOG:
      return BuildTrayList(context, page, control);
    case WM_COMMAND:
      return 1;
    default:
      return 0;
  }
}

void RedrawTrayList(PrinterContext* context, const PageRecord* page) {
  const ControlRecord* list = FindControlById(context, page, kTrayList);
  Redraw(list);
  if (list && list->window) ShowNotReportedLegend(context, page, list->window);
}

// The paper and media choices store into the selected tray's own setting, which they are bound to.
int OnTrayChoice(PrinterContext* context, const PageRecord* page, ControlRecord* control, uint64_t wParam,
                 uint64_t lParam) {
  if (HIWORD(wParam) != CBN_SELCHANGE) return 0;
  BindTrayEditor(context, page, control->controlId, SelectedTrayBit(context, page));
  RunKindCommand(context, page, control, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
  RedrawTrayList(context, page);
  return 1;
}

int OnTrayLock(PrinterContext* context, const PageRecord* page, DWORD message) {
  int bit = SelectedTrayBit(context, page);
  if (message == WM_PAINT) {
    ShowTrayLock(context, page, bit);
    return EditorPaintAnswer(context);
  }
  if (message != WM_COMMAND || !page->window) return 0;
  bool checked = IsDlgButtonChecked(page->window, kTrayLockBox) == BST_CHECKED;
  if (!TrayLockIsKept(context, bit)) checked = false;
  SetMappedValue(context, TraySetting(kSetting_rdmTrayLock0, bit), checked ? 1 : 0);
  RedrawTrayList(context, page);
  MarkSheetChanged(page);
  return 1;
}

// The radio pair shows the selected tray's orientation: a click writes it, a paint shows it.
// The pair is bound to no setting, so the kind's own refresh would clear both buttons.
int OnOrientation(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                  DWORD message) {
  int bit = SelectedTrayBit(context, page);
  if (message == WM_PAINT) {
    ShowTrayOrientation(context, page, bit);
    return EditorPaintAnswer(context);
  }
  if (message != WM_COMMAND) return 0;
  INT_PTR turned = control->controlId == kLandscapeRadio ? 1 : 0;
  WORD setting = TraySetting(kSetting_rdmTrayOrient0, bit);
  if (GetMappedValue(context, setting) != turned) SetMappedValue(context, setting, turned);
  ShowTrayOrientation(context, page, bit);
  RedrawTrayList(context, page);
  MarkSheetChanged(page);
  RefreshPage(context, page, 1);
  return 1;
}

// The model's defaults name the tray editors by their controls, whose settings are the first
// tray's; the editors show the tray chosen in the list, so its media and lock take their defaults
// too, or the box a person ticked would stay ticked.
void RestoreSelectedTrayDefaults(PrinterContext* context, const PageRecord* page) {
  int bit = SelectedTrayBit(context, page);
  for (WORD first : {kSetting_rdmTray1Media, kSetting_rdmTrayLock0}) {
    WORD setting = TraySetting(first, bit);
    INT_PTR value = GetDefaultValue(context, setting);
    if (GetItemValue(context, setting) != value) SetItemValue(context, setting, value);
  }
}

int OnDefaultButton(PrinterContext* context, const PageRecord* page, ControlRecord* control, uint64_t wParam,
                    uint64_t lParam) {
  RunKindCommand(context, page, control, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
  RestoreSelectedTrayDefaults(context, page);
  MarkSheetChanged(page);
  Redraw(FindControlById(context, page, kOptionList));
  RebuildTrayList(context, page);
  RefreshPage(context, page, 1);
  return 1;
}
}  // namespace

const OptionListRow* GetOptionListTable(DWORD) { return kOptionListTable; }

const OptionListRow* FindOptionListRow(WORD displayId, DWORD modelId) {
  for (const OptionListRow* row = GetOptionListTable(modelId); row->displayId != 0; ++row)
    if (row->displayId == displayId) return row;
  return nullptr;
}

int IsOptionListRowOn(PrinterContext* context, const OptionListRow* row) {
  if (!row || GetMappedValue(context, static_cast<WORD>(row->settingId)) != row->value) return 0;
  if (row->secondSettingId &&
      GetMappedValue(context, static_cast<WORD>(row->secondSettingId)) != row->secondValue)
    return 0;
  return 1;
}

int OptionPageControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                          DWORD message, uint64_t wParam, uint64_t lParam, void*) {
  if (!context || !page || page->pageId != kPage_RPD_IDD_DIALOG_OPTION) return 0;
  return OptionPageHook(context, page, control, message, wParam, lParam);
}

int OptionPageEventHook(PrinterContext* context, DWORD event, void* params, void*) {
  if (event != kModuleEventControlDisabledState || !params) return 0;
  auto* record = static_cast<ControlStateEventParams*>(params);
  ControlRecord* control = record->control;
  const PageRecord* page = record->page;
  if (!control || !page || page->pageId != kPage_RPD_IDD_DIALOG_OPTION) return 0;
  // A tray whose paper, media or lock the printer's data has no value for (the automatic tray)
  // cannot keep one: its editor rests, its mark saying why, instead of taking a choice the
  // sheet's OK would drop.
  int bit = SelectedTrayBit(context, page);
  if (control->controlId == kTrayLockBox) {
    if (TrayLockIsKept(context, bit)) return 0;
  } else if (control->controlId != kPaperChoice && control->controlId != kMediaChoice) {
    return 0;
  } else if (TraySettingIsKept(context, EditorFamily(control->controlId), bit)) {
    return 0;
  }
  control->state = static_cast<WORD>((control->state & ~kControlDisabledMask) | kControlDisabled);
  record->handled = 1;
  return 1;
}

int OptionPageHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                   uint64_t wParam, uint64_t lParam) {
  if (!context || !page || !control || !OwnMessage(control, message, wParam)) return 0;
  switch (control->controlId) {
    case kOptionList:
      return OptionListMessage(context, page, control, message, wParam, lParam);
    case kTrayList:
      return TrayListMessage(context, page, control, message, lParam);
    case kPaperChoice:
    case kMediaChoice:
      return message == WM_COMMAND ? OnTrayChoice(context, page, control, wParam, lParam) : 0;
    case kPortraitRadio:
    case kLandscapeRadio:
      return OnOrientation(context, page, control, message);
    case kTrayLockBox:
      return OnTrayLock(context, page, message);
    case kDefaultButton:
      return message == WM_COMMAND ? OnDefaultButton(context, page, control, wParam, lParam) : 0;
    default:
      return 0;
  }
}
