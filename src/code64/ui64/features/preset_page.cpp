#include "ui64/features/preset_page.h"

#include "description/desc_image.h"
#include "foundation/ini_access.h"
#include "foundation/print_notification.h"
#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/user_lists.h"
#include "persistence/preset_list.h"
#include "settings/item_store.h"
#include "settings/services/decorated_strings.h"
#include "tables/setting_ids.h"
#include "ui64/change/control_values.h"
#include "ui64/change/messages.h"
#include "ui64/change/option_change.h"
#include "ui64/controls/control_kinds.h"
#include "ui64/controls/kind_support.h"
#include "ui64/controls/list_refreshers.h"
#include "ui64/controls/page_bands.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/features/page_defaults.h"
#include "ui64/features/preset_maintenance.h"
#include "ui64/module_calls/preset_calls.h"
#include "ui64/session/page_lookups.h"
#include "ui64/session/page_messages.h"
#include "ui64/sheet/sub_dialog.h"
#include "winsub/profile.h"
#include "winsub/prsht.h"
#include "winsub/user.h"
#include "winsub/wtext.h"

namespace {

// Change-state bits the preset page and the nested sheet share.
constexpr DWORD kMayAddPreset = 0x80000000;
constexpr DWORD kMayOverwritePreset = 0x40000000;
constexpr DWORD kRunControlAtInit = 0x20000000;  // with the control id in the low word
constexpr DWORD kSavingAsNew = 0x10000000;
constexpr DWORD kControlIdBits = 0x0000FFFF;

// The nested sheet of the preset-editing pages.
constexpr int kPresetSheetFlag = 0x10;

enum : WORD {
  kPresetIconList = kControl_RPD_IDC_PRESET_ICONLIST,
  kPresetMaintenanceButton = kControl_RPD_IDC_PRESET_BUTTON_MAINTENANCE,
  kPresetChangeButton = kControl_RPD_IDC_PRESET_BUTTON_CHANGE,
  kPresetChangeToDefaultsButton = 2004,  // no control record of this model carries it
  kPresetDefaultButton = kControl_RPD_IDC_PRESET_BUTTON_DEFAULT,
  kPresetResetButton = kControl_RPD_IDC_PRESET_BUTTON_INIT,
  kBasicDefaultButton = kControl_RPD_IDC_BASIC_BUTTON_DEFAULT,
  kPresetUtilityButton = kControl_RPD_IDC_PRESET_BUTTON_UTILITY,
  kEditDefaultButton = kControl_RPD_IDC_EDIT_BUTTON_DEFAULT,
  kEditNameEdit = kControl_RPD_IDC_EDIT_EDIT_NAME,
  kSaveDialogNameEdit = kControl_RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME,
  kMaintenanceIconList = kControl_RPD_IDC_MAINTENANCE_ICONLIST,
};

// The icon list's menu: maintenance at position 0, change at position 1.
enum : UINT { kMenuMaintenance = 20003, kMenuChange = 20002 };
enum : UINT { kMenuPositionMaintenance = 0, kMenuPositionChange = 1 };

// Put before the name of a preset that is saved again as a new one.
constexpr UINT kStringCopyOfPreset = 564;
// The preset-name choices' entry for settings that are no listed preset.
constexpr UINT kStringCurrentSettings = 13703;
// A listed preset whose entry holds no name (a list written by hand or by an older driver).
constexpr UINT kStringUnnamedPreset = 14260;
constexpr int kPresetKeyChars = 32;
constexpr DWORD kPresetTextChars = 1025;

// The preset controls of a document page; 0 where the page has none. A dialog keeps the choice's
// place when no preset is listed, to say the current settings are in use; a page of the sheet
// gives the empty choice's row away.
struct PresetPageRow {
  WORD pageId;
  WORD choice;
  WORD nameEdit;
  WORD maintenance;
  WORD save;
  bool dialog = false;
};
const PresetPageRow kPresetPageRows[] = {
    {kPage_RPD_IDD_BASIC, kControl_RPD_IDC_BASIC_CHOICE_PRESETNAME, kControl_RPD_IDC_BASIC_EDIT_NAME,
     kControl_RPD_IDC_BASIC_BUTTON_MAINTENANCE, kControl_RPD_IDC_BASIC_BUTTON_PRESETSAVE},
    {kPage_RPD_IDD_EDIT, kControl_RPD_IDC_EDIT_CHOICE_PRESETNAME, kControl_RPD_IDC_EDIT_EDIT_NAME,
     kControl_RPD_IDC_EDIT_BUTTON_MAINTENANCE, kControl_RPD_IDC_EDIT_BUTTON_PRESETSAVE},
    {kPage_RPD_IDD_FINISH, kControl_RPD_IDC_FINISH_CHOICE_PRESETNAME, kControl_RPD_IDC_FINISH_EDIT_NAME,
     kControl_RPD_IDC_FINISH_BUTTON_MAINTENANCE, kControl_RPD_IDC_FINISH_BUTTON_PRESETSAVE},
    {kPage_RPD_IDD_OTHERS, kControl_RPD_IDC_OTHERS_CHOICE_PRESETNAME, kControl_RPD_IDC_OTHERS_EDIT_NAME,
     kControl_RPD_IDC_OTHERS_BUTTON_MAINTENANCE, kControl_RPD_IDC_OTHERS_BUTTON_PRESETSAVE},
    {kPage_RPD_IDD_MASTERPRINT, kControl_RPD_IDC_MASTERPRINT_CHOICE_PRESETNAME,
     kControl_RPD_IDC_MASTERPRINT_EDIT_NAME, kControl_RPD_IDC_MASTERPRINT_BUTTON_MAINTENANCE,
     kControl_RPD_IDC_MASTERPRINT_BUTTON_PRESETSAVE, true},
    {kPage_RPD_IDD_MASTERPRINT2, kControl_RPD_IDC_MASTERPRINT2_CHOICE_PRESETNAME,
     kControl_RPD_IDC_MASTERPRINT2_EDIT_NAME, kControl_RPD_IDC_MASTERPRINT2_BUTTON_MAINTENANCE,
     kControl_RPD_IDC_MASTERPRINT2_BUTTON_PRESETSAVE, true},
    {kPage_RPD_IDD_CVRMARK, kControl_RPD_IDC_CVRMARK_CHOICE_PRESETNAME, kControl_RPD_IDC_CVRMARK_EDIT_NAME,
     kControl_RPD_IDC_CVRMARK_BUTTON_MAINTENANCE, kControl_RPD_IDC_CVRMARK_BUTTON_PRESETSAVE, true},
};

const PresetPageRow* FindPresetPageRow(WORD pageId) {
  for (const PresetPageRow& row : kPresetPageRows)
    if (row.pageId == pageId) return &row;
  return nullptr;
}

INT_PTR PresetNumber(PrinterContext* context) { return GetMappedValue(context, kSetting_rdmPresetNo); }

void SetPresetNumber(PrinterContext* context, INT_PTR code) {
  SetMappedValue(context, kSetting_rdmPresetNo, code);
}

bool OwnCommand(const ControlRecord* control, uint64_t wParam) {
  return control && LOWORD(wParam) == control->controlId;
}

// The context's own record of a control of another page, with that page; null when absent.
ControlRecord* PageControl(PrinterContext* context, WORD pageId, WORD controlId, PageRecord** page) {
  const PageRecord* row = FindPageRecord(context, pageId);
  if (page) *page = ContextPage(context, row);
  return row ? ContextControl(context, FindControlById(context, row, controlId)) : nullptr;
}

void RefreshPage(PrinterContext* context, const PageRecord* page) {
  if (PageRecord* own = ContextPage(context, page)) RefreshPage(context, own, 0);
}

INT_PTR RunKindCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                       uint64_t wParam, uint64_t lParam) {
  return RunKindCommand(context, page, control, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

// The icon list of the preset page judges the preset number, as when the user picks a preset.
void ApplyIconList(PrinterContext* context, INT_PTR code) {
  PageRecord* page = nullptr;
  ControlRecord* list = PageControl(context, kPage_RPD_IDD_PRESET, kPresetIconList, &page);
  if (list && page) ApplyControlValue(context, page, list, code, 0);
}

// The option change of the preset page's icon list, run without a new value.
void RunIconListChange(PrinterContext* context) {
  PageRecord* page = nullptr;
  ControlRecord* list = PageControl(context, kPage_RPD_IDD_PRESET, kPresetIconList, &page);
  if (!list || !page) return;
  ApplyRulesAndFollowUp(context, page, static_cast<const DescItem*>(list->constraintNode),
                        static_cast<SHORT>(list->changeClass));
}

// Selects preset index with its settings, as the default and maintenance buttons do.
void SelectPreset(PrinterContext* context, const PageRecord* page, int index) {
  LoadPresetByIndex(context, index);
  SetPresetNumber(context, kPresetNumberFirst + index);
  ApplyIconList(context, kPresetNumberFirst + index);
  RefreshPresetControls(context);
  RefreshPage(context, page);
}

void MarkSheetChanged(const PageRecord* page) {
  if (page && page->window)
    SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
}

// ---- Preset-name choices, name edits and maintenance buttons of the document pages ---------

// The Name of the preset whose list key is the text of string code; a preset listed without a
// name reads as unnamed, never as a blank entry.
void ReadChoiceName(PrinterContext* context, INT_PTR code, WCHAR* name) {
  name[0] = 0;
  WCHAR key[kPresetKeyChars + 4] = {};
  LoadResourceString(context, static_cast<UINT>(code), key, kPresetKeyChars, 1);
  lstrcatW(key, u"Name");
  WCHAR path[kUserIniPathChars];
  const WCHAR* section = GetUserIniSection(context);
  if (section && CopyUserIniPath(context, path, true))
    IniGetString(section, key, u"", name, kPresetTextChars, path);
  if (!name[0]) LoadResourceString(context, kStringUnnamedPreset, name, kPresetTextChars, 0);
}

// Settings that are no listed preset show as such, below the presets, rather than as a choice
// left blank; the entry goes with the next fill, once a preset is chosen. With no preset listed
// only a dialog's choice stays, to say so, on a model where presets can be chosen at all.
void ShowCurrentSettingsEntry(PrinterContext* context, HWND window, const PresetPageRow& page) {
  if (SendMessageW(window, CB_GETCOUNT, 0, 0) <= 0 && (!page.dialog || !ModelOffersPresetChoice(context)))
    return;
  WCHAR text[kPresetTextChars] = {};
  LoadResourceString(context, kStringCurrentSettings, text, kPresetTextChars, 0);
  LRESULT row = SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (row < 0) return;
  SendMessageW(window, CB_SETITEMDATA, static_cast<WPARAM>(row), kPresetNumberNone);
  SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

int InitPresetChoice(PrinterContext* context, ControlRecord* control, const PresetPageRow& page) {
  HWND window = control->window;
  if (!window) return 1;
  SendMessageW(window, CB_RESETCONTENT, 0, 0);
  const auto* node = static_cast<const DescItem*>(control->constraintNode);
  int count = GetPresetCount(context);
  WCHAR name[kPresetTextChars];
  for (const DescValue* entry = FirstOptionEntry(node);
       entry && SendMessageW(window, CB_GETCOUNT, 0, 0) < count; entry = NextOptionEntry(node, entry)) {
    INT_PTR code = OptionEntryCode(entry);
    ReadChoiceName(context, code, name);
    LRESULT row = SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (row >= 0) SendMessageW(window, CB_SETITEMDATA, static_cast<WPARAM>(row), code);
  }
  // A number past the list (no preset listed yet) chooses no preset either.
  INT_PTR selected = PresetNumber(context) - kPresetNumberFirst;
  if (selected >= 0 && selected < SendMessageW(window, CB_GETCOUNT, 0, 0))
    SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  else
    ShowCurrentSettingsEntry(context, window, page);
  return 1;
}

int OnPresetChoiceCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  HWND window = control->window;
  LRESULT selection = window ? SendMessageW(window, CB_GETCURSEL, 0, 0) : CB_ERR;
  if (selection < 0 || selection >= kPresetCount) return 1;
  INT_PTR code = SendMessageW(window, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0);
  if (code == kPresetNumberNone || code == GetControlValue(context, control)) return 1;
  PresetSnapshot(context, nullptr, kPresetSnapshotFree);
  LoadPresetByIndex(context, static_cast<int>(selection));
  SetControlValue(context, control, code);
  ApplyIconList(context, code);
  RefreshPresetControls(context);
  RefreshPage(context, page);
  MarkSheetChanged(page);
  return 1;
}

int OnNameEditCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                      uint64_t wParam, uint64_t lParam) {
  if (HIWORD(wParam) != EN_KILLFOCUS) return 0;
  RunKindCommand(context, page, control, wParam, lParam);
  RefreshPresetControls(context);
  return 1;
}

// After the maintenance dialog: the values its refresh read from the device go back into the
// settings, and the row chosen there becomes the selected preset.
int OnMaintenanceButton(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                        uint64_t wParam, uint64_t lParam) {
  ControlRecord* list = PageControl(context, kPage_RPD_IDD_MAINTENANCE, kMaintenanceIconList, nullptr);
  INT_PTR current = PresetNumber(context);
  if (list) SetControlValue(context, list, current);
  LoadPresetByIndex(context, static_cast<int>(current - kPresetNumberFirst));
  ApplyIconList(context, current);
  RunKindCommand(context, page, control, wParam, lParam);
  WriteBackRememberedDeviceValues(context);
  INT_PTR row = list ? GetControlValue(context, list) - kPresetNumberFirst : 0;
  if (row < 0 || row >= GetPresetCount(context)) {
    row = 0;
    SetPresetNumber(context, kPresetNumberFirst);
  }
  SelectPreset(context, page, static_cast<int>(row));
  return 1;
}

int DocumentPageMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                        const PresetPageRow& row, DWORD message, uint64_t wParam, uint64_t lParam) {
  WORD id = control->controlId;
  if (id == row.choice && message == WM_INITDIALOG) return InitPresetChoice(context, control, row);
  if (message != WM_COMMAND || !OwnCommand(control, wParam)) return 0;
  if (id == row.choice) return OnPresetChoiceCommand(context, page, control);
  if (id == row.nameEdit) return OnNameEditCommand(context, page, control, wParam, lParam);
  if (id == row.maintenance) return OnMaintenanceButton(context, page, control, wParam, lParam);
  return 0;
}

