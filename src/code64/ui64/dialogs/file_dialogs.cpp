#include "ui64/dialogs/file_dialogs.h"

#include "foundation/bitmap_file.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/registry_values.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "settings/services/decorated_strings.h"
#include "tables/setting_ids.h"
#include "ui64/change/control_values.h"
#include "ui64/change/messages.h"
#include "ui64/dialogs/class_procs.h"
#include "ui64/dialogs/context_help.h"
#include "ui64/dialogs/dialog_state.h"
#include "ui64/module_calls/settings_file_calls.h"
#include "ui64/printer/registry_writes.h"
#include "ui64/session/page_lookups.h"
#include "winsub/files.h"
#include "winsub/registry.h"
#include "winsub/shlobj.h"
#include "winsub/sysinfo.h"
#include "winsub/wtext.h"

namespace {
// The kinds of file page, by their page flag.
enum : WORD {
  kOpenSettingsPage = 0x0100,
  kSettingsFilePage = 0x0200,
  kBitmapPage = 0x0400,
  kOverlaySavePage = 0x0800,
  kOverlayReferPage = 0x1000,
  kExportPage = 0x2000,
  kProfilePage = 0x4000,
  kSpoolFolderPage = 0x8000,
};
// The overlay dialog's own page shows overlay files too.
constexpr WORD kOverlayDialogPage = 1037;
// The templates' network button: 1037 on the page that opens several files, 1037n on the others.
constexpr int kNetworkButton = 1037;
constexpr int kNetworkButtonOfPage = 10370;
constexpr int kSpoolRestoreDefaultsButton = kControl_RPD_IDC_CREATE_MIDFILES_BUTTON_DEFAULT;

// The strings of the file dialogs and their refusals.
enum : WORD {
  kSettingsFilterText = 376,
  kBitmapFilterText = 377,
  kOverlayFilterText = 433,
  kOpenSettingsTitle = 5002,
  kSettingsFileTitle = 5003,
  kBitmapTitle = 5004,
  kOverlaySaveTitle = 5008,
  kOverlayReferTitle = 5009,
  kExportTitle = 5010,
  kFileMissingOnLoad = 10023,
  kFileNameRefused = 10024,
  kAskReplaceExtension = 10025,
  kAskReplaceFile = 10026,
  kFileMissingOnDelete = 10027,
  kAskDeleteFile = 10028,
  kFileNotBitmap = 10043,
  kTooManyPresets = 10049,
  kAskOverlayExtension = 10060,
  kSettingsFileReadOnly = 374,
  kSettingsFileInUse = 375,
  // Why Save or the spool folder's Default rests.
  kTextNoFileNamed = 13965,
  kTextDefaultFolderShown = 13966,
};

// The edits the bitmap, overlay and colour-profile pages put the chosen file into.
enum : WORD {
  kStampImageFileEdit = kControl_RPD_IDC_STAMP_IMAGE_EDIT_FILE,
  kOverlayFileEdit = kControl_RPD_IDC_OVERLAY_EDIT_FILE,
  kProfileFileEdit = kControl_RPD_IDC_CMM_EDIT_FILE
};

constexpr DWORD kHookFlags = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
constexpr DWORD kMultiSelectFlags = kHookFlags | OFN_ALLOWMULTISELECT | OFN_NOLONGNAMES;
constexpr DWORD kPathMustExistFlags = kHookFlags | OFN_PATHMUSTEXIST;

// Settings-file masks of the dialogs' loads and saves.
constexpr DWORD kPresetMask = 0x4;
constexpr DWORD kTrialLoadMask = 0x20004;
// More presets than this cannot be opened at once.
constexpr int kMostPresets = 16;
// Spool-folder values are read into this many bytes.
constexpr DWORD kSpoolValueBytes = 2050;
constexpr WCHAR kSpoolValueName[] = u"SpoolDirectory";
constexpr WCHAR kTempFolder[] = u"\\temp";
// The list the entries of IsSettingsFileInUse are read into.
constexpr int kListEntryChars = 1025;

struct FilePageRow {
  WORD flag;
  const WCHAR* pattern;
  WORD filterId;  // 0: no filter list
  WORD titleId;   // 0: no title
  BYTE saveDialog;
  const WCHAR* folderKey;  // null: the folder is not remembered
  WORD textControl;        // the control that shows the chosen path, or 0
  WORD textSetting;        // the text item that keeps it, or 0
};

// The first row whose flag the page has is the page's. The colour-profile kind is the bitmap
// page with 0x4000 added: its row stands first and differs only in where the file goes, so a
// chosen profile never lands in the stamp's file.
const FilePageRow kFilePages[] = {
    {kProfilePage, u"*.qcm", kBitmapFilterText, kBitmapTitle, 0, u"RefFilePath", kProfileFileEdit, 0},
    {kOpenSettingsPage, u"*.rst", kSettingsFilterText, kOpenSettingsTitle, 0, u"OpenFilePath", 0, 0},
    {kSettingsFilePage, u"*.rst", kSettingsFilterText, kSettingsFileTitle, 1, u"SaveFilePath", 0, 0},
    {kBitmapPage, u"*.bmp", kBitmapFilterText, kBitmapTitle, 0, u"RefFilePath", kStampImageFileEdit, 0},
    {kOverlaySavePage, u"*.rpo", kOverlayFilterText, kOverlaySaveTitle, 0, nullptr, 0, kSetting_wdmOvlPath},
    {kOverlayReferPage, u"*.rpo", kOverlayFilterText, kOverlayReferTitle, 0, u"RporefPath", kOverlayFileEdit,
     0},
    {kExportPage, u"*.rst", kSettingsFilterText, kExportTitle, 1, u"RstSavePath", 0, 0},
    {kSpoolFolderPage, u"*.rst", 0, 0, 0, nullptr, 0, 0},
};

const FilePageRow* FindFilePageRow(const PageRecord* page) {
  if (!page) return nullptr;
  for (const FilePageRow& row : kFilePages)
    if (page->flags & row.flag) return &row;
  return nullptr;
}

WORD PageKind(const PageRecord* page) {
  const FilePageRow* row = FindFilePageRow(page);
  return row ? row->flag : 0;
}

bool HasWildcard(const WCHAR* name) {
  for (; *name; ++name)
    if (*name == u'*' || *name == u'?') return true;
  return false;
}

// Searching backwards from the end, a backslash or the first character comes before any ".".
bool LacksExtension(const WCHAR* name) {
  int length = lstrlenW(name);
  for (int i = length - 1; i > 0; --i) {
    if (name[i] == u'\\') return true;
    if (name[i] == u'.') return false;
  }
  return true;
}

// The pattern without its "*" (".rst") is appended when the name has no extension and fits.
void AppendPatternExtension(const PageRecord* page, WCHAR* name, int capacity) {
  if (!LacksExtension(name)) return;
  const WCHAR* extension = GetFileDialogPattern(page) + 1;
  if (lstrlenW(name) + lstrlenW(extension) >= capacity) return;
  lstrcatW(name, extension);
}

// The path cut at its last backslash; a backslash at position 2, as in "C:\", is kept.
void CutAtLastBackslash(WCHAR* path) {
  int last = -1;
  for (int i = 0; path[i]; ++i)
    if (path[i] == u'\\') last = i;
  if (last < 0) return;
  path[last == 2 ? 3 : last] = 0;
}

void CopyText(WCHAR* target, const WCHAR* source, int capacity) { lstrcpynW(target, source, capacity); }

void AppendText(WCHAR* target, const WCHAR* source, int capacity) {
  int used = lstrlenW(target);
  if (used < capacity - 1) lstrcpynW(target + used, source, capacity - used);
}

// The Windows directory and "\temp", or the Windows directory when that folder is missing.
void DefaultSpoolFolder(WCHAR* out, int capacity, bool mustExist) {
  GetWindowsDirectoryW(out, static_cast<UINT>(capacity));
  int windowsLength = lstrlenW(out);
  AppendText(out, kTempFolder, capacity);
  if (mustExist && GetFileAttributesW(out) == INVALID_FILE_ATTRIBUTES) out[windowsLength] = 0;
}

void DocumentsOrSystemFolder(WCHAR* out) {
  out[0] = 0;
  if (IsVistaOrLater()) {
    WCHAR documents[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents) == S_OK) {
      CopyText(out, documents, kFileDialogChars);
      return;
    }
  }
  GetSystemDirectoryW(out, kFileDialogChars);
}

