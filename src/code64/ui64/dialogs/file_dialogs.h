// The common file dialogs of the file pages: load, save, export or delete a settings file,
// choose a bitmap or an overlay file, or choose the spool folder. The launcher fills one
// block, prepares it from the page's row of the file-page table, runs the dialog and then the
// action of the button the user pressed; the hook checks the user's choice while the dialog
// is open, through a table of handlers keyed by page kind and button code.
#pragma once
#include "kolt/page_records.h"
#include "winsub/commdlg.h"

struct PrinterContext;

// The buttons of the file pages' templates (and the codes the launcher runs after the dialog).
enum : WORD {
  kFileButtonSave = 5001,  // save or export
  kFileButtonLoad = 5002,
  kFileButtonDelete = 5003,
  kSpoolDefaultButton = 2887,   // the spool folder's default folder
  kSpoolAllPrintersBox = 2897,  // the spool folder for every printer
};

// The characters of each buffer of the launcher's block.
inline constexpr int kFileDialogChars = 1025;
// Names of 259 characters or more are refused.
inline constexpr int kLongestFilePath = 258;

// The launcher's zero-filled block: the structure and its four buffers.
struct FileDialogBlock {
  OPENFILENAMEW dialog;
  WCHAR file[kFileDialogChars];
  WCHAR folder[kFileDialogChars];
  WCHAR title[kFileDialogChars];
  WCHAR filter[kFileDialogChars];
};
static_assert(sizeof(FileDialogBlock) == 8352, "the launcher's file-dialog block is 8352 bytes");

// The pattern of the page's files ("*.rst", "*.bmp", "*.rpo"; for the colour-profile row
// "*.qcm" while the first file type of its window's list is chosen, else "*.*").
const WCHAR* GetFileDialogPattern(const PageRecord* page);
// Fills the structure's fields from the page's row (owner, hook, template, context already
// set by the caller): flags, filter list, title, default extension, the file text and the
// initial folder, or the spool folder's set-up.
void PrepareFileDialog(PrinterContext* context, const PageRecord* page, OPENFILENAMEW* dialog);
// Runs the open or save dialog of the page and keeps the chosen path where the page's kind
// keeps it; the dialog call's answer.
BOOL RunFileDialog(PrinterContext* context, const PageRecord* page, OPENFILENAMEW* dialog, WCHAR* file);
// The folder of path (cut at its last backslash, a drive root kept) under the page's key of
// the printer's section of the per-user INI. Nothing for a page without a key.
void RememberFileFolder(PrinterContext* context, const PageRecord* page, const WCHAR* path);
// The remembered folder into out (kFileDialogChars); 1 when one was stored.
int LastFileFolder(PrinterContext* context, const PageRecord* page, WCHAR* out);
// The page's last-folder key, or null for a page that keeps none.
const WCHAR* FileFolderKeyName(const PageRecord* page);
// 1 when the four characters are "." and the pattern's three letters, each as in the pattern
// or in upper case; a pattern "*.*" takes any four.
int HasPatternExtension(const PageRecord* page, const WCHAR* fourChars);
// 1 when the file opens for reading. The wide path is opened as it stands, so names outside
// the ANSI code page work too.
int CanOpenFile(const WCHAR* path);
// 1 when a preset or quality entry of the printer's per-user section names the file (full
// paths compared without regard to case). Reads only: no file is marked.
int IsSettingsFileInUse(PrinterContext* context, const WCHAR* path);
// The hook of every file dialog of the file-page table.
UINT_PTR CALLBACK FileDialogHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
