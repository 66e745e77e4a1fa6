// Property-sheet pages: CreatePropertySheetPageW keeps its own copy of the page record, which
// the page's dialog procedure later receives as the lParam of WM_INITDIALOG.
#include <cstring>
#include <mutex>
#include <set>

#include "sheet_host.h"
#include "user/dialogs/dialog_box.h"
#include "winsub/errors.h"
#include "winsub/host/controls_host.h"

struct _PSP {
  PROPSHEETPAGEW page;
  HWND window;
};

namespace {
struct PageTable {
  std::mutex lock;
  std::set<HPROPSHEETPAGE> live;
};
PageTable& Pages() {
  static PageTable table;
  return table;
}

// A page stands inside the sheet's frame whatever its template says: a template that is also
// shown as a dialog of its own keeps its caption and frame for that, and loses them here.
constexpr DWORD kFrameStyles = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME |
                               WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VISIBLE;
bool LoadPageTemplate(HPROPSHEETPAGE page, winsub::user::DialogTemplate* dialog) {
  if (!winsub::user::LoadDialogTemplate(page->page.hInstance, page->page.pszTemplate, dialog)) return false;
  dialog->style = (dialog->style & ~kFrameStyles) | WS_CHILD | DS_CONTROL;
  return true;
}

void Call(HPROPSHEETPAGE page, UINT message) {
  if ((page->page.dwFlags & PSP_USECALLBACK) && page->page.pfnCallback != nullptr)
    page->page.pfnCallback(nullptr, message, &page->page);
}
}  // namespace

WINSUB_API HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  // Older, shorter forms of the record are not accepted: the system always fills the whole one.
  if (page == nullptr || page->dwSize < sizeof(PROPSHEETPAGEW) || (page->dwFlags & PSP_DLGINDIRECT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* made = new _PSP{};
  std::memcpy(&made->page, page, sizeof(PROPSHEETPAGEW));
  made->page.dwSize = sizeof(PROPSHEETPAGEW);
  if ((made->page.dwFlags & PSP_USEREFPARENT) && made->page.pcRefParent != nullptr) ++*made->page.pcRefParent;
  {
    PageTable& table = Pages();
    std::lock_guard<std::mutex> guard(table.lock);
    table.live.insert(made);
  }
  Call(made, PSPCB_ADDREF);
  return made;
}

WINSUB_API BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  {
    PageTable& table = Pages();
    std::lock_guard<std::mutex> guard(table.lock);
    if (table.live.erase(page) == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  if (page->window != nullptr) DestroyWindow(page->window);
  Call(page, PSPCB_RELEASE);
  if ((page->page.dwFlags & PSP_USEREFPARENT) && page->page.pcRefParent != nullptr) --*page->page.pcRefParent;
  delete page;
  return TRUE;
}

namespace winsub::sheet {
bool IsLivePage(HPROPSHEETPAGE page) {
  PageTable& table = Pages();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.live.count(page) != 0;
}

// The page's window, made from its template on first use: null when the template cannot be
// had or the page's callback refuses.
HWND PageWindow(HPROPSHEETPAGE page, HWND frame) {
  if (page->window != nullptr) return page->window;
  if ((page->page.dwFlags & PSP_USECALLBACK) && page->page.pfnCallback != nullptr &&
      page->page.pfnCallback(nullptr, PSPCB_CREATE, &page->page) == 0)
    return nullptr;
  winsub::user::DialogTemplate dialog;
  if (!LoadPageTemplate(page, &dialog)) return nullptr;
  page->window = winsub::user::MakeDialog(page->page.hInstance, dialog, page->page.pszTemplate, frame,
                                          page->page.pfnDlgProc, reinterpret_cast<LPARAM>(&page->page));
  return page->window;
}

HWND PageWindowIfMade(HPROPSHEETPAGE page) { return page->window; }

bool PageTemplateFacts(HPROPSHEETPAGE page, SIZE* size, std::u16string* caption) {
  winsub::user::DialogTemplate dialog;
  if (!LoadPageTemplate(page, &dialog)) return false;
  *size = winsub::user::DialogWindowSize(dialog);
  *caption = dialog.caption;
  return true;
}

// The window is gone with its frame; the page may be shown again in another sheet.
void ForgetPageWindow(HPROPSHEETPAGE page) { page->window = nullptr; }

const PROPSHEETPAGEW& PageRecord(HPROPSHEETPAGE page) { return page->page; }
}  // namespace winsub::sheet

namespace winsub::controls {
long long LivePropertySheetPages() {
  PageTable& table = Pages();
  std::lock_guard<std::mutex> guard(table.lock);
  return static_cast<long long>(table.live.size());
}
}  // namespace winsub::controls