// ---- The spool folder ----------------------------------------------------------------------------

int WriteSpoolRegistryValue(const WCHAR* folder) {
  DWORD bytes = static_cast<DWORD>(static_cast<size_t>(lstrlenW(folder) + 1) * sizeof(WCHAR));
  return WriteDriverRegistryValue(kSpoolValueName, folder, bytes);
}

int WriteSpoolPrinterData(PrinterContext* context, const WCHAR* folder) {
  DWORD bytes = static_cast<DWORD>(static_cast<size_t>(lstrlenW(folder) + 1) * sizeof(WCHAR));
  return WritePrinterDataTyped(context->printerHandle, folder, bytes, REG_SZ, kSpoolValueName);
}

// The stored spool folder (the driver's key first, then printer data, then the default), or
// the Windows directory when that folder does not exist.
void PrepareSpoolFolder(PrinterContext* context, OPENFILENAMEW* dialog) {
  WCHAR* folder = const_cast<WCHAR*>(dialog->lpstrInitialDir);
  WCHAR value[kSpoolValueBytes / sizeof(WCHAR)] = {};
  SetItemValue(context, kSetting_wdmSpoolDirectoryAll, 0);
  if (!ReadDriverRegistryValue(kSpoolValueName, value, sizeof value)) {
    value[0] = 0;
    WriteSpoolRegistryValue(value);
  }
  if (value[0]) {
    SetItemValue(context, kSetting_wdmSpoolDirectoryAll, 1);
  } else if (!ReadPrinterData(context->printerHandle, value, sizeof value, kSpoolValueName)) {
    value[0] = 0;
    WriteSpoolPrinterData(context, value);
  }
  if (value[0])
    CopyText(folder, value, kFileDialogChars);
  else
    DefaultSpoolFolder(folder, kFileDialogChars, false);
  if (GetFileAttributesW(folder) == INVALID_FILE_ATTRIBUTES) GetWindowsDirectoryW(folder, kFileDialogChars);
  dialog->lpstrFile[0] = 0;
  dialog->lpstrDefExt = nullptr;
  dialog->nFilterIndex = 0;
}

// ---- The initial file and folder -----------------------------------------------------------------

