// The one property-sheet frame behind PropertySheetW and the built-in compstui.dll.
#pragma once
#include <string>
#include <vector>

#include "winsub/prsht.h"

namespace winsub::sheet {
struct SheetRequest {
  HWND owner = nullptr;
  LPCWSTR caption = nullptr;
  DWORD flags = 0;  // PSH_NOAPPLYNOW and PSH_HASHELP are honoured
  UINT startPage = 0;
  std::vector<HPROPSHEETPAGE> pages;
};
// Shows the pages modally: 1 when closed with OK or after an Apply, 0 when cancelled with
// nothing applied, -1 when no sheet could be shown. The pages stay the caller's.
INT_PTR RunSheet(const SheetRequest& request);
// True for a page handle that CreatePropertySheetPageW made and nobody destroyed.
bool IsLivePage(HPROPSHEETPAGE page);
// The page's window, made from its template as a child of the frame on first use (WM_INITDIALOG
// gets the page's record); null when it cannot be made.
HWND PageWindow(HPROPSHEETPAGE page, HWND frame);
HWND PageWindowIfMade(HPROPSHEETPAGE page);
// The window size and caption of the page's template, read without making the page; false when
// the template cannot be had.
bool PageTemplateFacts(HPROPSHEETPAGE page, SIZE* size, std::u16string* caption);
void ForgetPageWindow(HPROPSHEETPAGE page);
const PROPSHEETPAGEW& PageRecord(HPROPSHEETPAGE page);
}  // namespace winsub::sheet