// ---- The preset page ------------------------------------------------------------------------

bool ButtonEnabled(const PageRecord* page, WORD controlId) {
  HWND button = page->window ? GetDlgItem(page->window, controlId) : nullptr;
  return button && IsWindowEnabled(button);
}

void AppendMenuFromButton(HMENU menu, const PageRecord* page, WORD buttonId, UINT command) {
  WCHAR text[kPresetTextChars] = {};
  if (HWND button = GetDlgItem(page->window, buttonId)) GetWindowTextW(button, text, kPresetTextChars);
  AppendMenuW(menu, MF_STRING, command, text);
}

// The icon list's menu at the point of a right-button release: the row under the pointer is
// selected first, as a left click would.
void ShowIconListMenu(const PageRecord* page, ControlRecord* control, uint64_t lParam) {
  HWND list = control->window;
  if (!list || !IsWindowEnabled(list) || !page->window) return;
  SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, static_cast<LPARAM>(lParam));
  SendMessageW(list, WM_LBUTTONUP, 0, static_cast<LPARAM>(lParam));
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  AppendMenuFromButton(menu, page, kPresetMaintenanceButton, kMenuMaintenance);
  AppendMenuFromButton(menu, page, kPresetChangeButton, kMenuChange);
  if (!ButtonEnabled(page, kPresetMaintenanceButton))
    EnableMenuItem(menu, kMenuPositionMaintenance, MF_BYPOSITION | MF_GRAYED);
  if (!ButtonEnabled(page, kPresetChangeButton))
    EnableMenuItem(menu, kMenuPositionChange, MF_BYPOSITION | MF_GRAYED);
  POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  ClientToScreen(list, &at);
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, page->window, nullptr);
  DestroyMenu(menu);
}