// The stored text of the page's kind (a control's text or the overlay item), or an empty text.
void StoredFileText(PrinterContext* context, const FilePageRow* row, WCHAR* out) {
  out[0] = 0;
  if (row->textControl) GetControlText(context, row->textControl, out);
  if (row->textSetting) GetItemTextById(context, row->textSetting, out, kFileDialogChars);
}

void PrepareInitialFolder(PrinterContext* context, const PageRecord* page, const FilePageRow* row,
                          OPENFILENAMEW* dialog) {
  WCHAR* folder = const_cast<WCHAR*>(dialog->lpstrInitialDir);
  const WCHAR* file = dialog->lpstrFile;
  bool stored = lstrcmpiW(file, GetFileDialogPattern(page)) != 0;
  if (!stored) {
    if (!LastFileFolder(context, page, folder)) DocumentsOrSystemFolder(folder);
    return;
  }
  // The overlay item's path is taken as it stands; a control's text only when it opens.
  if (row->textSetting || CanOpenFile(file)) {
    CopyText(folder, file, kFileDialogChars);
    CutAtLastBackslash(folder);
    return;
  }
  DocumentsOrSystemFolder(folder);
}

// ---- The hook's state ----------------------------------------------------------------------------

PrinterContext* HookContext(HWND dialog) {
  return reinterpret_cast<PrinterContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

const PageRecord* HookPage(PrinterContext* context) {
  return FindPageRecord(context, static_cast<WORD>(context->currentPageId));
}

DWORD* ButtonCode(PrinterContext* context) {
  DialogState* dialogs = GetDialogState(context);
  static DWORD none = 0;
  return dialogs ? &dialogs->fileButtonCode : &none;
}

void SetAccepted(PrinterContext* context, DWORD accepted) {
  context->workArea->dialogAcceptedFlag = accepted;
}

// The directory list's folder: item 0 and the items up to the selected one, each of those
// followed by a backslash. Item 0 is a root and ends in one already.
void ListFolder(HWND dialog, WCHAR* out, int capacity) {
  out[0] = 0;
  HWND list = GetDlgItem(dialog, kFileFolderList);
  if (!list) return;
  LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  WCHAR item[kFileDialogChars];
  for (LRESULT i = 0; i <= selected || i == 0; ++i) {
    if (SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) >= kFileDialogChars) return;
    item[0] = 0;
    if (SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item)) < 0) return;
    AppendText(out, item, capacity);
    int length = lstrlenW(out);
    if (length > 0 && out[length - 1] != u'\\') AppendText(out, u"\\", capacity);
  }
}

bool IsAbsoluteName(const WCHAR* name) { return name[0] == u'\\' || (name[0] && name[1] == u':'); }

// The name itself when absolute, else the list's folder followed by it.
void FullPath(HWND dialog, const WCHAR* name, WCHAR* out) {
  if (IsAbsoluteName(name)) {
    CopyText(out, name, kFileDialogChars);
    return;
  }
  ListFolder(dialog, out, kFileDialogChars);
  AppendText(out, name, kFileDialogChars);
}

UINT_PTR Warn(PrinterContext* context, HWND dialog, WORD messageId) {
  ShowWarning(context, dialog, messageId);
  return 1;
}

bool AskedOk(PrinterContext* context, HWND dialog, WORD messageId) {
  return AskWarningOkCancel(context, dialog, messageId) == IDOK;
}

