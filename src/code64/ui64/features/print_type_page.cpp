#include "ui64/features/print_type_page.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "foundation/text_checks.h"
#include "kolt/feature_modules.h"
#include "kolt/job_credential.h"
#include "modules/print_type_module.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "settings/services/decorated_strings.h"
#include "settings/services/option_names.h"
#include "settings/services/setting_services.h"
#include "settings/values/credential_text.h"
#include "tables/setting_ids.h"
#include "ui64/change/messages.h"
#include "ui64/change/option_change.h"
#include "ui64/controls/control_kinds.h"
#include "ui64/controls/edit_controls.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/features/device_acquisition.h"
#include "ui64/features/device_pages.h"
#include "ui64/features/feature_state.h"
#include "ui64/features/page_defaults.h"
#include "ui64/module_calls/print_type_clipboard.h"
#include "ui64/module_calls/print_type_fields.h"
#include "ui64/printer/job_credentials.h"
#include "ui64/session/page_lookups.h"
#include "ui64/session/page_messages.h"
#include "ui64/session/tip_window.h"
#include "ui64/sheet/sheet_state.h"
#include "ui64/sheet/sub_dialog.h"
#include "winsub/files.h"
#include "winsub/profile.h"
#include "winsub/prsht.h"
#include "winsub/spooler.h"
#include "winsub/user.h"