int IconListMessage(const PageRecord* page, ControlRecord* control, DWORD message, uint64_t wParam,
                    uint64_t lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kMenuChange) PostMessageW(page->window, WM_COMMAND, kPresetChangeButton, 0);
      if (LOWORD(wParam) == kMenuMaintenance)
        PostMessageW(page->window, WM_COMMAND, kPresetMaintenanceButton, 0);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (ButtonEnabled(page, kPresetChangeButton))
        PostMessageW(page->window, WM_COMMAND, kPresetChangeButton, 0);
      return 0;
    case WM_RBUTTONUP:
      ShowIconListMenu(page, control, lParam);
      return 0;
    default:
      return 0;
  }
}

// The change button opens the preset-editing pages as a nested sheet whose extra buttons
// save the settings as a new preset or over the selected one.
int OnChangeButton(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  int before = GetPresetCount(context);
  int selected = static_cast<int>(PresetNumber(context) - kPresetNumberFirst);
  bool writable = IsPresetWritable(context, selected) != 0;
  if (!writable)
    MarkChanged(context, kMayAddPreset);
  else
    MarkChanged(context, before < kPresetCount ? kMayAddPreset | kMayOverwritePreset : kMayOverwritePreset);
  if (control->controlId == kPresetChangeToDefaultsButton)
    MarkChanged(context, kRunControlAtInit | kEditDefaultButton);
  if (PresetNumber(context) == kPresetNumberNone) {
    RunIconListChange(context);
    // The current settings go on to a new preset, named in the sheet: no earlier preset's or
    // abandoned save's name is offered as theirs.
    LoadPresetByIndex(context, -1);
  }
  INT_PTR answer = OpenSubDialog(context, page->window, kPage_RPD_IDD_EDIT, kPresetSheetFlag);
  if (answer != IDOK) KeepListedStamp(context);
  int count = GetPresetCount(context);
  if (count == before + 1) {
    LoadPresetByIndex(context, count - 1);
    SetPresetNumber(context, count + kPresetNumberNone);
    ApplyIconList(context, count + kPresetNumberNone);
  }
  if (control->window) InvalidateRect(control->window, nullptr, FALSE);
  return 1;
}