void SendCommand(HWND dialog, WORD id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

void ReadEdit(HWND dialog, WCHAR* text) { GetDlgItemTextW(dialog, kFileNameEdit, text, kFileDialogChars); }

// After an OK to 10025 or 10060: the edit's text with its extension replaced by the
// pattern's (or the pattern's appended), shown in the edit; the path the checks go on with.
void ReplaceExtension(HWND dialog, const PageRecord* page, WCHAR* path) {
  WCHAR text[kFileDialogChars];
  ReadEdit(dialog, text);
  int dot = -1;
  for (int i = 1; text[i]; ++i)
    if (text[i] == u'.') dot = i;
  const WCHAR* extension = GetFileDialogPattern(page) + 1;
  if (dot > 0) text[dot] = 0;
  AppendText(text, extension, kFileDialogChars);
  SetDlgItemTextW(dialog, kFileNameEdit, text);
  FullPath(dialog, text, path);
}

// The last four characters of the path (the whole path when shorter).
const WCHAR* LastFour(const WCHAR* path) {
  int length = lstrlenW(path);
  return path + (length > 4 ? length - 4 : 0);
}

bool HasOwnExtension(const PageRecord* page, const WCHAR* path) {
  return lstrlenW(path) >= 4 && HasPatternExtension(page, LastFour(path));
}

// A trial load under an undo snapshot: the file's settings-file status (0 when it loads).
DWORD TrialLoad(PrinterContext* context, const WCHAR* path, DWORD mask, bool saveBack) {
  PushDevmodeSnapshot(context);
  SetSettingsFileStatus(context, 0);
  int loaded = LoadSettingsFile(context->printerHandle, path, mask, context);
  if (saveBack && loaded) SaveSettingsFile(context->printerHandle, path, mask, context);
  PopDevmodeSnapshot(context, 1);
  return GetSettingsFileStatus(context);
}

// ---- IDOK by page kind ---------------------------------------------------------------------------

struct OkCall {
  PrinterContext* context;
  HWND dialog;
  const PageRecord* page;
  WCHAR* text;  // the edit's text (the work area's text buffer)
};

// The list's folder as the spool folder's edit shows it: without the backslash that ends it,
// but a drive's root keeps its own.
void ShownSpoolFolder(HWND dialog, WCHAR* out) {
  ListFolder(dialog, out, kFileDialogChars);
  int length = lstrlenW(out);
  if (length > 3 && out[length - 1] == u'\\') out[length - 1] = 0;
}

UINT_PTR OkSpoolFolder(const OkCall& call) {
  if (lstrcmpW(call.text, u"*.*") == 0) call.text[0] = 0;
  // The edit shows the folder the list has open: that folder is the one chosen. Another
  // folder typed there is opened by the dialog first.
  WCHAR shown[kFileDialogChars];
  ShownSpoolFolder(call.dialog, shown);
  if (call.text[0] && lstrcmpiW(call.text, shown) == 0) call.text[0] = 0;
  if (call.text[0]) return 0;
  WCHAR folder[kFileDialogChars], fallback[kFileDialogChars];
  ListFolder(call.dialog, folder, kFileDialogChars);
  HWND list = GetDlgItem(call.dialog, kFileFolderList);
  int length = lstrlenW(folder);
  if (list && SendMessageW(list, LB_GETCURSEL, 0, 0) > 0 && length > 0) folder[length - 1] = 0;
  DefaultSpoolFolder(fallback, kFileDialogChars, false);
  const WCHAR* stored = lstrcmpiW(folder, fallback) == 0 ? u"" : folder;
  if (GetItemValue(call.context, kSetting_wdmSpoolDirectoryAll) == 1)
    WriteSpoolRegistryValue(stored);
  else
    WriteSpoolPrinterData(call.context, stored);
  SendCommand(call.dialog, IDCANCEL);
  return 1;
}

// Several names at once: each is test-loaded with the preset mask under a snapshot.
UINT_PTR OkSeveralSettingsFiles(const OkCall& call) {
  int count = GetPresetCount(call.context);
  for (const WCHAR* c = call.text; *c; ++c)
    if (*c == u' ') ++count;
  if (count >= kMostPresets) return Warn(call.context, call.dialog, kTooManyPresets);
  WCHAR names[kFileDialogChars], edit[kFileDialogChars] = {};
  CopyText(names, call.text, kFileDialogChars);
  for (WCHAR* name = names; *name;) {
    WCHAR* end = name;
    while (*end && *end != u' ') ++end;
    bool last = *end == 0;
    *end = 0;
    if (HasWildcard(name)) return 0;
    WCHAR one[kFileDialogChars], path[kFileDialogChars];
    CopyText(one, name, kFileDialogChars);
    AppendPatternExtension(call.page, one, kFileDialogChars);
    if (edit[0]) AppendText(edit, u" ", kFileDialogChars);
    AppendText(edit, one, kFileDialogChars);
    FullPath(call.dialog, one, path);
    if (TrialLoad(call.context, path, kPresetMask, false)) return 1;
    if (last) break;
    name = end + 1;
  }
  SetDlgItemTextW(call.dialog, kFileNameEdit, edit);
  SetAccepted(call.context, 1);
  return 0;
}

UINT_PTR OkBitmap(const OkCall& call) {
  WCHAR path[kFileDialogChars];
  FullPath(call.dialog, call.text, path);
  HFILE file = HFILE_ERROR;
  if (!OpenBmpFile(path, &file)) return Warn(call.context, call.dialog, kFileNotBitmap);
  _lclose(file);
  SetAccepted(call.context, 1);
  return 0;
}

UINT_PTR OkOverlaySave(const OkCall& call) {
  if (!call.text[0]) return Warn(call.context, call.dialog, kFileNameRefused);
  WCHAR path[kFileDialogChars];
  FullPath(call.dialog, call.text, path);
  if (!HasOwnExtension(call.page, path)) {
    if (!AskedOk(call.context, call.dialog, kAskOverlayExtension)) return 1;
    ReplaceExtension(call.dialog, call.page, path);
  }
  if (CanOpenFile(path) && !AskedOk(call.context, call.dialog, kAskReplaceFile)) return 1;
  SetAccepted(call.context, 1);
  return 0;
}

UINT_PTR OkOverlayRefer(const OkCall& call) {
  WCHAR path[kFileDialogChars];
  FullPath(call.dialog, call.text, path);
  if (!CanOpenFile(path)) return Warn(call.context, call.dialog, kFileNotBitmap);
  if (!HasOwnExtension(call.page, path)) return Warn(call.context, call.dialog, kFileNameRefused);
  SetAccepted(call.context, 1);
  return 0;
}

UINT_PTR OkExport(const OkCall& call) {
  WCHAR path[kFileDialogChars];
  if (call.text[0] == u'\\') {
    ListFolder(call.dialog, path, kFileDialogChars);
    // Item 0 alone: the root's own backslash starts the name.
    HWND list = GetDlgItem(call.dialog, kFileFolderList);
    WCHAR root[kFileDialogChars] = {};
    if (list) SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(root));
    CopyText(path, root, kFileDialogChars);
    int length = lstrlenW(path);
    if (length > 0 && path[length - 1] == u'\\') path[length - 1] = 0;
    AppendText(path, call.text, kFileDialogChars);
  } else {
    FullPath(call.dialog, call.text, path);
  }
  AppendPatternExtension(call.page, path, kFileDialogChars);
  if (lstrlenW(path) > kLongestFilePath) return Warn(call.context, call.dialog, kFileNameRefused);
  if (CanOpenFile(path)) {
    if (!AskedOk(call.context, call.dialog, kAskReplaceFile)) return 1;
  } else if (!HasOwnExtension(call.page, path)) {
    if (!AskedOk(call.context, call.dialog, kAskReplaceExtension)) return 1;
    ReplaceExtension(call.dialog, call.page, path);
  }
  *ButtonCode(call.context) = kFileButtonSave;
  // An export the user confirmed is an accepted dialog, as every other page's OK is.
  SetAccepted(call.context, 1);
  return 0;
}