namespace {
enum : WORD {
  kQueryDeviceOnly = 250,
  kRepeatLastJudge = 324,
  kClampVertical = 329,
  kClampHorizontal = 330,
  kClampCut = 331,
  kCopiesToCycle = 901,
};

// Controls of the print-type dialog and its confirmation.
enum : WORD {
  kUserIdEdit = kControl_RPD_IDC_PRINTTYPE_EDIT_USERID2,
  kMergeNameEdit = kControl_RPD_IDC_PRINTTYPE_EDIT_NAME,
  kMergeFileLine = kControl_RPD_IDC_PRINTTYPE_STATIC_BORDER,
  kJobPasswordEdit = kControl_RPD_IDC_PRINTTYPE_EDIT_PASSWORD,
  kStoredPasswordEdit = kControl_RPD_IDC_PRINTTYPE_EDIT_PASSWORD_STORED,
  kSavePasswordEdit = kControl_RPD_IDC_PRINTTYPE_EDIT_PASSWORD_SAVE,
  kPrintSavePasswordEdit = kControl_RPD_IDC_PRINTTYPE_EDIT_PASSWORD_PRINT_AND_SAVE,
  kDocumentEdit = kControl_RPD_IDC_PRINTTYPE_EDIT_DOCUMENT,
  kHoldNameEdit = kControl_RPD_IDC_PRINTTYPE_EDIT_NAME_HOLD,
  kSaveNameEdit = kControl_RPD_IDC_PRINTTYPE_EDIT_NAME_SAVE,
  kPrintSaveNameEdit = kControl_RPD_IDC_PRINTTYPE_EDIT_NAME_PRINT_AND_SAVE,
  kOwnerEdit = kControl_RPD_IDC_PRINTTYPE_EDIT_OWNER,
  kConfirmJobPasswordEdit = kControl_RPD_IDC_PASSWORD_INPUT_EDIT_PASSWORD,
  kDefaultsButton = kControl_RPD_IDC_PRINTTYPE_BUTTON_DEFAULT,
};

// Controls of the authentication, network-key and disk-limit dialogs and the advanced page.
enum : WORD {
  kAuthUserEdit = kControl_RPD_IDC_AUTHENTICATION_EDIT_USER,
  kAuthPasswordEdit = kControl_RPD_IDC_AUTHENTICATION_EDIT_PASSWORD,
  kAtPasswordEdit = kControl_RPD_IDC_ATPASSWORD_INPUT_EDIT_PASSWORD,
  kKeyInputEdit = kControl_RPD_IDC_NETWORK_KEY_INPUT_EDIT_KEY,
  kNetworkKeyEdit = kControl_RPD_IDC_ADVANCED_EDIT_NETWORK_KEY,
  kDiskLimitEdit = kControl_RPD_IDC_DISKLIMIT_EDIT_DISKLIMIT,
};

// The hidden-function dialog's list (RPD_IDC_HIDDEN_FUNC), and the settings of its block:
// three words of 32 switches.
constexpr WORD kHiddenFunctionList = kControl_RPD_IDC_HIDDEN_FUNC;
constexpr int kHiddenFunctionRows = 96;

// Stored values of rdmPrnMethod that carry fields here.
enum : INT_PTR {
  kMethodLocked = 1,
  kMethodStored = 3,
  kMethodJobMerge = 5,
  kMethodHold = 8,
  kMethodSave = 9,
  kMethodPrintAndSave = 10,
};

// Strings of the undone-change message that name a missing user ID.
constexpr UINT kUserIdAlerts[] = {10003, 10004, 12025, 12026, 12031};
// Said when a sign is typed into a number that takes none.
constexpr WORD kMessageNoSign = 10054;
// The edit notifications that store a field.
constexpr WORD kEditChange = EN_CHANGE;
constexpr WORD kEditUpdate = EN_UPDATE;
constexpr WCHAR kBackspace = 8;
// Job-credential values: the authentication user name (type and mask) and password (mask).
constexpr int kJobCredentialUserNameType = kJcAuthenticationUserName;
constexpr DWORD kJobCredentialUserNameMask = 0x800;
constexpr DWORD kJobCredentialPasswordMask = 0x1000;

// The byte counts of the clipboard text the paste filters look at.
constexpr int kOwnerBytes = 16;
constexpr int kDocumentBytes = 17;
constexpr int kMergeNameBytes = 65;
constexpr int kAuthUserBytes = 128;

constexpr int kFieldChars = 260;
// A confirmation is read with room past any password's length, so that a longer one is seen whole.
constexpr int kConfirmReadChars = 64;
constexpr int kPathChars = 1024;
constexpr int kFolderChars = 261;  // 260 characters and the terminator

const WCHAR kMergePathKey[] = u"DrvDefJobMergePath";
const WCHAR kMergeExtKey[] = u"DrvDefJobMergeFileExt";
const WCHAR kMergePathDefault[] = u"<OS>\\Temp\\Rmp";
const WCHAR kMergeExtDefault[] = u"rmp";
const WCHAR kOsPrefix[] = u"<OS>";
const WCHAR kOsDrivePrefix[] = u"<OSDRIVE>";
const WCHAR kMergeNameRefused[] = u"\\/:;,*?\"<>|";

WCHAR kDiskLimitValue[] = u"DiskLimit";
WCHAR kZtfSaveValue[] = u"ZTFSave";
WCHAR kRdfSaveValue[] = u"RDFSave";

bool Lists(const WORD* ids, size_t count, WORD id) {
  for (size_t i = 0; i < count; ++i)
    if (ids[i] == id) return true;
  return false;
}

HWND Item(const PageRecord* page, WORD id) {
  return page && page->window ? GetDlgItem(page->window, id) : nullptr;
}

void Focus(const PageRecord* page, WORD id) {
  if (HWND window = Item(page, id)) SetFocus(window);
}

PageRecord* OwnPage(PrinterContext* context, const PageRecord* page) { return ContextPage(context, page); }

void RefreshPage(PrinterContext* context, const PageRecord* page, int force) {
  if (PageRecord* own = OwnPage(context, page)) RefreshPage(context, own, force);
}

void Warn(PrinterContext* context, const PageRecord* page, WORD messageId) {
  ShowMessageStyled(context, page ? page->window : nullptr, messageId, MB_ICONWARNING, MB_OK);
}

bool TextOf(PrinterContext* context, WORD controlId, WCHAR* text) {
  text[0] = 0;
  return GetControlText(context, controlId, text) != nullptr;
}

// The field's setting and its edit emptied.
void EmptyField(PrinterContext* context, const PageRecord* page, WORD controlId) {
  SetControlText(context, controlId, u"");
  if (HWND window = Item(page, controlId)) SetWindowTextW(window, u"");
}

void EmptySetting(PrinterContext* context, WORD settingId) {
  SetItemText(context, FindItemById(context, settingId), u"");
}

std::u16string_view SettingText(PrinterContext* context, WORD settingId, WCHAR* buffer) {
  buffer[0] = 0;
  GetItemTextById(context, settingId, buffer, kFieldChars);
  return buffer;
}

bool IsOn(PrinterContext* context, WORD settingId) { return GetItemValue(context, settingId) != 0; }

INT_PTR PrintMethod(PrinterContext* context) { return GetItemValue(context, kSetting_rdmPrnMethod); }

WORD PasswordFieldOf(INT_PTR method) {
  switch (method) {
    case kMethodLocked:
      return kJobPasswordEdit;
    case kMethodStored:
      return kStoredPasswordEdit;
    case kMethodSave:
      return kSavePasswordEdit;
    default:
      return kPrintSavePasswordEdit;
  }
}

// The setting of the password the confirmation asks for again: the one of the method's own edit,
// so that the confirmation takes what that edit takes.
WORD ConfirmedSetting(PrinterContext* context) {
  switch (PrintMethod(context)) {
    case kMethodLocked:
      return kSetting_rdmJOBPassword;
    case kMethodSave:
      return kSetting_rdmSavePrintPassword;
    case kMethodPrintAndSave:
      return kSetting_rdmPrintAndSavePassword;
    default:
      return kSetting_rdmStoredPassword;
  }
}

constexpr WORD kPasswordEdits[] = {kJobPasswordEdit, kStoredPasswordEdit, kSavePasswordEdit,
                                   kPrintSavePasswordEdit};
// Fields that never take a double quote.
constexpr WORD kQuotelessEdits[] = {kOwnerEdit,    kDocumentEdit, kMergeNameEdit,
                                    kHoldNameEdit, kSaveNameEdit, kPrintSaveNameEdit};

bool IsEditNotification(uint64_t wParam) {
  WORD code = HIWORD(wParam);
  return code == kEditChange || code == kEditUpdate;
}

bool IsDisabled(const ControlRecord* control) { return (control->state & kControlDisabledMask) != 0; }

bool ItemMarkedChanged(const ControlRecord* control) {
  const auto* item = static_cast<const OptionItem*>(control->optionItem);
  return item && (item->flags & kItemChangeStateMask) != 0;
}

// A character typed into a key field: printable ASCII or backspace.
bool IsKeyChar(WCHAR character) { return character == kBackspace || (character >= 32 && character <= 126); }

// Edits of these dialogs that the model binds to no setting: they take their setting when the
// dialog starts, so that the kind's own handlers show and store it.
struct EditSetting {
  WORD pageId;
  WORD controlId;
  WORD settingId;
};
constexpr EditSetting kEditSettings[] = {
    {kPage_RPD_IDD_DIALOG_AUTHENTICATION, kAuthUserEdit, kSetting_wdmAuthenticationUserName},
    {kPage_RPD_IDD_DIALOG_AUTHENTICATION, kAuthPasswordEdit, kSetting_wdmAuthenticationPassword},
    {kPage_RPD_IDD_DIALOG_ATPASSWORD_INPUT, kAtPasswordEdit, kSetting_wdmChkAuthenticationPassword},
    {kPage_RPD_IDD_DIALOG_NETWORK_KEY_INPUT, kKeyInputEdit, kSetting_wdmChkAuthenticationNetworkKey},
};

void BindUnboundEdit(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  if (control->optionItem) return;
  for (const EditSetting& row : kEditSettings)
    if (row.pageId == page->pageId && row.controlId == control->controlId)
      control->optionItem = FindItemById(context, row.settingId);
}

// The job password typed again: its edit's setting where the model gives one, else the copy
// the session keeps of the edit's text.
void ReadJobConfirmation(PrinterContext* context, WCHAR* text) {
  if (TextOf(context, kConfirmJobPasswordEdit, text)) return;
  const FeatureState* features = FindFeatureState(context);
  if (features) lstrcpynW(text, features->jobPasswordConfirm, kFieldChars);
}

void EmptyJobConfirmation(PrinterContext* context) {
  SetControlText(context, kConfirmJobPasswordEdit, u"");
  if (FeatureState* features = GetFeatureState(context)) features->jobPasswordConfirm[0] = 0;
}

// A confirmation put in whole (a program's text) that the password's rule refuses is refused
// whole: the edit shows the confirmation kept before, never a text cut to the edit's room that
// might then match.
void KeepJobConfirmation(PrinterContext* context, const ControlRecord* control) {
  FeatureState* features = GetFeatureState(context);
  if (!features || !control->window) return;
  WCHAR text[kConfirmReadChars];
  GetWindowTextW(control->window, text, kConfirmReadChars);
  if (CheckCredentialText(context, ConfirmedSetting(context), text) != kCredentialValid) {
    MessageBeep(MB_ICONWARNING);
    SetWindowTextW(control->window, features->jobPasswordConfirm);
    return;
  }
  lstrcpynW(features->jobPasswordConfirm, text, static_cast<int>(std::size(features->jobPasswordConfirm)));
}

// ---- kMessageValueRefused ---------------------------------------------------------------------

int OnChangeUndone(PrinterContext* context, const PageRecord* page, uint64_t wParam) {
  if (!page) return 1;
  const MessageRow* row = FindMessage(context, static_cast<WORD>(wParam));
  UINT stringId = row ? row->stringId : 0;
  if (page->pageId == kPage_RPD_IDD_DIALOG_PRINTTYPE) {
    for (UINT alert : kUserIdAlerts)
      if (alert == stringId) {
        Focus(page, kUserIdEdit);
        return 1;
      }
    WORD field = PasswordFieldOf(PrintMethod(context));
    EmptyField(context, page, field);
    Focus(page, field);
    return 1;
  }
  if (page->pageId == kPage_RPD_IDD_DIALOG_AUTHENTICATION) {
    if (stringId == kMessage_AuthenticationUserNull) Focus(page, kAuthUserEdit);
    if (stringId == kMessage_AuthenticationPasswordNull) Focus(page, kAuthPasswordEdit);
  }
  return 1;
}

// ---- Job-merge file name ----------------------------------------------------------------------

bool StartsWith(const WCHAR* text, const WCHAR* prefix) {
  size_t length = std::char_traits<WCHAR>::length(prefix);
  return std::char_traits<WCHAR>::compare(text, prefix, length) == 0;
}

// Appends source to destination (capacity characters, always terminated).
void Append(WCHAR* destination, int capacity, const WCHAR* source) {
  int used = lstrlenW(destination);
  if (used >= capacity - 1) return;
  lstrcpynW(destination + used, source, capacity - used);
}

bool ReadMergeSetting(PrinterContext* context, const WCHAR* key, const WCHAR* fallback, WCHAR* value,
                      int capacity) {
  lstrcpynW(value, fallback, capacity);
  const WCHAR* ini = UserIniPath(context);
  const WCHAR* section = GetUserIniSection(context);
  if (!ini || !*ini || !section || !*section) return false;
  IniGetString(section, key, fallback, value, static_cast<DWORD>(capacity), ini);
  // The installation writes these keys empty; an empty folder or extension would name a file at
  // the drive's root, so it counts as not set.
  if (!value[0]) lstrcpynW(value, fallback, capacity);
  return true;
}

bool HoldsRefusedChar(const WCHAR* name) {
  for (; *name; ++name)
    for (const WCHAR* refused = kMergeNameRefused; *refused; ++refused)
      if (*name == *refused) return true;
  return false;
}

bool FileExists(const WCHAR* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// ---- The print-type dialog --------------------------------------------------------------------

// How the line under the merge file's name names the folder, in words rather than as a path:
// the folder the installation gives, inside Windows' own temporary folder, or another folder
// with the folder it sits in.
constexpr UINT kStringMergeFolderInTemp = 14220;
constexpr UINT kStringMergeFolderIn = 14221;

// Words for the merge folder: "the Rmp folder of Windows' temporary files", or "the RMP folder
// in C:\Users\a"; the path itself when the resource module lacks the words.
void SayMergeFolder(PrinterContext* context, const WCHAR* folder, WCHAR* words, int capacity) {
  lstrcpynW(words, folder, capacity);
  const WCHAR* slash = nullptr;
  for (const WCHAR* at = folder; *at; ++at)
    if (*at == u'\\') slash = at;
  if (!slash || !slash[1]) return;
  WCHAR parent[kFolderChars];
  lstrcpynW(parent, folder,
            static_cast<int>(slash - folder) + 1 < kFolderChars ? static_cast<int>(slash - folder) + 1
                                                                : kFolderChars);
  WCHAR temp[kFolderChars];
  temp[0] = 0;
  GetWindowsDirectoryW(temp, kFolderChars);
  Append(temp, kFolderChars, u"\\Temp");
  bool inTemp = lstrcmpiW(parent, temp) == 0;
  WCHAR form[kFieldChars];
  form[0] = 0;
  LoadResourceString(context, inTemp ? kStringMergeFolderInTemp : kStringMergeFolderIn, form, kFieldChars, 0);
  if (!form[0]) return;
  wsprintfW(words, form, slash + 1, parent);
}

// The line under the merge file's name says what to type and what file it makes where, with an
// example name: its words hold a place for the extension and one for the folder, which the
// user INI may move.
void SayMergeFile(PrinterContext* context, const ControlRecord* control) {
  if (!control->window) return;
  WCHAR words[kFieldChars];
  if (GetWindowTextW(control->window, words, kFieldChars) <= 0) return;
  WCHAR folder[kFolderChars];
  ResolveJobMergeFolder(context, folder, kFolderChars);
  WCHAR where[kPathChars];
  SayMergeFolder(context, folder, where, kPathChars);
  WCHAR extension[kFolderChars];
  ReadMergeSetting(context, kMergeExtKey, kMergeExtDefault, extension, kFolderChars);
  WCHAR line[kPathChars];
  wsprintfW(line, words, extension, where);
  SetWindowTextW(control->window, line);
}

int PrintTypeControl(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                     uint64_t wParam, uint64_t lParam) {
  WORD id = control->controlId;
  bool password = Lists(kPasswordEdits, std::size(kPasswordEdits), id);
  switch (message) {
    case WM_INITDIALOG:
      if (id == kMergeFileLine) SayMergeFile(context, control);
      return 0;
    case WM_CHAR:
      return Lists(kQuotelessEdits, std::size(kQuotelessEdits), id) && static_cast<WCHAR>(wParam) == u'"' ? 1
                                                                                                          : 0;
    case WM_PASTE:
      if (password) return 1;
      // A credential's paste is judged whole, before the edit could cut it to its room.
      if (control->optionItem &&
          CredentialEditRefusesPaste(
              context, static_cast<WORD>(static_cast<const OptionItem*>(control->optionItem)->id),
              control->window))
        return 1;
      if (id == kUserIdEdit) return ClipboardRefusedUnlessAlphanumeric(kUserIdBytes) ? 1 : 0;
      if (id == kOwnerEdit) return ClipboardHoldsQuote(kOwnerBytes) ? 1 : 0;
      if (id == kMergeNameEdit) return ClipboardHoldsQuote(kMergeNameBytes) ? 1 : 0;
      if (Lists(kQuotelessEdits, std::size(kQuotelessEdits), id))
        return ClipboardHoldsQuote(kDocumentBytes) ? 1 : 0;
      return 0;
    case WM_COMMAND:
      if (!password || !IsEditNotification(wParam)) return 0;
      RunKindCommand(context, page, control, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
      if (ItemMarkedChanged(control) && !IsDisabled(control)) MarkChanged(context, kChangePrintTypePassword);
      return 1;
    default:
      return 0;
  }
}

// The password asked again; 1 when it stands (same text, or nothing to confirm).
bool ConfirmJobPassword(PrinterContext* context, const PageRecord* page) {
  WORD field = PasswordFieldOf(PrintMethod(context));
  WCHAR password[kFieldChars];
  TextOf(context, field, password);
  if (!password[0]) return true;
  EmptyJobConfirmation(context);
  INT_PTR answer = OpenSubDialog(context, page->window, kPage_RPD_IDD_DIALOG_PASSWORD_INPUT, 0);
  if (answer != IDOK) {
    EmptyField(context, page, field);
    Focus(page, field);
    return false;
  }
  WCHAR again[kFieldChars];
  ReadJobConfirmation(context, again);
  if (lstrcmpW(password, again) == 0) return true;
  Warn(context, page, kMessage_JobPasswordMismatch);
  EmptyField(context, page, field);
  Focus(page, field);
  return false;
}

bool AnyText(PrinterContext* context, const WORD* ids, size_t count) {
  WCHAR text[kFieldChars];
  for (size_t i = 0; i < count; ++i)
    if (TextOf(context, ids[i], text) && text[0]) return true;
  return false;
}

void SetCharSetFromNames(PrinterContext* context) {
  static constexpr WORD kStoredNames[] = {kOwnerEdit, kDocumentEdit};
  static constexpr WORD kMergeName[] = {kMergeNameEdit};
  static constexpr WORD kHoldName[] = {kHoldNameEdit};
  static constexpr WORD kSaveName[] = {kSaveNameEdit};
  static constexpr WORD kPrintSaveName[] = {kPrintSaveNameEdit};
  bool named = false;
  switch (PrintMethod(context)) {
    case kMethodStored:
      named = AnyText(context, kStoredNames, std::size(kStoredNames));
      break;
    case kMethodJobMerge:
      named = AnyText(context, kMergeName, 1);
      break;
    case kMethodHold:
      named = AnyText(context, kHoldName, 1);
      break;
    case kMethodSave:
      named = AnyText(context, kSaveName, 1);
      break;
    case kMethodPrintAndSave:
      named = AnyText(context, kPrintSaveName, 1);
      break;
    default:
      break;
  }
  if (named) SetItemToAcpCharset(context, kSetting_rdmCharSet);
}

const DescItem* NodeOf(const ControlRecord* control) {
  return control ? static_cast<const DescItem*>(control->constraintNode) : nullptr;
}

// The alert of the OK control's node; true when one held (the OK then stops).
bool OkAlertFires(PrinterContext* context, const PageRecord* page) {
  const ControlRecord* ok = FindControlById(context, page, IDOK);
  const DescItem* node = NodeOf(ok);
  return node && CheckOptionChange(context, OwnPage(context, page), node) != 0;
}

int PrintTypeOk(PrinterContext* context, const PageRecord* page) {
  if (GetChangeState(context) & kChangePrintTypePassword) {
    if (OkAlertFires(context, page)) return 1;
    if (!ConfirmJobPassword(context, page)) return 1;
    ClearChangeBits(context, kChangePrintTypePassword);
  }
  if (PrintMethod(context) == kMethodJobMerge) {
    WCHAR name[kFieldChars];
    TextOf(context, kMergeNameEdit, name);
    if (UINT failure = CheckJobMergeFileName(context, name)) {
      Warn(context, page, static_cast<WORD>(failure));
      Focus(page, kMergeNameEdit);
      return 1;
    }
  }
  SetCharSetFromNames(context);
  return 0;
}

// Restore Defaults brings back every setting of the dialog, the typed names and IDs among them;
// the button's own handling goes on after.
int PrintTypeDefaults(PrinterContext* context, const PageRecord* page) {
  RestoreDialogDefaults(context, page);
  return 0;
}

// One dialog serves every print type that asks for something, and shows only that type's
// fields: its title names the type ("Merged print"), so a person sees what the fields are for.
// A type without a name keeps the template's title.
int TitleByPrintType(PrinterContext* context, const PageRecord* page) {
  if (!page->window) return 0;
  WCHAR name[kFieldChars] = {};
  LoadOptionName(context, kSetting_rdmPrnMethod,
                 static_cast<UINT>(GetMappedValue(context, kSetting_rdmPrnMethod)), name, kFieldChars, 0);
  if (name[0]) SetWindowTextW(page->window, name);
  return 0;
}

int PrintTypeDialog(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                    uint64_t wParam, uint64_t lParam) {
  if (control) return PrintTypeControl(context, page, control, message, wParam, lParam);
  if (message == WM_INITDIALOG) return TitleByPrintType(context, page);
  if (message != WM_COMMAND) return 0;
  if (LOWORD(wParam) == kDefaultsButton) return PrintTypeDefaults(context, page);
  if (LOWORD(wParam) == IDOK) return PrintTypeOk(context, page);
  if (LOWORD(wParam) == IDCANCEL) ClearChangeBits(context, kChangePrintTypePassword);
  return 0;
}

// ---- Authentication ---------------------------------------------------------------------------

// The authentication password asked again; true when it stands.
bool ConfirmAuthPassword(PrinterContext* context, const PageRecord* page) {
  WCHAR password[kFieldChars];
  if (!IsOn(context, kSetting_rdmPrnFuncAuthenticationMode) ||
      SettingText(context, kSetting_wdmAuthenticationPassword, password).empty())
    return true;
  EmptySetting(context, kSetting_wdmChkAuthenticationPassword);
  INT_PTR answer = OpenSubDialog(context, page->window, kPage_RPD_IDD_DIALOG_ATPASSWORD_INPUT, 0);
  WCHAR again[kFieldChars];
  bool same =
      answer == IDOK && SettingText(context, kSetting_wdmChkAuthenticationPassword, again) == password;
  if (same) return true;
  if (answer == IDOK) Warn(context, page, kMessage_AuthPasswordMismatch);
  EmptyField(context, page, kAuthPasswordEdit);
  Focus(page, kAuthPasswordEdit);
  return false;
}

int AuthenticationOk(PrinterContext* context, const PageRecord* page) {
  if (OkAlertFires(context, page)) return 1;
  if (!ConfirmAuthPassword(context, page)) return 1;
  bool mode = IsOn(context, kSetting_rdmPrnFuncAuthenticationMode);
  WCHAR text[kFieldChars];
  bool user = mode && !SettingText(context, kSetting_wdmAuthenticationUserName, text).empty();
  bool password = mode && !SettingText(context, kSetting_wdmAuthenticationPassword, text).empty();
  OpenJobCredentialSessionIfEnabled(context);
  if (user) {
    WriteJobCredentialItemsGuarded(context, kJobCredentialUserNameMask);
    SetItemToAcpCharset(context, kSetting_rdmAuthUserNameCharSet);
  } else {
    DeleteJobCredentialValue(context, kJobCredentialUserNameType);
    EmptySetting(context, kSetting_wdmAuthenticationUserName);
  }
  if (password) {
    WriteJobCredentialItemsGuarded(context, kJobCredentialPasswordMask);
    SetItemToAcpCharset(context, kSetting_rdmAuthPasswordCharSet);
  } else {
    EmptySetting(context, kSetting_wdmAuthenticationPassword);
    WriteJobCredentialItemsGuarded(context, kJobCredentialPasswordMask);
  }
  CloseJobCredentialSessionIfEnabled(context);
  return 0;
}

int AuthenticationDialog(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                         DWORD message, uint64_t wParam) {
  if (control && message == WM_INITDIALOG) BindUnboundEdit(context, page, control);
  if (!control) return message == WM_COMMAND && LOWORD(wParam) == IDOK ? AuthenticationOk(context, page) : 0;
  WORD id = control->controlId;
  if (id != kAuthUserEdit && id != kAuthPasswordEdit) return 0;
  int textKind = id == kAuthUserEdit ? kTextKindName : kTextKindPassword;
  if (message == WM_CHAR) return IsValidTextChar(static_cast<WCHAR>(wParam), textKind) ? 0 : 1;
  if (message != WM_PASTE) return 0;
  if (id == kAuthPasswordEdit) return 1;
  return ClipboardRefusedOutsideNames(kAuthUserBytes) ? 1 : 0;
}

// ---- The advanced page and the network key ---------------------------------------------------

void RefuseKeyChange(PrinterContext* context, const PageRecord* page) {
  EmptySetting(context, kSetting_wdmAuthenticationNetworkKey);
  if (HWND window = Item(page, kNetworkKeyEdit)) SetWindowTextW(window, u"");
  if (context->currentPageId == page->pageId) Focus(page, kNetworkKeyEdit);
  const PageRecord* current = FindPageRecord(context, static_cast<WORD>(context->currentPageId));
  RefreshPage(context, current ? current : page, 1);
  SetWindowLongPtrW(page->window, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
}

// 1 when the apply is refused and the sheet stays on the page.
int AdvancedApply(PrinterContext* context, const PageRecord* page) {
  if (!(GetChangeState(context) & kChangeNetworkKey)) return 0;
  const DescItem* node = FindControlNode(static_cast<WORD>(page->key), context);
  if (node && CheckOptionChange(context, OwnPage(context, page), node) != 0) {
    const PageRecord* current = FindPageRecord(context, static_cast<WORD>(context->currentPageId));
    RefreshPage(context, current ? current : page, 1);
    SetWindowLongPtrW(page->window, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
    return 1;
  }
  SetWindowLongPtrW(page->window, DWLP_MSGRESULT, PSNRET_NOERROR);
  WCHAR key[kFieldChars];
  if (IsOn(context, kSetting_rdmPrnFuncAuthenticationMode) &&
      IsOn(context, kSetting_rdmPrnFuncAuthenticationSecureMode) &&
      !SettingText(context, kSetting_wdmAuthenticationNetworkKey, key).empty()) {
    EmptySetting(context, kSetting_wdmChkAuthenticationNetworkKey);
    INT_PTR answer = OpenSubDialog(context, page->window, kPage_RPD_IDD_DIALOG_NETWORK_KEY_INPUT, 0);
    WCHAR again[kFieldChars];
    if (answer != IDOK || SettingText(context, kSetting_wdmChkAuthenticationNetworkKey, again) != key) {
      if (answer == IDOK) Warn(context, page, kMessage_NetworkKeyMismatch);
      RefuseKeyChange(context, page);
      return 1;
    }
  }
  ClearChangeBits(context, kChangeNetworkKey);
  return 0;
}

int AdvancedNotify(PrinterContext* context, const PageRecord* page, uint64_t lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header || !page->window) return 0;
  if (header->code != static_cast<UINT>(PSN_APPLY) && header->code != static_cast<UINT>(PSN_RESET)) return 0;
  RemoveVisibleTip(context, page->window);
  if (header->code == static_cast<UINT>(PSN_RESET)) {
    ClearChangeBits(context, kChangeNetworkKey);
    return 0;
  }
  return AdvancedApply(context, page);
}

int AdvancedPage(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                 uint64_t wParam, uint64_t lParam) {
  if (!control) return message == WM_NOTIFY ? AdvancedNotify(context, page, lParam) : 0;
  if (control->controlId == kNetworkKeyEdit) {
    switch (message) {
      case WM_CHAR:
        return IsKeyChar(static_cast<WCHAR>(wParam)) ? 0 : 1;
      case WM_PASTE:
        return 1;
      case WM_SETFOCUS:
        MarkChanged(context, kChangeNetworkKey);
        return 0;
      case WM_COMMAND:
        if (!IsEditNotification(wParam)) return 0;
        RunKindCommand(context, page, control, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
        return 1;
      default:
        return 0;
    }
  }
  if (message != WM_COMMAND || !control->window) return 0;
  // A click that leaves the box as its setting already stands changes nothing here.
  INT_PTR checked = SendMessageW(control->window, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
  if (checked == (GetControlValue(context, control) != 0 ? 1 : 0)) return 0;
  RunKindCommand(context, page, control, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
  return 1;
}

// ---- Small dialogs ----------------------------------------------------------------------------

void WriteDword(PrinterContext* context, WCHAR* valueName, DWORD value) {
  SetPrinterDataW(context->printerHandle, valueName, REG_DWORD, reinterpret_cast<BYTE*>(&value),
                  sizeof value);
}

void WriteOrDelete(PrinterContext* context, WCHAR* valueName, WORD settingId) {
  auto value = static_cast<DWORD>(GetItemValue(context, settingId));
  if (value != 0)
    WriteDword(context, valueName, value);
  else
    DeletePrinterDataW(context->printerHandle, valueName);
}

// The disk-limit edit holds rdmDiskSpace as decimal digits; an empty edit is -1 (not entered).
// The model gives the edit no setting and its kind keeps only texts, so the number is shown and
// stored here.
void ShowDiskLimit(PrinterContext* context, const ControlRecord* control) {
  if (!control->window) return;
  auto limit = static_cast<int32_t>(GetItemValue(context, kSetting_rdmDiskSpace));
  std::string digits = limit < 0 ? std::string() : std::to_string(limit);
  SetWindowTextW(control->window, std::u16string(digits.begin(), digits.end()).c_str());
}

void StoreDiskLimit(PrinterContext* context, const ControlRecord* control) {
  WCHAR text[kFieldChars] = {};
  if (control->window) GetWindowTextW(control->window, text, kFieldChars);
  int64_t limit = -1;
  for (const WCHAR* digit = text; *digit >= u'0' && *digit <= u'9'; ++digit) {
    int64_t value = (limit < 0 ? 0 : limit) * 10 + (*digit - u'0');
    limit = value > INT32_MAX ? INT32_MAX : value;
  }
  SetItemValue(context, kSetting_rdmDiskSpace, static_cast<INT_PTR>(limit));
}

// A limit takes no sign: a sign typed is refused as every numeric edit refuses it, the number
// before it shown again and the person told.
bool HoldsSign(const ControlRecord* control) {
  WCHAR text[kFieldChars] = {};
  if (control->window) GetWindowTextW(control->window, text, kFieldChars);
  for (const WCHAR* at = text; *at; ++at)
    if (*at == u'-' || *at == u'+') return true;
  return false;
}

int DiskLimitEdit(PrinterContext* context, ControlRecord* control, DWORD message, uint64_t wParam) {
  switch (message) {
    case WM_PASTE:
      return 1;
    case WM_INITDIALOG:
      ShowDiskLimit(context, control);
      return 1;
    case WM_COMMAND:
      if (HIWORD(wParam) != kEditChange) return 0;
      if (HoldsSign(control)) {
        // The sign goes as a character the edit does not take: the caret stays after the digits.
        ShowDiskLimit(context, control);
        int end = GetWindowTextLengthW(control->window);
        SendMessageW(control->window, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
        ShowWarning(context, GetParent(control->window), kMessageNoSign);
        return 1;
      }
      StoreDiskLimit(context, control);
      return 1;
    default:
      return 0;
  }
}

int DiskLimitDialog(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                    uint64_t wParam) {
  if (control)
    return control->controlId == kDiskLimitEdit ? DiskLimitEdit(context, control, message, wParam) : 0;
  if (message != WM_COMMAND || LOWORD(wParam) != IDOK) return 0;
  auto limit = static_cast<int32_t>(GetItemValue(context, kSetting_rdmDiskSpace));
  if (limit == -1) {
    Focus(page, kDiskLimitEdit);
    return 1;
  }
  WriteDword(context, kDiskLimitValue, static_cast<DWORD>(limit));
  return 0;
}

// The hidden-function list shows no setting of its own, so its kind leaves it empty. Its rows
// are the model's entries in order, each carrying its option code, by which the row finds the
// setting of the entry's place in the list's block; the block holds as many settings as the list
// may have entries. An entry the model gives no name is a function this printer does not offer,
// and the list leaves it out. Each row's box is its switch; the first row holds the cursor, so
// the list opens on a function, not on nothing.
void FillHiddenFunctionRows(PrinterContext* context, const ControlRecord* control) {
  const DescItem* node = NodeOf(control);
  if (!control->window || control->optionItem || !node) return;
  DescItem list = ImgRead(node);
  if (!ImgIsListType(list.type)) return;
  SendMessageW(control->window, LB_RESETCONTENT, 0, 0);
  int rows = 0;
  int place = 0;
  for (const auto* entry = static_cast<const DescValue*>(list.values); entry && place < kHiddenFunctionRows;
       entry = ImgRead(entry).next, ++place) {
    uint64_t code = ImgRead(entry).optionCode;
    WCHAR name[kFieldChars] = {};
    LoadResourceString(context, static_cast<UINT>(code), name, kFieldChars, 0);
    if (!name[0]) continue;
    LRESULT index = SendMessageW(control->window, LB_ADDSTRING, 0, 0);
    if (index < 0) return;
    SendMessageW(control->window, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(code));
    ++rows;
  }
  if (rows > 0) SendMessageW(control->window, LB_SETCURSEL, 0, 0);
}

int HiddenFunctionOk(PrinterContext* context, const PageRecord* page) {
  WriteOrDelete(context, kZtfSaveValue, kSetting_rdmHidden2Func3);
  WriteOrDelete(context, kRdfSaveValue, kSetting_rdmHidden2Func4);
  if (!IsOn(context, kSetting_rdmHidden2Func5)) return 0;
  if (OpenSubDialog(context, page->window, kPage_RPD_IDD_DIALOG_DISKLIMIT, 0) == IDOK) return 0;
  RefreshPage(context, page, 1);
  return 1;
}

int SmallDialogs(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                 uint64_t wParam) {
  bool dialogOk = !control && message == WM_COMMAND && LOWORD(wParam) == IDOK;
  if (control && message == WM_INITDIALOG) BindUnboundEdit(context, page, control);
  switch (page->pageId) {
    case kPage_RPD_IDD_DIALOG_PASSWORD_INPUT:
      if (!control || control->controlId != kConfirmJobPasswordEdit) return 0;
      if (message == WM_INITDIALOG && control->window)
        SendMessageW(control->window, EM_LIMITTEXT,
                     static_cast<WPARAM>(CredentialMaxChars(context, ConfirmedSetting(context))), 0);
      if (message == WM_CHAR) {
        auto character = static_cast<WCHAR>(wParam);
        return character != kBackspace && !CredentialTakesChar(context, ConfirmedSetting(context), character);
      }
      if (message == WM_PASTE)
        return CredentialEditRefusesPaste(context, ConfirmedSetting(context), control->window) ? 1 : 0;
      if (message == WM_COMMAND && HIWORD(wParam) == kEditChange) KeepJobConfirmation(context, control);
      return 0;
    case kPage_RPD_IDD_DIALOG_ATPASSWORD_INPUT:
      if (control && control->controlId == kAtPasswordEdit && message == WM_CHAR)
        return IsValidTextChar(static_cast<WCHAR>(wParam), kTextKindPassword) ? 0 : 1;
      return 0;
    case kPage_RPD_IDD_DIALOG_NETWORK_KEY_INPUT:
      if (control && control->controlId == kKeyInputEdit && message == WM_CHAR)
        return IsKeyChar(static_cast<WCHAR>(wParam)) ? 0 : 1;
      return 0;
    case kPage_RPD_IDD_DIALOG_USERCODE_INPUT:
      if (!dialogOk) return 0;
      return OpenSubDialog(context, page->window, kPage_RPD_IDD_DIALOG_USERCODE_CONFIRMATION, 0) == IDNO ? 1
                                                                                                         : 0;
    case kPage_RPD_IDD_DIALOG_DISKLIMIT:
      return DiskLimitDialog(context, page, control, message, wParam);
    case kPage_RPD_IDD_DIALOG_HIDDEN_FUNC:
      if (control && control->controlId == kHiddenFunctionList && message == WM_INITDIALOG)
        FillHiddenFunctionRows(context, control);
      return dialogOk ? HiddenFunctionOk(context, page) : 0;
    default:
      return -1;
  }
}

// ---- Commands ---------------------------------------------------------------------------------

HWND CurrentPageWindow(PrinterContext* context) {
  const PageRecord* page = FindPageRecord(context, static_cast<WORD>(context->currentPageId));
  return page ? page->window : nullptr;
}

void RepeatLastJudge(PrinterContext* context) {
  const SheetState* sheet = FindSheetState(context);
  const PageRecord* page = FindPageRecord(context, static_cast<WORD>(context->currentPageId));
  if (!sheet || !page) return;
  const DescItem* node = NodeOf(FindControlById(context, page, sheet->lastCommandId));
  if (node) CheckOptionChange(context, OwnPage(context, page), node);
}
}  // namespace

int PrintTypeCommandHook(PrinterContext* context, WORD command, void* privateData) {
  if (!context) return 0;
  switch (command) {
    case kQueryDeviceOnly:
      QueryBidiDeviceOnly(context, CurrentPageWindow(context));
      ReadJobCredentialCycle(context, kJobCredentialSettingsMask);
      return 1;
    case kRepeatLastJudge:
      RepeatLastJudge(context);
      return 1;
    case kClampVertical:
    case kClampHorizontal:
    case kClampCut:
    case kCopiesToCycle:
      return PrintTypeModuleCommand(context, command, privateData);
    default:
      return 0;
  }
}

namespace {
// The network key is kept only by the printer's job-credential plug-in (the sheet's OK hands it
// over and keeps nothing itself); asked once per context, as loading the plug-in is not free.
bool NetworkKeyHasKeeper(PrinterContext* context) {
  FeatureState* features = GetFeatureState(context);
  if (!features) return CanOpenJobCredentialSession(context) != 0;
  if (features->networkKeyKeeper == 0)
    features->networkKeyKeeper = CanOpenJobCredentialSession(context) ? 1 : 2;
  return features->networkKeyKeeper == 1;
}
}  // namespace

int PrintTypeEventHook(PrinterContext* context, DWORD event, void* params, void* privateData) {
  if (event == kModuleEventControlDisabledState && params) {
    auto* record = static_cast<ControlStateEventParams*>(params);
    ControlRecord* control = record->control;
    // Without a plug-in a typed key would be dropped at OK: the edit rests, its mark saying why.
    if (control && control->controlId == kNetworkKeyEdit && !NetworkKeyHasKeeper(context)) {
      control->state = static_cast<WORD>((control->state & ~kControlDisabledMask) | kControlDisabled);
      record->handled = 1;
      return 1;
    }
    // A field without a node of its own keeps the state it was last given, and a field another
    // print type hid was greyed with it: shown for the type chosen now, it is open for typing,
    // or a person reopening the dialog for another type could not type the user ID.
    const PageRecord* page = record->page;
    if (control && page && !control->constraintNode && IsPrintTypeControl(page->pageId, control->controlId) &&
        !IsOffTheChosenPrintType(context, page->pageId, control->controlId)) {
      control->state = static_cast<WORD>(control->state & ~kControlDisabledMask);
      record->handled = 1;
      return 1;
    }
  }
  return PrintTypeModuleEvent(context, event, params, privateData);
}

int PrintTypeControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                         DWORD message, uint64_t wParam, uint64_t lParam, void*) {
  return PrintTypePageHook(context, page, control, message, wParam, lParam);
}

int PrintTypePageHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                      uint64_t wParam, uint64_t lParam) {
  if (!context) return 0;
  if (message == kMessageValueRefused) return OnChangeUndone(context, page, wParam);
  if (!page) return 0;
  if (message == WM_COMMAND && control && LOWORD(wParam) != control->controlId) return 0;
  switch (page->pageId) {
    case kPage_RPD_IDD_DIALOG_PRINTTYPE:
      return PrintTypeDialog(context, page, control, message, wParam, lParam);
    case kPage_RPD_IDD_DIALOG_AUTHENTICATION:
      return AuthenticationDialog(context, page, control, message, wParam);
    case kPage_RPD_IDD_ADVANCED:
      return AdvancedPage(context, page, control, message, wParam, lParam);
    default:
      break;
  }
  int answer = SmallDialogs(context, page, control, message, wParam);
  if (answer >= 0) return answer;
  return DevicePageHook(context, page, control, message, wParam, lParam);
}

void ResolveJobMergeFolder(PrinterContext* context, WCHAR* folder, int capacity) {
  if (!folder || capacity <= 0) return;
  folder[0] = 0;
  WCHAR setting[kFolderChars];
  ReadMergeSetting(context, kMergePathKey, kMergePathDefault, setting, kFolderChars);
  WCHAR windows[kFolderChars];
  windows[0] = 0;
  GetWindowsDirectoryW(windows, kFolderChars);
  if (StartsWith(setting, kOsDrivePrefix)) {
    lstrcpynW(folder, windows, capacity < 3 ? capacity : 3);
    Append(folder, capacity, setting + std::char_traits<WCHAR>::length(kOsDrivePrefix));
    return;
  }
  if (StartsWith(setting, kOsPrefix)) {
    lstrcpynW(folder, windows, capacity);
    Append(folder, capacity, setting + std::char_traits<WCHAR>::length(kOsPrefix));
    return;
  }
  lstrcpynW(folder, setting, capacity);
}

UINT CheckJobMergeFileName(PrinterContext* context, const WCHAR* name) {
  if (!context || !name || !name[0]) return 0;
  if (HoldsRefusedChar(name)) return UINT{kMessage_JobMergeNameIllegal};
  WCHAR path[kPathChars];
  ResolveJobMergeFolder(context, path, kPathChars);
  WCHAR extension[kFolderChars];
  ReadMergeSetting(context, kMergeExtKey, kMergeExtDefault, extension, kFolderChars);
  Append(path, kPathChars, u"\\");
  Append(path, kPathChars, name);
  Append(path, kPathChars, u".");
  Append(path, kPathChars, extension);
  return FileExists(path) ? UINT{kMessage_JobMergeFileExists} : 0u;
}
