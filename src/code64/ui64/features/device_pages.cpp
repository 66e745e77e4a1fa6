#include "ui64/features/device_pages.h"

#include <cstring>
#include <iterator>
#include <utility>

#include "foundation/paths.h"
#include "modules/chapter_module.h"
#include "settings/item_store.h"
#include "settings/paper/output_paper.h"
#include "settings/rules/rule_eval.h"
#include "settings/services/decorated_strings.h"
#include "tables/setting_ids.h"
#include "ui64/change/messages.h"
#include "ui64/controls/control_kinds.h"
#include "ui64/controls/kind_support.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/controls/tray_statics.h"
#include "ui64/features/device_acquisition.h"
#include "ui64/features/feature_state.h"
#include "ui64/features/settings_summary.h"
#include "ui64/features/stamp_page.h"
#include "ui64/module_calls/print_type_clipboard.h"
#include "ui64/printer/job_credentials.h"
#include "ui64/session/page_lookups.h"
#include "ui64/texts/value_texts.h"
#include "ui64/ui_tables/tray_statics_table.h"
#include "winsub/commctrl.h"
#include "winsub/profile.h"
#include "winsub/prsht.h"
#include "winsub/user.h"

namespace {
// The paper combos of the preset and basic pages (the second page shares the first's ids).
constexpr WORD kPaperCombos[] = {
    kControl_RPD_IDC_PRESET_CHOICE_SOURCETRAY,  // the basic page's ..._SOURCETRAY2 has its id
    kControl_RPD_IDC_PRESET_CHOICE_PAPERSIZE,   // the basic page's ..._PAPERSIZE2 has its id
    kControl_RPD_IDC_PRESET_CHOICE_PRINTSIZE,  kControl_RPD_IDC_BASIC_CHOICE_PRINTSIZE,
    kControl_RPD_IDC_BASIC_CHOICE_SCALE_TYPE,
};

enum : WORD {
  kFinishDefault = kControl_RPD_IDC_FINISH_BUTTON_DEFAULT,
  kStapleChoice = kControl_RPD_IDC_FINISH_CHOICE_STAPLE_TYPE,
  kPunchChoice = kControl_RPD_IDC_FINISH_CHOICE_PUNCH_TYPE,
  kOptionButton = kControl_RPD_IDC_INIT_BUTTON_OPTION,
  kVersionButton = kControl_RPD_IDC_OTHERS_BUTTON_VERSION,
  kPrintAreaChoice = kControl_RPD_IDC_INIT_CHOICE_PRINTAREA,
  kOptionGroup = kControl_RPD_IDC_INIT_GROUP_OPTION,
  kDeviceUserId = kControl_RPD_IDC_PRINTTYPE_EDIT_USERID,
  kDeviceUserIdCopy = kControl_RPD_IDC_PRINTTYPE_EDIT_USERID_PROOF,
  kUserCodeButton = kControl_RPD_IDC_INIT_BUTTON_USERCODE,
  kA4FitChoice = kControl_RPD_IDC_INIT_CHOICE_A4FIT,
  kSummaryList = kControl_RPD_IDC_VERSION2_STATUS_LIST,
};

// The tray statics of the options group, in the order they are painted.
constexpr WORD kGroupTrayStatics[] = {
    kControl_RPD_IDC_INIT_STATIC_TRAY1,      kControl_RPD_IDC_INIT_STATIC_MULTITRAY,
    kControl_RPD_IDC_INIT_STATIC_TRAY2,      kControl_RPD_IDC_INIT_STATIC_TRAY3,
    kControl_RPD_IDC_INIT_STATIC_TRAY4,      kControl_RPD_IDC_INIT_STATIC_TRAY5,
    kControl_RPD_IDC_INIT_STATIC_NTRAY5,     kControl_RPD_IDC_INIT_STATIC_LCTTRAY,
    kControl_RPD_IDC_INIT_STATIC_MANUALTRAY,
};

// The tray-name edits 1 to 9 of the post-processing dialog.
constexpr WORD kTrayNameEdits[] = {
    kControl_RPD_IDC_PRINTPOST_EDIT_TRAYNAME1, kControl_RPD_IDC_PRINTPOST_EDIT_TRAYNAME2,
    kControl_RPD_IDC_PRINTPOST_EDIT_TRAYNAME3, kControl_RPD_IDC_PRINTPOST_EDIT_TRAYNAME4,
    kControl_RPD_IDC_PRINTPOST_EDIT_TRAYNAME5, kControl_RPD_IDC_PRINTPOST_EDIT_TRAYNAME6,
    kControl_RPD_IDC_PRINTPOST_EDIT_TRAYNAME7, kControl_RPD_IDC_PRINTPOST_EDIT_TRAYNAME8,
    kControl_RPD_IDC_PRINTPOST_EDIT_TRAYNAME9};

constexpr int kCaptionChars = 256;
constexpr int kVersionChars = 8;

const WCHAR kCommonSection[] = u"common";
const WCHAR kDummyVersionKey[] = u"DummyVersion";

bool Lists(const WORD* ids, size_t count, WORD id) {
  for (size_t i = 0; i < count; ++i)
    if (ids[i] == id) return true;
  return false;
}

int IndexIn(const WORD* ids, size_t count, WORD id) {
  for (size_t i = 0; i < count; ++i)
    if (ids[i] == id) return static_cast<int>(i);
  return -1;
}

PageRecord* OwnPage(PrinterContext* context, const PageRecord* page) { return ContextPage(context, page); }

void RefreshPage(PrinterContext* context, const PageRecord* page, int force) {
  if (PageRecord* own = OwnPage(context, page)) RefreshPage(context, own, force);
}

INT_PTR RunOwnHandler(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                      uint64_t wParam, uint64_t lParam) {
  return RunKindCommand(context, page, control, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

bool IsHidden(const ControlRecord* control) { return (control->state & kControlHidden) != 0; }

// ---- The preset and basic pages, the finishing page -------------------------------------------

int PaperCombo(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
               uint64_t wParam, uint64_t lParam) {
  if (!control || message != WM_COMMAND || HIWORD(wParam) != CBN_SELCHANGE) return 0;
  if (!Lists(kPaperCombos, std::size(kPaperCombos), control->controlId)) return 0;
  RunOwnHandler(context, page, control, wParam, lParam);
  if (page->window)
    SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
  RefreshPage(context, page, 1);
  return 1;
}

void ApplyNodeRules(PrinterContext* context, const PageRecord* page, WORD controlId) {
  const ControlRecord* choice = FindControlById(context, page, controlId);
  if (choice && choice->constraintNode)
    ApplyTransactRules(static_cast<const DescItem*>(choice->constraintNode), context);
}

int FinishPage(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
               uint64_t wParam, uint64_t lParam) {
  if (!control || message != WM_COMMAND || control->controlId != kFinishDefault) return 0;
  RunOwnHandler(context, page, control, wParam, lParam);
  // Locked defaults keep the staple and punch kinds the rules give, not the plain defaults.
  if (GetItemValue(context, kSetting_rdmLock000InfoBitDefault) == 0) return 1;
  if (GetItemValue(context, kSetting_rdmFuncSelectStaple) != 0) ApplyNodeRules(context, page, kStapleChoice);
  if (GetItemValue(context, kSetting_rdmFuncSelectPunch) != 0) ApplyNodeRules(context, page, kPunchChoice);
  return 1;
}

// ---- The device options page ------------------------------------------------------------------

const TrayStaticRow* TrayRowOf(WORD controlId) {
  for (const TrayStaticRow* row = GetTrayStaticTable(); row->controlId; ++row)
    if (static_cast<WORD>(row->controlId) == controlId) return row;
  return nullptr;
}

// The group's second, third and fifth trays have statics of this page alone, which the shared
// tray table does not name. The second fifth-tray static has no tray of its own.
struct GroupTray {
  WORD controlId;
  int tray;
};
constexpr GroupTray kGroupOwnTrays[] = {
    {kControl_RPD_IDC_INIT_STATIC_TRAY2, 1},
    {kControl_RPD_IDC_INIT_STATIC_TRAY3, 2},
    {kControl_RPD_IDC_INIT_STATIC_TRAY5, 4},
};

// The tray a static of the options group shows; -1 when it shows none.
int GroupStaticTray(WORD controlId) {
  if (const TrayStaticRow* row = TrayRowOf(controlId)) return row->trayIndex;
  for (const GroupTray& own : kGroupOwnTrays)
    if (own.controlId == controlId) return own.tray;
  return -1;
}

constexpr int kMaxTrays = 32;
// The paper source code of the first tray: the only one whose tray index is 0.
constexpr DWORD kFirstTrayCode = 2;

// The trays the model declares, by tray index, in the order the Options page lists them: the
// paper sources its tray list offers that keep a paper of their own (the automatic tray, which
// lets the printer choose, keeps none), with the option code that names each there. Returns how
// many.
int DeclaredTrays(PrinterContext* context, int* trays, DWORD* codes) {
  const ControlRecord* list = FindControlById(context, nullptr, kControl_RPD_IDC_OPTION_CHOICE_SOURCE);
  const auto* node = list ? static_cast<const DescItem*>(list->constraintNode) : nullptr;
  int count = 0;
  for (const DescValue* entry = FirstOptionEntry(node); entry; entry = NextOptionEntry(node, entry)) {
    DWORD code = OptionEntryCode(entry);
    int tray = GetTrayBitIndex(code);
    if ((tray == 0 && code != kFirstTrayCode) || IsOptionDisabled(node, code, context)) continue;
    const OptionItem* paper = FindItemById(context, static_cast<WORD>(kSetting_rdmTray1Paper + tray));
    if (!paper || !paper->valueName || !paper->valueName[0]) continue;
    bool seen = false;
    for (int i = 0; i < count; ++i) seen = seen || trays[i] == tray;
    if (!seen && count < kMaxTrays) {
      codes[count] = code;
      trays[count++] = tray;
    }
  }
  return count;
}

// A control left out of its window: hidden (and so disabled) for the refresh too.
void MarkHidden(ControlRecord* control) {
  control->state =
      static_cast<WORD>((control->state & ~kControlHiddenMask) | kControlHidden | kControlDisabled);
}

void HideTrayStatic(ControlRecord* control) {
  MarkHidden(control);
  if (control->window) ShowWindow(control->window, SW_HIDE);
}

// The group lists exactly the trays the model declares, one line each, from the top line down in
// the Options page's order and by the Options page's names, so the two pages name the same trays
// alike and no hidden tray leaves a gap. The statics trade places: the set of lines stays the layout's, so
// arranging again changes nothing.
void ArrangeGroupStatics(PrinterContext* context, const PageRecord* page) {
  constexpr size_t kCount = std::size(kGroupTrayStatics);
  ControlRecord* statics[kCount] = {};
  POINT lines[kCount] = {};
  size_t present = 0;
  HWND parent = nullptr;
  for (WORD id : kGroupTrayStatics) {
    ControlRecord* control = ContextControl(context, FindControlById(context, page, id));
    if (!control || !control->window) continue;
    RECT rect{};
    GetWindowRect(control->window, &rect);
    parent = GetParent(control->window);
    lines[present] = {rect.left, rect.top};
    MapWindowPoints(nullptr, parent, &lines[present], 1);
    statics[present++] = control;
  }
  for (size_t i = 1; i < present; ++i)  // top to bottom
    for (size_t j = i; j > 0 && lines[j].y < lines[j - 1].y; --j) std::swap(lines[j], lines[j - 1]);
  int trays[kMaxTrays];
  DWORD codes[kMaxTrays];
  int declared = DeclaredTrays(context, trays, codes);
  ControlRecord* placed[kCount] = {};
  size_t shown = 0;
  for (int i = 0; i < declared; ++i)
    for (size_t s = 0; s < present; ++s)
      if (statics[s] && GroupStaticTray(statics[s]->controlId) == trays[i]) {
        WCHAR name[kCaptionChars] = {};
        LoadResourceString(context, static_cast<UINT>(codes[i]), name, kCaptionChars, 0);
        if (name[0]) SetWindowTextW(statics[s]->window, name);
        placed[shown++] = statics[s];
        statics[s] = nullptr;
        break;
      }
  size_t next = shown;
  for (size_t s = 0; s < present; ++s)
    if (statics[s]) {
      HideTrayStatic(statics[s]);
      placed[next++] = statics[s];
    }
  for (size_t i = 0; i < present; ++i) {
    RECT rect{};
    GetWindowRect(placed[i]->window, &rect);
    MoveWindow(placed[i]->window, lines[i].x, lines[i].y, rect.right - rect.left, rect.bottom - rect.top,
               FALSE);
  }
}

INT_PTR PaintOptionTrayStatic(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                              DWORD message) {
  if (control && message == WM_INITDIALOG &&
      Lists(kGroupTrayStatics, std::size(kGroupTrayStatics), control->controlId))
    ArrangeGroupStatics(context, page);
  if (!control || IsHidden(control)) return 0;
  int tray = GroupStaticTray(control->controlId);
  return tray >= 0 ? PaintTrayInfo(context, page, control, message, tray, kTrayInfoColumns) : 0;
}

void PaintGroupStatics(PrinterContext* context, const PageRecord* page, DWORD message) {
  for (WORD id : kGroupTrayStatics) {
    ControlRecord* control = ContextControl(context, FindControlById(context, page, id));
    if (control) PaintOptionTrayStatic(context, page, control, message);
  }
}

int ReadDeviceOptions(PrinterContext* context, const PageRecord* page) {
  if (AcquireViaModules(context, page->window) != 0) return 0;
  // The read failed: the queue is taken for one without a working back channel.
  SetItemValue(context, kSetting_rdmBiDirect, 1);
  ShowBidiWarning(context, page->window);
  return 1;
}

void SendUserCodeLanguage(PrinterContext* context) {
  OpenJobCredentialSessionIfEnabled(context);
  SendLanguageIfEnabled(context);
  CloseJobCredentialSessionIfEnabled(context);
}

void WarnIfPrintAreaChanges(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  if (!control->window) return;
  LRESULT selected = SendMessageW(control->window, CB_GETCURSEL, 0, 0);
  if (selected < 0) return;
  LRESULT data = SendMessageW(control->window, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
  if (data == CB_ERR || static_cast<INT_PTR>(data) == GetControlValue(context, control)) return;
  ShowMessageStyled(context, page->window, kMessage_PrintAreaChanged, MB_ICONWARNING, MB_OK);
}

void LabelA4Fit(PrinterContext* context, ControlRecord* control) {
  if (!control->window || !IsWindowVisible(control->window)) return;
  WCHAR caption[kCaptionChars];
  UINT stringId = IsLetterRegion(context) ? kString_A4FitTextLetter : kString_A4FitText;
  LoadResourceString(context, stringId, caption, kCaptionChars, 0);
  SetWindowTextW(control->window, caption);
}

// The user ID is typed in its labelled field: the second edit of the same setting beside it would
// show it twice, with no label of its own. 1: the refresh leaves it hidden.
int HideUserIdCopy(ControlRecord* control) {
  control->state =
      static_cast<WORD>((control->state & ~kControlHiddenMask) | kControlHidden | kControlDisabled);
  if (control->window) ShowWindow(control->window, SW_HIDE);
  return 1;
}

int DeviceOptionsPage(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                      uint64_t wParam) {
  if (!control) return 0;
  bool command = message == WM_COMMAND;
  switch (control->controlId) {
    case kOptionButton:
      return command ? ReadDeviceOptions(context, page) : 0;
    case kVersionButton:
      if (!command) return 0;
      QueryBidiDeviceOnly(context, page->window);
      ReadJobCredentialCycle(context, kJobCredentialSettingsMask);
      return 0;
    case kPrintAreaChoice:
      if (command && HIWORD(wParam) == CBN_SELCHANGE) WarnIfPrintAreaChanges(context, page, control);
      return 0;
    case kOptionGroup:
      PaintGroupStatics(context, page, message);
      return 0;
    case kDeviceUserId:
      return message == WM_PASTE && ClipboardRefusedUnlessAlphanumeric(kUserIdBytes) ? 1 : 0;
    case kDeviceUserIdCopy:
      return message == WM_PAINT ? HideUserIdCopy(control) : 0;
    case kUserCodeButton:
      if (command) SendUserCodeLanguage(context);
      return 0;
    case kA4FitChoice:
      if (message == WM_PAINT) LabelA4Fit(context, control);
      return 0;
    default:
      return static_cast<int>(PaintOptionTrayStatic(context, page, control, message));
  }
}

// ---- Tray names -------------------------------------------------------------------------------

int TrayNameDialog(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                   uint64_t wParam, uint64_t lParam) {
  if (!control) return 0;
  int index = IndexIn(kTrayNameEdits, std::size(kTrayNameEdits), control->controlId);
  if (index < 0) return 0;
  switch (message) {
    case WM_SETFOCUS:
      SetMappedValue(context, kSetting_wdmPrintPostTrayNo, index + 1);
      RefreshPage(context, page, 0);
      return 0;
    case WM_KILLFOCUS:
      SetMappedValue(context, kSetting_wdmPrintPostTrayNo, 0);
      RefreshPage(context, page, 0);
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) != EN_CHANGE) return 0;
      RunOwnHandler(context, page, control, wParam, lParam);
      RefreshDeviceChoices(context);
      return 1;
    default:
      return 0;
  }
}

// ---- User code ---------------------------------------------------------------------------------

constexpr int kUserCodeChars = 9;  // eight characters and the terminator

void KeepConfirmedUserCode(PrinterContext* context, FeatureState* features) {
  GetItemTextById(context, kSetting_rdmLogCode, features->confirmedUserCode, kUserCodeChars);
}

// The page's edit stores what is typed; the question Change... opens decides whether it counts.
// Yes puts the typed code in force (a code travels with every job while its switch is on; an
// empty one switches it off); No puts back the code as it was, in the settings and the edit.
// Both act once the question has closed, after a refused dialog has rolled its settings back.
int ChangeUserCode(PrinterContext* context, const PageRecord* page, ControlRecord* control, uint64_t wParam,
                   uint64_t lParam) {
  FeatureState* features = GetFeatureState(context);
  if (!features) return 0;
  features->userCodeAnswer = 0;
  RunOwnHandler(context, page, control, wParam, lParam);
  if (features->userCodeAnswer == IDYES) {
    KeepConfirmedUserCode(context, features);
    SetItemValue(context, kSetting_rdmLogCodeUse, features->confirmedUserCode[0] ? 1 : 0);
  } else if (features->userCodeAnswer == IDNO) {
    SetItemText(context, FindItemById(context, kSetting_rdmLogCode), features->confirmedUserCode);
    if (page->window)
      SetDlgItemTextW(page->window, kControl_RPD_IDC_USERCODE_EDIT_USERCODE, features->confirmedUserCode);
  }
  features->userCodeAnswer = 0;
  RefreshPage(context, page, 1);
  return 1;
}

// The field is empty while no code is set, which says nothing greyed: its hint says it in words,
// as the version boxes do. A code set is the field's text, which hides the hint. The words state
// a fact, still true while the field has the focus, so they stay then too.
void HintNoUserCode(PrinterContext* context, const PageRecord* page) {
  HWND field = page->window ? GetDlgItem(page->window, kControl_RPD_IDC_USERCODE_EDIT_USERCODE) : nullptr;
  if (!field) return;
  WCHAR words[kValueTextChars] = {};
  LoadResourceString(context, kStringNoUserCode, words, kValueTextChars, 0);
  if (words[0]) SendMessageW(field, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(words));
}

int UserCodePage(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                 uint64_t wParam, uint64_t lParam) {
  if (!control && message == WM_INITDIALOG) {
    if (FeatureState* features = GetFeatureState(context)) KeepConfirmedUserCode(context, features);
    HintNoUserCode(context, page);
    return 0;
  }
  if (control && control->controlId == kControl_RPD_IDC_USERCODE_BUTTON_CHANGE && message == WM_COMMAND &&
      HIWORD(wParam) == BN_CLICKED)
    return ChangeUserCode(context, page, control, wParam, lParam);
  return 0;
}

int UserCodeQuestion(PrinterContext* context, DWORD message, uint64_t wParam) {
  WORD answer = LOWORD(wParam);
  if (message != WM_COMMAND || (answer != IDYES && answer != IDNO)) return 0;
  if (FeatureState* features = GetFeatureState(context)) features->userCodeAnswer = answer;
  return 0;
}

void HideControl(PrinterContext* context, const PageRecord* page, WORD id) {
  if (ControlRecord* control = ContextControl(context, FindControlById(context, page, id)))
    MarkHidden(control);
  if (HWND window = page->window ? GetDlgItem(page->window, id) : nullptr) ShowWindow(window, SW_HIDE);
}

// The question whether to use the user code just typed names that code: "User code: 4711" on
// its line, where the bare label once stood over nothing (the confirmation has no field of its
// own; the code is the entry dialog's, which owns it). The line reaches to the question.
int ShowTypedUserCode(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                      DWORD message) {
  if (control || message != WM_INITDIALOG || !page->window) return 0;
  HWND dialog = page->window;
  HWND owner = GetWindow(dialog, GW_OWNER);
  if (!owner) owner = GetParent(dialog);
  WCHAR code[kValueTextChars] = {};
  if (!owner || !GetDlgItemTextW(owner, kControl_RPD_IDC_USERCODE_INPUT_EDIT_USERCODE, code, kValueTextChars))
    return 0;
  HWND label = GetDlgItem(dialog, kControl_RPD_IDC_USERCODE_CONFIRMATION_STATIC_USERCODE);
  HWND question = GetDlgItem(dialog, kControl_RPD_IDC_USERCODE_CONFIRMATION_STATIC_CONFIRMATION);
  if (!label) return 0;
  WCHAR line[2 * kValueTextChars] = {};
  GetWindowTextW(label, line, kValueTextChars);
  int length = lstrlenW(line);
  if (length > 0) line[length++] = u' ';
  lstrcpynW(line + length, code, kValueTextChars);
  SetWindowTextW(label, line);
  HideControl(context, page, kControl_RPD_IDC_USERCODE_CONFIRMATION_USERCODE);
  if (question) {
    RECT labelRect{}, questionRect{};
    GetWindowRect(label, &labelRect);
    GetWindowRect(question, &questionRect);
    LONG width = questionRect.left - labelRect.left - (labelRect.bottom - labelRect.top);
    if (width > labelRect.right - labelRect.left)
      SetWindowPos(label, nullptr, 0, 0, width, labelRect.bottom - labelRect.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return 0;
}

// ---- Version dialogs --------------------------------------------------------------------------

OptionItem* DriverVersionItem(PrinterContext* context) {
  return FindItemById(context, kSetting_wdmDriverVersion);
}

// The real version kept and the dummy one shown while the dialog is open.
void ShowDummyVersion(PrinterContext* context) {
  FeatureState* features = GetFeatureState(context);
  if (!features) return;
  std::memset(features->keptDriverVersion, 0, sizeof features->keptDriverVersion);
  features->driverVersionKept = 0;
  const WCHAR* ini = DriverIniPath(context);
  WCHAR dummy[kVersionChars + 1];
  dummy[0] = 0;
  if (ini && *ini)
    GetPrivateProfileStringW(kCommonSection, kDummyVersionKey, u"", dummy, kVersionChars + 1, ini);
  OptionItem* item = DriverVersionItem(context);
  BYTE* field = ItemValueAddress(context, item);
  if (!dummy[0] || !field) return;
  std::memcpy(features->keptDriverVersion, field, kVersionChars);
  features->driverVersionKept = 1;
  SetItemText(context, item, dummy);
}

void RestoreDriverVersion(PrinterContext* context) {
  FeatureState* features = FindFeatureState(context);
  if (!features || !features->driverVersionKept) return;
  BYTE* field = ItemValueAddress(context, DriverVersionItem(context));
  if (field) std::memcpy(field, features->keptDriverVersion, kVersionChars);
  std::memset(features->keptDriverVersion, 0, sizeof features->keptDriverVersion);
  features->driverVersionKept = 0;
}

// The version dialog's fields, their labels and the settings they show; no RPD key binds them.
// A version the printer reports is known only once it has reported it (kept as 0 until then).
struct VersionField {
  WORD control;
  WORD label;
  WORD setting;
  bool reported;
};
constexpr VersionField kVersionFields[] = {
    {kControl_RPD_IDC_VERSION_EDIT_DRIVER_VERSION, kControl_RPD_IDC_VERSION_STATIC_DRIVER_VERSION,
     kSetting_wdmDriverVersion, false},
    {kControl_RPD_IDC_VERSION_EDIT_USERCODE, kControl_RPD_IDC_VERSION_STATIC_USERCODE, kSetting_rdmUserCode,
     false},
    {kControl_RPD_IDC_VERSION_EDIT_SYSTEM, kControl_RPD_IDC_VERSION_STATIC_SYSTEM, kSetting_rdmSystemVersion,
     true},
    {kControl_RPD_IDC_VERSION_EDIT_KOLT, kControl_RPD_IDC_VERSION_STATIC_KOLT, kSetting_rdmEmulationVersion,
     true},
};
constexpr UINT kStringDriverCopyright = 13001;
constexpr UINT kStringAllRightsReserved = 13002;

bool IsEmptyValue(const WCHAR* text) { return !text[0] || (text[0] == u'0' && !text[1]); }

// The user code field reads the code every job carries (the value texts see to it).
void FieldText(PrinterContext* context, const VersionField& field, WCHAR* text) {
  FormatSettingValueTextById(context, field.setting, text, kValueTextChars);
}

// Puts words on a field's label line, reaching across the field, which is then left out.
void SayOnLabelLine(PrinterContext* context, const PageRecord* page, const VersionField& field,
                    const WCHAR* words) {
  HWND dialog = page->window;
  HWND label = dialog ? GetDlgItem(dialog, field.label) : nullptr;
  HWND value = dialog ? GetDlgItem(dialog, field.control) : nullptr;
  HideControl(context, page, field.control);
  if (!label || !value) return;
  RECT labelRect{}, valueRect{};
  GetWindowRect(label, &labelRect);
  GetWindowRect(value, &valueRect);
  SetWindowPos(label, nullptr, 0, 0, valueRect.right - labelRect.left, labelRect.bottom - labelRect.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowTextW(label, words);
}

// No user code in use is said in words on its line ("No user code is set."), as the other
// version box says it: a field reading "None" looked like a value left to fill in. Without such
// words in the resource module the row is left out, as a version the printer has not reported is.
void SayNoUserCode(PrinterContext* context, const PageRecord* page, const VersionField& field) {
  WCHAR words[kValueTextChars];
  LoadResourceString(context, kStringNoUserCode, words, kValueTextChars, 0);
  if (!words[0]) {
    for (WORD id : {field.control, field.label}) HideControl(context, page, id);
    return;
  }
  SayOnLabelLine(context, page, field, words);
}

// A version the printer has not reported is one the driver cannot know: its line is left out
// (the refresh keeps a control without a model node hidden once it is). No user code in use is
// said in words.
void HideUnknownVersions(PrinterContext* context, const PageRecord* page) {
  for (const VersionField& field : kVersionFields) {
    WCHAR text[kValueTextChars];
    FieldText(context, field, text);
    if (!IsEmptyValue(text)) continue;
    if (!field.reported) {
      if (field.setting == kSetting_rdmUserCode) SayNoUserCode(context, page, field);
      continue;
    }
    for (WORD id : {field.control, field.label}) HideControl(context, page, id);
  }
}

// A known value stands right after its label on one line ("Driver version: 9.01"), as in the
// other version box: a value in a field of its own began where the widest label would end.
void FillVersionField(PrinterContext* context, const PageRecord* page, const VersionField& field) {
  WCHAR text[2 * kValueTextChars];
  FieldText(context, field, text);
  if (IsEmptyValue(text)) return;
  if (field.setting == kSetting_rdmUserCode) AppendUserCodeUse(context, text, 2 * kValueTextChars);
  HWND label = GetDlgItem(page->window, field.label);
  WCHAR line[3 * kValueTextChars] = {};
  if (label) GetWindowTextW(label, line, kValueTextChars);
  if (line[0]) lstrcatW(line, u" ");
  lstrcatW(line, text);
  SayOnLabelLine(context, page, field, line);
}

// The printer maker's and the system's copyright lines the model has no text for; the first of
// them, the line under the driver maker's copyright, carries its second line, so that both
// version boxes word the copyright alike.
constexpr WORD kSecondCopyrightLine = kControl_RPD_IDC_VERSION_STATIC_COPYRIGHT_OEM;
constexpr WORD kUntoldCopyright = kControl_RPD_IDC_VERSION_STATIC_COPYRIGHT_MS;

// The driver's name over its versions, the deployed user code, and the driver maker's copyright
// on two lines, as the other version box has them.
void FillVersionDialog(PrinterContext* context, const PageRecord* page) {
  HWND dialog = page->window;
  if (!dialog || !GetDlgItem(dialog, kControl_RPD_IDC_VERSION_EDIT_DRIVER_VERSION)) return;
  const WCHAR* name = DriverName(context);
  if (name && *name) SetDlgItemTextW(dialog, kControl_RPD_IDC_VERSION_STATIC_DRIVER_NAME, name);
  for (const VersionField& field : kVersionFields) FillVersionField(context, page, field);
  WCHAR copyright[kValueTextChars];
  LoadResourceString(context, kStringDriverCopyright, copyright, kValueTextChars, 0);
  if (copyright[0]) SetDlgItemTextW(dialog, kControl_RPD_IDC_VERSION_STATIC_COPYRIGHT_MELVO, copyright);
  copyright[0] = 0;
  LoadResourceString(context, kStringAllRightsReserved, copyright, kValueTextChars, 0);
  SetDlgItemTextW(dialog, kSecondCopyrightLine, copyright);
  SetDlgItemTextW(dialog, kUntoldCopyright, u"");
}

int VersionDialog(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                  uint64_t wParam) {
  if (control) {
    if (control->controlId == kSummaryList && message == WM_PAINT)
      BuildSettingsSummary(context, page, control);
    return 0;
  }
  if (message == WM_INITDIALOG) {
    ShowDummyVersion(context);
    FillVersionDialog(context, page);
    HideUnknownVersions(context, page);
  }
  // However the dialog closes, the real version comes back.
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
    RestoreDriverVersion(context);
  return 0;
}
}  // namespace

int DevicePageHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                   uint64_t wParam, uint64_t lParam) {
  if (!context || !page) return 0;
  if (message == WM_COMMAND && control && LOWORD(wParam) != control->controlId) return 0;
  switch (page->pageId) {
    case kPage_RPD_IDD_PRESET:
    case kPage_RPD_IDD_BASIC:
      return PaperCombo(context, page, control, message, wParam, lParam);
    case kPage_RPD_IDD_FINISH:
      return FinishPage(context, page, control, message, wParam, lParam);
    case kPage_RPD_IDD_DIALOG_INIT:
      return DeviceOptionsPage(context, page, control, message, wParam);
    case kPage_RPD_IDD_DIALOG_PRINTPOST:
      return TrayNameDialog(context, page, control, message, wParam, lParam);
    case kPage_RPD_IDD_USER_CODE:
      return UserCodePage(context, page, control, message, wParam, lParam);
    case kPage_RPD_IDD_DIALOG_USERCODE_CHANGE:
      return UserCodeQuestion(context, message, wParam);
    case kPage_RPD_IDD_DIALOG_USERCODE_CONFIRMATION:
      return ShowTypedUserCode(context, page, control, message);
    case kPage_RPD_IDD_DIALOG_VERSION:
    case kPage_RPD_IDD_DIALOG_VERSION2:
      return VersionDialog(context, page, control, message, wParam);
    case kPage_RPD_IDD_DIALOG_PERFECTBIND:
      if (!control) return 0;
      return MarginFontHook(context, page, control, message, wParam, lParam) == 1 ? 1 : 0;
    default:
      return 0;
  }
}