UINT_PTR OkSettingsFile(const OkCall& call) {
  WORD kind = PageKind(call.page);
  DWORD* code = ButtonCode(call.context);
  if (kind == kSettingsFilePage && *code == 0) {
    *code = kFileButtonSave;
    SendCommand(call.dialog, kFileButtonSave);
    return 1;
  }
  if (*code != kFileButtonSave) {
    WCHAR path[kFileDialogChars];
    FullPath(call.dialog, call.text, path);
    bool saveBack = kind == kOpenSettingsPage &&
                    lstrcmpiW(PrinterNameWithServer(call.context), DriverName(call.context)) != 0;
    if (TrialLoad(call.context, path, kTrialLoadMask, saveBack)) return 1;
  }
  SetAccepted(call.context, 1);
  return 0;
}

struct OkRow {
  WORD kind;
  UINT_PTR (*check)(const OkCall& call);
};

const OkRow kOkRows[] = {
    {kOpenSettingsPage, OkSettingsFile}, {kSettingsFilePage, OkSettingsFile}, {kBitmapPage, OkBitmap},
    {kOverlaySavePage, OkOverlaySave},   {kOverlayReferPage, OkOverlayRefer}, {kExportPage, OkExport},
};

UINT_PTR OnOk(PrinterContext* context, HWND dialog) {
  ClearPendingAlert(context, WM_COMMAND, IDOK, 0, 1);
  OkCall call = {context, dialog, HookPage(context), context->workArea->scratchText};
  ReadEdit(dialog, call.text);
  WORD kind = PageKind(call.page);
  if (kind == kSpoolFolderPage) return OkSpoolFolder(call);
  bool several = kind == kOpenSettingsPage && call.page->pageId == kPage_RPD_FILEOPEN;
  for (const WCHAR* c = call.text; several && *c; ++c)
    if (*c == u' ') return OkSeveralSettingsFiles(call);
  if (HasWildcard(call.text)) return 0;
  if (call.text[0]) {
    AppendPatternExtension(call.page, call.text, kFileDialogChars);
    SetDlgItemTextW(dialog, kFileNameEdit, call.text);
  }
  for (const OkRow& row : kOkRows)
    if (row.kind == kind) return row.check(call);
  return 0;
}

// ---- The templates' save, load and delete buttons ------------------------------------------------

// The text names a file unless its last "." or "\" is at position 0, is a "\", or follows one.
bool NamesFile(const WCHAR* text) {
  if (!text[0]) return false;
  int last = -1;
  for (int i = 0; text[i]; ++i)
    if (text[i] == u'.' || text[i] == u'\\') last = i;
  if (last < 0) return true;
  return last != 0 && text[last] != u'\\' && text[last - 1] != u'\\';
}

// True while the handler goes on; false when it stopped.
bool ConfirmExtension(PrinterContext* context, HWND dialog, const PageRecord* page, WCHAR* path) {
  if (HasOwnExtension(page, path)) return true;
  if (!AskedOk(context, dialog, kAskReplaceExtension)) return false;
  ReplaceExtension(dialog, page, path);
  return true;
}

UINT_PTR OnFileButton(PrinterContext* context, HWND dialog, WORD button) {
  const PageRecord* page = HookPage(context);
  WCHAR text[kFileDialogChars], path[kFileDialogChars];
  ReadEdit(dialog, text);
  if (HasWildcard(text)) {
    SendCommand(dialog, IDOK);
    return 0;
  }
  if (!NamesFile(text))
    return button == kFileButtonSave ? Warn(context, dialog, kFileNameRefused) : UINT_PTR{1};
  FullPath(dialog, text, path);
  AppendPatternExtension(page, path, kFileDialogChars);
  if (lstrlenW(path) > kLongestFilePath) return Warn(context, dialog, kFileNameRefused);
  bool overlayPage = PageKind(page) == kOverlaySavePage;
  if (!CanOpenFile(path)) {
    if (button == kFileButtonLoad) return Warn(context, dialog, kFileMissingOnLoad);
    if (button == kFileButtonDelete) return Warn(context, dialog, kFileMissingOnDelete);
    if (!ConfirmExtension(context, dialog, page, path)) return 1;
  } else {
    if (!ConfirmExtension(context, dialog, page, path)) return 1;
    if (!overlayPage) {
      if (!IsSettingsFileWritable(context, path)) return Warn(context, dialog, kSettingsFileReadOnly);
      if (button == kFileButtonSave && CanOpenFile(path) && !AskedOk(context, dialog, kAskReplaceFile))
        return 1;
      if (button == kFileButtonDelete && IsSettingsFileInUse(context, path))
        return Warn(context, dialog, kSettingsFileInUse);
    }
  }
  if (button == kFileButtonDelete) {
    if (!AskedOk(context, dialog, kAskDeleteFile)) return 1;
    if (overlayPage) {
      DeleteFileW(path);
      SetDlgItemTextW(dialog, kFileNameEdit, GetFileDialogPattern(page));
      SendCommand(dialog, IDOK);
      return 1;
    }
  }
  *ButtonCode(context) = button;
  SendCommand(dialog, IDOK);
  return 1;
}

