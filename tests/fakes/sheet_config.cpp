// A configuration DLL whose property-sheet callbacks add one page (template 100 of the module
// "SHEETPAGES.DLL" the test installs) and, when told, report a result as they are destroyed.
// It remembers the device header's flags and the document header's mode of the last INIT.
#include "winsub/modules.h"
#include "winsub/prsht.h"
#include "winsub/spooler.h"

// Both exported entry points note the header's flags at INIT and then share RunReason, which acts
// on the reason the sheet host passes. INIT adds the page through the host's pfnComPropSheet
// callback, and DESTROY may set a result the same way. A test calls SheetConfigSetUp before
// opening a sheet and SheetConfigRelease after it has closed.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
constexpr WORD kPageTemplate = 100;
int gAddPage = 1;
int gReportAtDestroy = 0;
// All bits set means that no INIT has been seen since the set-up.
DWORD gLastFlags = 0xFFFFFFFFu;
HMODULE gPages = nullptr;  // loaded once, freed by SheetConfigRelease

INT_PTR CALLBACK PageProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Answers 1 when the page was added or is switched off, and -1 when the module or the page cannot
// be made.
LONG AddPage(PROPSHEETUI_INFO* info) {
  if (!gAddPage) return 1;
  if (!gPages) gPages = LoadLibraryW(u"SHEETPAGES.DLL");
  if (!gPages) return -1;
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof page;
  page.hInstance = gPages;
  page.pszTemplate = MAKEINTRESOURCEW(kPageTemplate);
  page.pfnDlgProc = PageProc;
  HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
  if (!handle) return -1;
  // Passes the page to the host's sheet, so it is not destroyed here.
  info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(handle), 0);
  return 1;
}

LONG RunReason(PROPSHEETUI_INFO* info, LPARAM lParam) {
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      return AddPage(info);
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam)->pTitle = const_cast<LPWSTR>(u"Fake");
      return 1;
    case PROPSHEETUI_REASON_DESTROY:
      if (gReportAtDestroy) info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0, CPSUI_OK);
      return 1;
    default:
      return 1;
  }
}
}  // namespace

EXPORT LONG WINAPI DrvDocumentPropertySheets(void* sheetInfo, LPARAM lParam) {
  auto* info = static_cast<PROPSHEETUI_INFO*>(sheetInfo);
  // Without the info there is no reason to act on, so the call fails.
  if (!info) return -1;
  if (info->Reason == PROPSHEETUI_REASON_INIT)
    gLastFlags = reinterpret_cast<const DOCUMENTPROPERTYHEADER*>(info->lParamInit)->fMode;
  return RunReason(info, lParam);
}

EXPORT LONG WINAPI DrvDevicePropertySheets(void* sheetInfo, LPARAM lParam) {
  auto* info = static_cast<PROPSHEETUI_INFO*>(sheetInfo);
  if (!info) return -1;
  if (info->Reason == PROPSHEETUI_REASON_INIT)
    gLastFlags = reinterpret_cast<const DEVICEPROPERTYHEADER*>(info->lParamInit)->Flags;
  return RunReason(info, lParam);
}

EXPORT void SheetConfigSetUp(int addPage, int reportAtDestroy) {
  gAddPage = addPage;
  gReportAtDestroy = reportAtDestroy;
  gLastFlags = 0xFFFFFFFFu;
}
EXPORT DWORD SheetConfigLastFlags() { return gLastFlags; }
// The page's template lives in this module, so it must stay loaded while a sheet is open. Nulling
// the handle lets the next INIT load it again.
EXPORT void SheetConfigRelease() {
  if (gPages) FreeLibrary(gPages);
  gPages = nullptr;
}