bool IsDefaultsButton(const PageRecord* page, const ControlRecord* control) {
  WORD id = control->controlId;
  switch (page->pageId) {
    case kPage_RPD_IDD_PRESET:
      return id == kPresetResetButton || id == kPresetDefaultButton;
    case kPage_RPD_IDD_BASIC:
      return id == kBasicDefaultButton;
    case kPage_RPD_IDD_EDIT:
      return id == kEditDefaultButton;
    default:
      return false;
  }
}

// Reset brings every setting of the sheet back to the printer's defaults, a page's Restore
// Defaults that page's settings; the preset page's also selects the standard preset when one
// is listed. The edit page's button goes on to its stamp (0), the others end here.
int OnDefaultsButton(PrinterContext* context, const PageRecord* page, const ControlRecord* control) {
  PageRecord* own = ContextPage(context, page);
  if (!own) return 0;
  RestoreDefaults(context, own, control->controlId == kPresetResetButton);
  if (control->controlId == kPresetDefaultButton && GetPresetCount(context) > 0)
    SelectPreset(context, page, 0);
  return control->controlId == kEditDefaultButton ? 0 : 1;
}

int OnUtilityButton(PrinterContext* context, const PageRecord* page, ControlRecord* control, uint64_t wParam,
                    uint64_t lParam) {
  QueryPrintNotification(context, 1);
  RunKindCommand(context, page, control, wParam, lParam);
  return 1;
}

int PresetPageMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                      uint64_t wParam, uint64_t lParam) {
  if (control->controlId == kPresetIconList) return IconListMessage(page, control, message, wParam, lParam);
  if (message != WM_COMMAND || !OwnCommand(control, wParam)) return 0;
  switch (control->controlId) {
    case kPresetChangeButton:
    case kPresetChangeToDefaultsButton:
      return OnChangeButton(context, page, control);
    case kPresetUtilityButton:
      return OnUtilityButton(context, page, control, wParam, lParam);
    case kPresetMaintenanceButton:
      return OnMaintenanceButton(context, page, control, wParam, lParam);
    default:
      return 0;
  }
}

// The control a change-button press asked for runs its option change once its page is up.
void RunRequestedControl(PrinterContext* context, const PageRecord* page) {
  DWORD state = GetChangeState(context);
  if (!(state & kRunControlAtInit)) return;
  auto controlId = static_cast<WORD>(state & kControlIdBits);
  const ControlRecord* control = FindControlById(context, page, controlId);
  PageRecord* own = ContextPage(context, page);
  if (!control || !own) return;
  ClearChangeBits(context, kRunControlAtInit);
  ApplyRulesAndFollowUp(context, own, static_cast<const DescItem*>(control->constraintNode),
                        static_cast<SHORT>(control->changeClass));
}