// The save, load and delete buttons act on the file the edit names: while it names none (it is
// empty or holds the pattern) they are disabled, so that a press never does nothing. On the
// settings file dialog OK is its one save button (its OK saves, as its Save would): it rests with
// them, with a mark beside it saying why.
void EnableFileButtons(HWND dialog) {
  WCHAR text[kFileDialogChars];
  ReadEdit(dialog, text);
  BOOL names = NamesFile(text) && !HasWildcard(text);
  for (WORD id : {kFileButtonSave, kFileButtonLoad, kFileButtonDelete})
    if (HWND button = GetDlgItem(dialog, id)) EnableWindow(button, names);
  PrinterContext* context = HookContext(dialog);
  DialogState* dialogs = context ? GetDialogState(context) : nullptr;
  if (!dialogs || PageKind(HookPage(context)) != kSettingsFilePage) return;
  if (HWND ok = GetDlgItem(dialog, IDOK)) EnableWindow(ok, names);
  dialogs->saveMark.controlId = IDOK;
  dialogs->saveMark.infoTextId = kTextNoFileNamed;
  if (dialogs->showReasonMark) dialogs->showReasonMark(context, dialog, &dialogs->saveMark, !names);
}

// The templates' network button would browse network places, which there are none to browse:
// a network path is typed as the name. The spool folder's restore-defaults button would do what
// its Default button does. Neither is shown.
void HideUnofferedButtons(HWND dialog, WORD kind) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    int id = GetDlgCtrlID(child);
    if (id == kNetworkButton || (id >= kNetworkButtonOfPage && id < kNetworkButtonOfPage + 10) ||
        (kind == kSpoolFolderPage && id == kSpoolRestoreDefaultsButton))
      ShowWindow(child, SW_HIDE);
  }
}

// The spool folder's default button brings the list to the default folder: while the list
// shows that folder already it is disabled. The list changes after the hook has seen a
// command, so the hook posts itself a look at the list after each one.
constexpr UINT kLookAtFolderMessage = WM_APP + 0x4B1;

// The spool folder's edit, under its "Folders:" label, names the folder the list has open.
void ShowSpoolFolder(HWND dialog) {
  WCHAR shown[kFileDialogChars];
  ShownSpoolFolder(dialog, shown);
  SetDlgItemTextW(dialog, kFileNameEdit, shown);
}

void EnableSpoolDefault(HWND dialog) {
  HWND button = GetDlgItem(dialog, kSpoolDefaultButton);
  if (!button) return;
  WCHAR folder[kFileDialogChars], shown[kFileDialogChars];
  DefaultSpoolFolder(folder, kFileDialogChars, true);
  AppendText(folder, u"\\", kFileDialogChars);
  ListFolder(dialog, shown, kFileDialogChars);
  bool elsewhere = lstrcmpiW(folder, shown) != 0;
  EnableWindow(button, elsewhere);
  PrinterContext* context = HookContext(dialog);
  if (DialogState* dialogs = context ? GetDialogState(context) : nullptr) {
    dialogs->defaultMark.controlId = kSpoolDefaultButton;
    dialogs->defaultMark.infoTextId = kTextDefaultFolderShown;
    if (dialogs->showReasonMark) dialogs->showReasonMark(context, dialog, &dialogs->defaultMark, !elsewhere);
  }
}

// The commands after which the list may have another folder open: the list's own, OK with a
// folder typed, and the default button. Typing in the edit is none of them.
bool OpensAnotherFolder(WORD command) {
  return command == kFileFolderList || command == IDOK || command == kSpoolDefaultButton;
}

// ---- The hook's commands -------------------------------------------------------------------------

UINT_PTR OnCancel(PrinterContext* context, HWND, WORD, WORD) {
  ClearPendingAlert(context, WM_COMMAND, IDCANCEL, 0, 1);
  SetAccepted(context, 0);
  return 0;
}

UINT_PTR OnFileType(PrinterContext* context, HWND dialog, WORD, WORD notification) {
  if (notification != CBN_SELCHANGE) return 0;
  SetDlgItemTextW(dialog, kFileNameEdit, GetFileDialogPattern(HookPage(context)));
  SendCommand(dialog, IDOK);
  return 1;
}

UINT_PTR OnSpoolDefault(PrinterContext* context, HWND dialog, WORD, WORD) {
  WCHAR folder[kFileDialogChars];
  DefaultSpoolFolder(folder, kFileDialogChars, true);
  SetDlgItemTextW(dialog, kFileNameEdit, folder);
  SetAccepted(context, 0);
  SendCommand(dialog, IDOK);
  return 1;
}

UINT_PTR OnSpoolAllBox(PrinterContext* context, HWND dialog, WORD, WORD) {
  SetItemValue(context, kSetting_wdmSpoolDirectoryAll,
               IsDlgButtonChecked(dialog, kSpoolAllPrintersBox) == BST_CHECKED ? 1 : 0);
  return 0;
}

