// The property pages of a sheet and the one dialog procedure every page and modal sub-dialog
// runs: it binds the control records once per context, offers each message to the control
// hooks and then to the control records, commits at PSN_APPLY and ends modal dialogs.
#pragma once
#include "ui64/module_calls/preset_calls.h"
#include "ui64/session/page_messages.h"
#include "winsub/prsht.h"
#include "winsub/user.h"

struct PrinterContext;
struct PageRecord;

// The change-state bit that says the sheet's extra buttons are in place.
constexpr DWORD kExtraButtonsInstalled = 0x00800000;

// Command ids of the pages (the private messages and kCommandPressOk are in
// services/page_messages.h, the preset-edit sheet's save buttons in module_calls/preset_calls.h).
enum : UINT {
  kCommandContextHelp = 20004,  // the context-help menu's command
};

// Sheet membership of a page (the sheet flag of CreateSheetPages).
enum : int { kDocumentSheet = 1, kDeviceSheet = 2 };

// Adds one page per page row of the sheet whose constraint node does not hide it, through the
// sheet callback the session holds; the number of pages added (0 without a work area, sheet
// callback or sheet handle).
int CreateSheetPages(PrinterContext* context, int sheetFlag);
// Whether the description lets the page show: its node's first judge, or the first judge of
// the page's own constraint row, does not hold.
bool IsPageShownByDescription(PrinterContext* context, const PageRecord& page);
// Brackets a sheet with COM; the session remembers whether the first call initialised it.
void InitSheetCom(PrinterContext* context);
void UninitSheetCom(PrinterContext* context);
// Runs the built-in common property-sheet UI's CommonPropertySheetUIW with the four
// arguments; its answer, -1 when the module or the function is missing.
LONG RunCommonPropertySheet(HWND owner, PFNPROPSHEETUI ui, LPARAM parameter, LPDWORD result);
// The procedure of every property page: at WM_INITDIALOG it installs the save-preset buttons
// the change state asks for and hides the page's children, then runs DialogProc.
INT_PTR CALLBACK PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The generic dialog procedure of every page and modal dialog; WM_INITDIALOG's lParam is the
// printer context.
INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The deferred layout of a new page: its children scaled into it, shown, and the page refreshed.
void FitPageChildren(PrinterContext* context, HWND page);
