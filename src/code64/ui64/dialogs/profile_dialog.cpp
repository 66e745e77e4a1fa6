#include "ui64/dialogs/profile_dialog.h"

#include <cstring>

#include "foundation/context_records.h"
#include "foundation/os_env.h"
#include "foundation/text_convert.h"
#include "ui64/change/control_values.h"
#include "ui64/change/messages.h"
#include "ui64/dialogs/class_procs.h"
#include "winsub/commdlg.h"
#include "winsub/files.h"
#include "winsub/user.h"

namespace {
// Shown when the chosen file is not a colour profile of this printer family.
constexpr WORD kMessageNotFamilyProfile = 10077;

constexpr int kAnsiPathBytes = 260;
constexpr int kFileTextChars = 1025;

// The fields of a profile header that mark this family's profiles, each compared alone. The
// connection-space test looks at offset 20, not at the data colour space at 16: profiles of
// the family are told apart that way, so the test is kept as it has always been.
struct HeaderField {
  int offset;
  char value[5];
};
constexpr HeaderField kHeaderFields[] = {
    {4, "TBXW"},   // preferred colour-matching module
    {12, "prtr"},  // device class
    {20, "RGB "},  // profile connection space field
    {36, "acsp"},  // file signature
    {48, "MLVS"},  // device manufacturer
};
constexpr UINT kHeaderBytes = 52;

PrinterContext* HookContext(HWND dialog) {
  return reinterpret_cast<PrinterContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

void AppendText(WCHAR* out, const WCHAR* text, int capacity) {
  int used = lstrlenW(out);
  for (int i = 0; text[i] && used < capacity - 1; ++i) out[used++] = text[i];
  out[used] = 0;
}

// Row i of the folder list into item (kFileTextChars); false when unreadable.
bool FolderRow(HWND list, LRESULT row, WCHAR* item) {
  item[0] = 0;
  if (SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0) >= kFileTextChars) return false;
  return SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(item)) >= 0;
}

// The folder a relative name lies in: the root (row 0) for a name that starts with "\", else
// rows 0 to the selected one, each followed by a backslash.
void FolderOfName(HWND dialog, const WCHAR* name, WCHAR* out) {
  out[0] = 0;
  HWND list = GetDlgItem(dialog, kFileFolderList);
  if (!list) return;
  WCHAR item[kFileTextChars];
  if (name[0] == u'\\') {
    if (FolderRow(list, 0, item)) AppendText(out, item, kFileTextChars);
    // The root ends in a backslash and the name starts with one.
    int length = lstrlenW(out);
    if (length > 0 && out[length - 1] == u'\\') out[length - 1] = 0;
    return;
  }
  LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  for (LRESULT row = 0; row <= selected || row == 0; ++row) {
    if (!FolderRow(list, row, item)) return;
    AppendText(out, item, kFileTextChars);
    int length = lstrlenW(out);
    if (length > 0 && out[length - 1] != u'\\') AppendText(out, u"\\", kFileTextChars);
  }
}

bool HasWildcard(const WCHAR* text) {
  for (; *text; ++text)
    if (*text == u'*' || *text == u'?') return true;
  return false;
}

void SetAccepted(PrinterContext* context, DWORD accepted) {
  if (context && context->workArea) context->workArea->dialogAcceptedFlag = accepted;
}

UINT_PTR OnInitDialog(HWND dialog, LPARAM lParam) {
  const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
  auto* context = ofn ? reinterpret_cast<PrinterContext*>(ofn->lCustData) : nullptr;
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  if (IsVistaOrLater())
    SetWindowLongW(dialog, GWL_EXSTYLE,
                   GetWindowLongW(dialog, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_CONTEXTHELP));
  RestoreClassProcs(context, dialog);
  return TRUE;
}

UINT_PTR OnOk(PrinterContext* context, HWND dialog) {
  ClearPendingAlert(context, WM_COMMAND, IDOK, 0, 1);
  WCHAR name[kFileTextChars] = {};
  GetDlgItemTextW(dialog, kFileNameEdit, name, kFileTextChars);
  // A pattern is the dialog's own business: it filters the list.
  if (HasWildcard(name)) return FALSE;
  WCHAR path[kFileTextChars] = {};
  if (name[0] && name[1] == u':')
    AppendText(path, name, kFileTextChars);
  else {
    FolderOfName(dialog, name, path);
    AppendText(path, name, kFileTextChars);
  }
  if (!CheckColorProfileFile(path)) {
    ShowMessageStyled(context, dialog, kMessageNotFamilyProfile, MB_ICONWARNING, MB_OK);
    return TRUE;
  }
  SetAccepted(context, 1);
  return FALSE;
}

// The type combo's first row shows profiles, the other every file.
UINT_PTR OnFileType(HWND dialog) {
  HWND types = GetDlgItem(dialog, kFileTypeList);
  const WCHAR* pattern = types && SendMessageW(types, CB_GETCURSEL, 0, 0) == 0 ? u"*.qcm" : u"*.*";
  SetDlgItemTextW(dialog, kFileNameEdit, pattern);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  return TRUE;
}
}  // namespace

int CheckColorProfileFile(const WCHAR* path) {
  if (!path) return 0;
  CHAR ansi[kAnsiPathBytes] = {};
  WideToAnsi(ansi, path, kAnsiPathBytes - 1);
  HFILE file = _lopen(ansi, OF_READ);
  if (file == HFILE_ERROR) return 0;
  BYTE header[kHeaderBytes] = {};
  UINT read = _lread(file, header, kHeaderBytes);
  _lclose(file);
  if (read == static_cast<UINT>(HFILE_ERROR) || read < kHeaderBytes) return 0;
  for (const HeaderField& field : kHeaderFields)
    if (std::memcmp(header + field.offset, field.value, 4) != 0) return 0;
  return 1;
}

UINT_PTR CALLBACK ProfileDialogHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return OnInitDialog(dialog, lParam);
  if (message == WM_HELP || message == WM_CONTEXTMENU) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  PrinterContext* context = HookContext(dialog);
  if (!context || !context->workArea) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      return OnOk(context, dialog);
    case IDCANCEL:
      ClearPendingAlert(context, WM_COMMAND, IDCANCEL, 0, 1);
      SetAccepted(context, 0);
      return FALSE;
    case kFileTypeList:
      return HIWORD(wParam) == CBN_SELCHANGE ? OnFileType(dialog) : FALSE;
    default:
      return FALSE;
  }
}
