// The common file dialogs under Windows names, in the old style only: the dialog is the
// caller's template (OFN_ENABLETEMPLATE) with the standard items added where the template
// lacks them, and the caller's hook (OFN_ENABLEHOOK) hears every message before the dialog.
// The standard items: 1152 the file-name edit, 1121 the folder list (one item per component
// of the current folder, the last one selected), 1136 the file-type list of the filter pairs.
#pragma once
#include <cstddef>

#include "winsub/user.h"

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPWSTR lpstrFile;
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
typedef OPENFILENAMEW* LPOPENFILENAMEW;
static_assert(sizeof(OPENFILENAMEW) == 152, "OPENFILENAMEW is 152 bytes on 64-bit Windows");
static_assert(offsetof(OPENFILENAMEW, Flags) == 96 && offsetof(OPENFILENAMEW, lpfnHook) == 120,
              "OPENFILENAMEW field offsets");

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_NOLONGNAMES 0x00040000
#define OFN_EXPLORER 0x00080000

// The standard items of the old-style dialog.
enum : int { kFileList = 1120, kFileFolderList = 1121, kFileTypeList = 1136, kFileNameEdit = 1152 };

// CommDlgExtendedError's codes.
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_NOHINSTANCE 0x0004
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_DIALOGFAILURE 0xFFFF
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

// Non-zero when the user chose a file: lpstrFile holds the path (under OFN_ALLOWMULTISELECT
// with OFN_NOLONGNAMES and several names, the folder and the names separated by spaces) and
// nFileOffset the first name's position. Zero when cancelled or failed; then
// CommDlgExtendedError tells which (0 for a cancel). A chosen path that does not fit nMaxFile
// fails with FNERR_BUFFERTOOSMALL and the characters needed in the buffer's first WORD.
// The machine setting "commdlg.error" (a code, for tests) makes every dialog fail at once
// with that code, showing nothing.
WINSUB_API BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn);
WINSUB_API BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn);
// The code of the calling thread's last file dialog; 0 after a success or a cancel.
WINSUB_API DWORD CommDlgExtendedError(void);