// ---- The save-preset dialog -----------------------------------------------------------------

HWND NameEditOf(const PageRecord* page) {
  return page && page->window ? GetDlgItem(page->window, kSaveDialogNameEdit) : nullptr;
}

// A refusal: the warning, then the focus back in the name edit and the dialog kept open.
int Stay(PrinterContext* context, const PageRecord* page, WORD messageId) {
  if (messageId) ShowMessageStyled(context, page->window, messageId, MB_ICONWARNING, MB_OK);
  if (HWND edit = NameEditOf(page)) SetFocus(edit);
  return 1;
}

bool AsksYes(PrinterContext* context, const PageRecord* page, WORD messageId) {
  return ShowMessageStyled(context, page->window, messageId, MB_ICONWARNING, MB_YESNO) == IDYES;
}

// OK of the save dialog: which preset the settings go into, or a refusal. Preset 0 is the
// installed standard preset: the sheets never save into it.
int OnSaveDialogOk(PrinterContext* context, const PageRecord* page) {
  WCHAR name[kPresetTextChars] = {};
  GetItemTextById(context, kSetting_wdmPresetName, name, kPresetTextChars);
  if (!name[0]) return Stay(context, page, kMessage_PresetSave);
  // A name the preset list would not give back as typed (quotes around it, blanks at an end, a
  // line break, too long) is refused here rather than lost after the dialog has closed.
  if (PresetNameFault(name) != kPresetNameKept) return Stay(context, page, kMessage_PresetNotWritable);
  INT_PTR number = PresetNumber(context);
  int selected = static_cast<int>(number - kPresetNumberFirst);
  int found = FindPresetByName(context, name, number >= kPresetNumberFirst ? selected : -1);
  if (number >= kPresetNumberFirst) {
    if (found < 0)
      found = selected;
    else if (found != selected)
      return Stay(context, page, kMessage_PresetNameTaken);
  }
  if (GetPresetCount(context) >= kPresetCount && found < 0)
    return Stay(context, page, kMessage_PresetListFull);
  if (found == 0 || (found > 0 && !IsPresetWritable(context, found)))
    return Stay(context, page, kMessage_PresetNotWritable);
  if (found >= 1 && number == kPresetNumberNone && !AsksYes(context, page, kMessage_PresetOverwrite))
    return Stay(context, page, 0);
  SetPresetNumber(context, found >= 0 ? kPresetNumberFirst + found : kPresetNumberNone);
  return 0;
}

int SaveDialogMessage(PrinterContext* context, const PageRecord* page, DWORD message, uint64_t wParam) {
  if (GetChangeState(context) & kSavingAsNew) {
    SetPresetNumber(context, kPresetNumberNone);
    ClearChangeBits(context, kSavingAsNew);
  }
  if (message == WM_INITDIALOG) {
    InitSavePresetDialog(context);
    return 0;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) return OnSaveDialogOk(context, page);
  return 0;
}

// In the preset-edit sheet the footer's buttons save the preset, as new or over the one being
// edited; the page's own save button would only open the same save again, so it is left out.
void LeaveOutSaveInPresetSheet(PrinterContext* context, const PageRecord* page, const PresetPageRow& row) {
  HWND save = row.save && page->window ? GetDlgItem(page->window, row.save) : nullptr;
  if (!save || !IsInPresetEditSheet(context, page->window)) return;
  HoldHidden(save, true);
  ShowWindow(save, SW_HIDE);
}

// Why the preset page's note stands in the list's place on a model with no place to choose a
// preset: no list at all, rather than one waiting for installed presets.
constexpr UINT kStringNoPresetListNote = 14101;
constexpr WORD kTemplateLabel = 0xFFFF;