UINT_PTR OnOkCommand(PrinterContext* context, HWND dialog, WORD, WORD) { return OnOk(context, dialog); }

UINT_PTR OnNameEdit(PrinterContext*, HWND dialog, WORD, WORD notification) {
  if (notification == EN_CHANGE) EnableFileButtons(dialog);
  return 0;
}

UINT_PTR OnFileButtonCommand(PrinterContext* context, HWND dialog, WORD command, WORD) {
  return OnFileButton(context, dialog, command);
}

// A file page with a Help button (the spool folder's) shows its page's topic.
UINT_PTR OnHelpButton(PrinterContext* context, HWND dialog, WORD, WORD) {
  ShowPageHelp(context, HookPage(context), dialog);
  return 1;
}

// The hook's commands: a page kind of 0 serves every file page.
struct CommandRow {
  WORD kind;
  WORD command;
  UINT_PTR (*handle)(PrinterContext* context, HWND dialog, WORD command, WORD notification);
};

const CommandRow kCommandRows[] = {
    {0, IDCANCEL, OnCancel},
    {0, kFileTypeList, OnFileType},
    {kSpoolFolderPage, kSpoolDefaultButton, OnSpoolDefault},
    {kSpoolFolderPage, kSpoolAllPrintersBox, OnSpoolAllBox},
    {0, IDOK, OnOkCommand},
    {0, kFileNameEdit, OnNameEdit},
    {0, kFileButtonSave, OnFileButtonCommand},
    {0, kFileButtonLoad, OnFileButtonCommand},
    {0, kFileButtonDelete, OnFileButtonCommand},
    {0, IDHELP, OnHelpButton},
};

UINT_PTR OnCommand(PrinterContext* context, HWND dialog, WPARAM wParam) {
  WORD command = LOWORD(wParam), notification = HIWORD(wParam);
  WORD kind = PageKind(HookPage(context));
  for (const CommandRow& row : kCommandRows)
    if (row.command == command && (row.kind == 0 || row.kind == kind))
      return row.handle(context, dialog, command, notification);
  return 0;
}

UINT_PTR OnInitDialog(HWND dialog, LPARAM lParam) {
  const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
  auto* context = reinterpret_cast<PrinterContext*>(ofn->lCustData);
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  if (IsVistaOrLater())
    SetWindowLongW(dialog, GWL_EXSTYLE,
                   GetWindowLongW(dialog, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_CONTEXTHELP));
  RestoreClassProcs(context, dialog);
  if (PageKind(HookPage(context)) == kSpoolFolderPage)
    CheckDlgButton(dialog, kSpoolAllPrintersBox,
                   GetItemValue(context, kSetting_wdmSpoolDirectoryAll) == 1 ? BST_CHECKED : BST_UNCHECKED);
  HideUnofferedButtons(dialog, PageKind(HookPage(context)));
  EnableFileButtons(dialog);
  if (PageKind(HookPage(context)) == kSpoolFolderPage) {
    ShowSpoolFolder(dialog);
    EnableSpoolDefault(dialog);
  }
  return 1;
}

// Names of the preset and quality lists of the printer's per-user section.
// Two spellings of one file (another case, "." and ".." steps, a relative path) are one path:
// both are compared as canonical full paths; a path too long for that is compared as written.
bool SameFilePath(const WCHAR* a, const WCHAR* b) {
  WCHAR fullA[kListEntryChars] = {};
  WCHAR fullB[kListEntryChars] = {};
  DWORD lengthA = GetFullPathNameW(a, kListEntryChars, fullA, nullptr);
  DWORD lengthB = GetFullPathNameW(b, kListEntryChars, fullB, nullptr);
  if (lengthA == 0 || lengthA >= kListEntryChars || lengthB == 0 || lengthB >= kListEntryChars)
    return lstrcmpiW(a, b) == 0;
  return lstrcmpiW(fullA, fullB) == 0;
}

bool ListNamesFile(PrinterContext* context, const WCHAR* key, const WCHAR* path) {
  WCHAR entry[kListEntryChars] = {};
  const WCHAR* section = GetUserIniSection(context);
  if (!section || !key) return false;
  IniGetString(section, key, u"", entry, kListEntryChars, UserIniPath(context));
  return entry[0] && SameFilePath(entry, path);
}
}  // namespace

const WCHAR* GetFileDialogPattern(const PageRecord* page) {
  if (!page) return u"*.rst";
  if (page->flags & kProfilePage) {
    HWND list = page->window ? GetDlgItem(page->window, kFileTypeList) : nullptr;
    return list && SendMessageW(list, CB_GETCURSEL, 0, 0) == 0 ? u"*.qcm" : u"*.*";
  }
  if (page->flags & kBitmapPage) return u"*.bmp";
  if ((page->flags & (kOverlaySavePage | kOverlayReferPage)) || page->pageId == kOverlayDialogPage)
    return u"*.rpo";
  return u"*.rst";
}

void PrepareFileDialog(PrinterContext* context, const PageRecord* page, OPENFILENAMEW* dialog) {
  const FilePageRow* row = FindFilePageRow(page);
  if (!context || !row || !dialog) return;
  if (page->pageId == kPage_RPD_FILEOPEN)
    dialog->Flags = kMultiSelectFlags;
  else
    dialog->Flags = row->flag == kSettingsFilePage ? kPathMustExistFlags : kHookFlags;
  WCHAR* title = const_cast<WCHAR*>(dialog->lpstrTitle);
  WCHAR* filter = const_cast<WCHAR*>(dialog->lpstrFilter);
  title[0] = 0;
  if (row->flag == kSpoolFolderPage) {
    PrepareSpoolFolder(context, dialog);
    return;
  }
  const WCHAR* pattern = GetFileDialogPattern(page);
  StoredFileText(context, row, dialog->lpstrFile);
  if (!dialog->lpstrFile[0]) CopyText(dialog->lpstrFile, pattern, kFileDialogChars);
  // The filter list: its text, its pattern and the list's end (an empty text).
  LoadResourceString(context, row->filterId, filter, kFileDialogChars, 1);
  int used = lstrlenW(filter);
  int room = kFileDialogChars - used - 2;
  if (room > lstrlenW(pattern)) {
    CopyText(filter + used + 1, pattern, room);
    filter[used + 1 + lstrlenW(pattern) + 1] = 0;
  }
  LoadResourceString(context, row->titleId, title, kFileDialogChars, 1);
  PrepareInitialFolder(context, page, row, dialog);
}

BOOL RunFileDialog(PrinterContext* context, const PageRecord* page, OPENFILENAMEW* dialog, WCHAR* file) {
  const FilePageRow* row = FindFilePageRow(page);
  if (!context || !row || !dialog || !file) return FALSE;
  BOOL chosen = row->saveDialog ? GetSaveFileNameW(dialog) : GetOpenFileNameW(dialog);
  if (!chosen) {
    if (CommDlgExtendedError() != 0) ClearPendingAlert(context, 0, 0, 0, 1);
    return chosen;
  }
  if (row->textControl) SetControlText(context, row->textControl, file);
  if (row->textSetting) {
    OptionItem* item = nullptr;
    GetItemValue(context, row->textSetting, &item);
    if (item) SetItemText(context, item, file);
  }
  if (row->flag == kSpoolFolderPage) return chosen;
  RememberFileFolder(context, page, file);
  DialogState* dialogs = GetDialogState(context);
  if (dialogs) CopyText(dialogs->lastDialogPath, file, kScratchTextChars);
  SetLastFileNameOffset(context, dialog->nFileOffset);
  return chosen;
}

const WCHAR* FileFolderKeyName(const PageRecord* page) {
  const FilePageRow* row = FindFilePageRow(page);
  return row ? row->folderKey : nullptr;
}

void RememberFileFolder(PrinterContext* context, const PageRecord* page, const WCHAR* path) {
  const WCHAR* key = FileFolderKeyName(page);
  const WCHAR* section = context ? PrinterNameWithServer(context) : nullptr;
  if (!key || !section || !path) return;
  WCHAR folder[kFileDialogChars];
  CopyText(folder, path, kFileDialogChars);
  CutAtLastBackslash(folder);
  IniPutString(section, key, folder, UserIniPath(context));
}

int LastFileFolder(PrinterContext* context, const PageRecord* page, WCHAR* out) {
  if (!out) return 0;
  out[0] = 0;
  const WCHAR* key = FileFolderKeyName(page);
  const WCHAR* section = context ? PrinterNameWithServer(context) : nullptr;
  if (!key || !section) return 0;
  IniGetString(section, key, u"", out, kFileDialogChars, UserIniPath(context));
  return out[0] ? 1 : 0;
}

int HasPatternExtension(const PageRecord* page, const WCHAR* fourChars) {
  if (!fourChars) return 0;
  const WCHAR* pattern = GetFileDialogPattern(page) + 1;
  if (lstrcmpW(pattern, u".*") == 0) return 1;
  if (fourChars[0] != u'.') return 0;
  for (int i = 1; i < 4; ++i) {
    WCHAR want = pattern[i], upper = want >= u'a' && want <= u'z' ? static_cast<WCHAR>(want - 32) : want;
    if (fourChars[i] != want && fourChars[i] != upper) return 0;
  }
  return 1;
}

int CanOpenFile(const WCHAR* path) {
  if (!path || !path[0]) return 0;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(file);
  return 1;
}

int IsSettingsFileInUse(PrinterContext* context, const WCHAR* path) {
  if (!context || !path) return 0;
  WCHAR key[kUserListKeyChars];
  for (int i = 0; i < GetPresetCount(context); ++i)
    if (ListNamesFile(context, PresetKeyName(key, kUserListKeyChars, i, kPresetKeyPath), path)) return 1;
  for (int i = 0; i < GetQualityCount(context); ++i)
    if (ListNamesFile(context, QualityKeyName(key, kUserListKeyChars, i), path)) return 1;
  return 0;
}

UINT_PTR CALLBACK FileDialogHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return OnInitDialog(dialog, lParam);
  if (message == WM_HELP || message == WM_CONTEXTMENU) return 1;
  if (message == kLookAtFolderMessage) {
    if (wParam) ShowSpoolFolder(dialog);
    EnableSpoolDefault(dialog);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  PrinterContext* context = HookContext(dialog);
  if (!context || !context->workArea) return 0;
  if (PageKind(HookPage(context)) == kSpoolFolderPage)
    PostMessageW(dialog, kLookAtFolderMessage, OpensAnotherFolder(LOWORD(wParam)) ? 1 : 0, 0);
  return OnCommand(context, dialog, wParam);
}