// The note is the page's label that lies within the list's rectangle.
void SayWhyNoPresetList(PrinterContext* context, const PageRecord* page) {
  HWND list = page->window ? GetDlgItem(page->window, kPresetIconList) : nullptr;
  if (!list || ModelOffersPresetChoice(context)) return;
  WCHAR text[kPresetTextChars] = {};
  LoadResourceString(context, kStringNoPresetListNote, text, kPresetTextChars, 0);
  if (!text[0]) return;
  RECT box{};
  GetWindowRect(list, &box);
  for (HWND c = GetWindow(page->window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(c, &r);
    bool inside = r.left >= box.left && r.top >= box.top && r.right <= box.right && r.bottom <= box.bottom;
    if (c != list && LOWORD(GetDlgCtrlID(c)) == kTemplateLabel && inside) SetWindowTextW(c, text);
  }
}

// After an undone change the focus goes back to the page's preset-name edit.
int FocusNameEdit(const PageRecord* page, const PresetPageRow& row) {
  HWND edit = page->window ? GetDlgItem(page->window, row.nameEdit) : nullptr;
  if (edit) SetFocus(edit);
  return 1;
}
}  // namespace

int PresetControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                      uint64_t wParam, uint64_t lParam, void*) {
  if (!context || !page) return 0;
  if (page->pageId == kPage_RPD_IDD_MAINTENANCE)
    return PresetMaintenanceHook(context, page, control, message, static_cast<WPARAM>(wParam),
                                 static_cast<LPARAM>(lParam)) != 0;
  // An undone change comes with the changed control's record, or the icon list's.
  if (page->pageId == kPage_RPD_IDD_DIALOG_SAVE_PRESET) {
    if (message == kMessageValueRefused) return Stay(context, page, 0);
    return control ? 0 : SaveDialogMessage(context, page, message, wParam);
  }
  // A name box resting for want of a chosen preset shows no name while the settings keep theirs:
  // the blank it shows is no text typed, so its notices never reach the name.
  if (message == WM_COMMAND && OwnCommand(control, wParam) && PresetNameWithheld(control)) return 1;
  const PresetPageRow* row = FindPresetPageRow(page->pageId);
  if (message == kMessageValueRefused) return row ? FocusNameEdit(page, *row) : 0;
  if (!control) {
    // The stamp dialogs read the same mark for their own default button.
    if (row) RunRequestedControl(context, page);
    if (row && message == WM_INITDIALOG) LeaveOutSaveInPresetSheet(context, page, *row);
    if (page->pageId == kPage_RPD_IDD_PRESET && message == WM_INITDIALOG) SayWhyNoPresetList(context, page);
    return 0;
  }
  if (message == WM_COMMAND && OwnCommand(control, wParam) && IsDefaultsButton(page, control))
    return OnDefaultsButton(context, page, control);
  if (page->pageId == kPage_RPD_IDD_PRESET)
    return PresetPageMessage(context, page, control, message, wParam, lParam);
  return row ? DocumentPageMessage(context, page, control, *row, message, wParam, lParam) : 0;
}

void InitSavePresetDialog(PrinterContext* context) {
  WCHAR name[kPresetTextChars] = {};
  if (!GetControlText(context, kEditNameEdit, name)) return;
  int selected = static_cast<int>(PresetNumber(context) - kPresetNumberFirst);
  if (FindPresetByName(context, name, selected >= 0 ? selected : -1) < 0) return;
  WCHAR offered[kPresetTextChars] = {};
  LoadResourceString(context, kStringCopyOfPreset, offered, kPresetTextChars, 1);
  int used = lstrlenW(offered);
  lstrcpynW(offered + used, name, static_cast<int>(kPresetTextChars) - used);
  SetControlText(context, kSaveDialogNameEdit, offered);
  const PageRecord* dialog = FindPageRecord(context, kPage_RPD_IDD_DIALOG_SAVE_PRESET);
  HWND edit = dialog && dialog->window ? GetDlgItem(dialog->window, kSaveDialogNameEdit) : nullptr;
  if (edit) SetWindowTextW(edit, offered);
}
