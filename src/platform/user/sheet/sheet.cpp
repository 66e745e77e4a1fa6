// The property-sheet frame: a dialog-class window with a tab strip over the pages and the OK,
// Cancel, Apply and Help buttons, run modally. Pages are made when first shown and hear
// PSN_SETACTIVE, PSN_KILLACTIVE, PSN_APPLY, PSN_RESET and PSN_HELP as on Windows.
#include <algorithm>
#include <set>
#include <string>

#include "sheet_host.h"
#include "user/controls/user_actions.h"
#include "user/controls/words.h"
#include "user/window/modal_loop.h"
#include "user/window/window_table.h"
#include "winsub/commctrl.h"
#include "winsub/errors.h"
#include "winsub/host/controls_host.h"
#include "winsub/resources.h"

namespace {
// Layout of the frame in pixels.
const int kMargin = 7;
const int kTabHeader = 20;
const int kPageInset = 4;
const int kButtonWidth = 75;
const int kButtonHeight = 23;
const int kButtonGap = 6;
const int kTitleChars = 256;
const size_t kSmallestHeader = 72;  // the first published form of PROPSHEETHEADERW
// The tab strip lies under the pages, so that a click on a page reaches the page.
const HWND kBottom = reinterpret_cast<HWND>(static_cast<LONG_PTR>(1));

struct Sheet {
  HWND frame = nullptr;
  HWND tabs = nullptr;
  DWORD flags = 0;
  std::vector<HPROPSHEETPAGE> pages;
  int current = -1;
  bool ended = false;
  bool applied = false;
  std::set<HWND> changed;
  POINT pageOrigin{};  // where every page sits, in the frame's client coordinates
};

Sheet* SheetOf(HWND frame) { return reinterpret_cast<Sheet*>(GetWindowLongPtrW(frame, DWLP_USER)); }

HWND Button(const Sheet& sheet, int id) { return GetDlgItem(sheet.frame, id); }

HWND MadeWindow(const Sheet& sheet, int index) {
  if (index < 0 || static_cast<size_t>(index) >= sheet.pages.size()) return nullptr;
  return winsub::sheet::PageWindowIfMade(sheet.pages[static_cast<size_t>(index)]);
}

LRESULT Notify(const Sheet& sheet, HWND page, UINT code, LPARAM lParam) {
  PSHNOTIFY note{};
  note.hdr.hwndFrom = sheet.frame;
  note.hdr.code = code;
  note.lParam = lParam;
  return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
}

// The tab's text: the page's title when it asks for one, else its dialog caption.
std::u16string PageTitle(HPROPSHEETPAGE page, HWND window) {
  const PROPSHEETPAGEW& record = winsub::sheet::PageRecord(page);
  WCHAR text[kTitleChars] = {};
  if ((record.dwFlags & PSP_USETITLE) && record.pszTitle != nullptr) {
    if (!IS_INTRESOURCE(record.pszTitle)) return record.pszTitle;
    LoadStringW(record.hInstance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(record.pszTitle)), text,
                kTitleChars);
    return text;
  }
  if (window != nullptr) {
    GetWindowTextW(window, text, kTitleChars);
    return text;
  }
  // A page not made yet is named by its template's caption, as its window will be.
  SIZE size{};
  std::u16string caption;
  return winsub::sheet::PageTemplateFacts(page, &size, &caption) ? caption : std::u16string();
}

// The page area holds the largest page, so that no page stands out below the buttons.
SIZE LargestPage(const Sheet& sheet, HWND made) {
  RECT rect{};
  GetWindowRect(made, &rect);
  SIZE largest{rect.right - rect.left, rect.bottom - rect.top};
  for (HPROPSHEETPAGE page : sheet.pages) {
    SIZE size{};
    std::u16string caption;
    if (!winsub::sheet::PageTemplateFacts(page, &size, &caption)) continue;
    largest.cx = std::max(largest.cx, size.cx);
    largest.cy = std::max(largest.cy, size.cy);
  }
  return largest;
}

void SetTabText(const Sheet& sheet, int index, const std::u16string& text) {
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPWSTR>(text.c_str());
  SendMessageW(sheet.tabs, TCM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// The page's window, made on first use and put in the page area, hidden.
HWND MakePage(Sheet& sheet, int index) {
  HPROPSHEETPAGE page = sheet.pages[static_cast<size_t>(index)];
  HWND window = winsub::sheet::PageWindowIfMade(page);
  if (window != nullptr) return window;
  window = winsub::sheet::PageWindow(page, sheet.frame);
  if (window == nullptr) return nullptr;
  ShowWindow(window, SW_HIDE);
  // Above the tab strip, whose body would otherwise paint over a page made after it.
  SetWindowPos(window, HWND_TOP, sheet.pageOrigin.x, sheet.pageOrigin.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  SetTabText(sheet, index, PageTitle(page, window));
  return window;
}

void UpdateHelpButton(const Sheet& sheet) {
  const PROPSHEETPAGEW& record = winsub::sheet::PageRecord(sheet.pages[static_cast<size_t>(sheet.current)]);
  EnableWindow(Button(sheet, IDHELP), (record.dwFlags & PSP_HASHELP) ? TRUE : FALSE);
}

// Shows page index once the current one has let go.
bool ShowPage(Sheet& sheet, int index) {
  HWND window = MakePage(sheet, index);
  if (window == nullptr) return false;
  HWND old = MadeWindow(sheet, sheet.current);
  int before = sheet.current;
  sheet.current = index;
  Notify(sheet, window, PSN_SETACTIVE, 0);
  ShowWindow(window, SW_SHOW);
  if (old != nullptr && old != window) ShowWindow(old, SW_HIDE);
  if (before != index) SendMessageW(sheet.tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  UpdateHelpButton(sheet);
  return true;
}

// The current page may refuse to be left: a non-zero answer to PSN_KILLACTIVE.
bool KillActive(const Sheet& sheet) {
  HWND window = MadeWindow(sheet, sheet.current);
  return window == nullptr || Notify(sheet, window, PSN_KILLACTIVE, 0) == 0;
}

bool ChangePage(Sheet& sheet, int index) {
  if (index < 0 || static_cast<size_t>(index) >= sheet.pages.size()) return false;
  if (index == sheet.current) return true;
  if (!KillActive(sheet)) return false;
  return ShowPage(sheet, index);
}

// PSN_APPLY to every page made so far, in order. A page answering PSNRET_INVALID is shown;
// PSNRET_INVALID_NOCHANGEPAGE keeps the current page. Either keeps the sheet open.
bool ApplyAll(Sheet& sheet, LPARAM closing) {
  for (size_t i = 0; i < sheet.pages.size(); ++i) {
    HWND window = MadeWindow(sheet, static_cast<int>(i));
    if (window == nullptr) continue;
    LRESULT answer = Notify(sheet, window, PSN_APPLY, closing);
    if (answer == PSNRET_INVALID_NOCHANGEPAGE) return false;
    if (answer == PSNRET_INVALID) {
      if (static_cast<int>(i) != sheet.current) ShowPage(sheet, static_cast<int>(i));
      return false;
    }
  }
  sheet.applied = true;
  sheet.changed.clear();
  EnableWindow(Button(sheet, ID_APPLY_NOW), FALSE);
  return true;
}

void PressOk(Sheet& sheet) {
  if (!KillActive(sheet)) return;
  if (ApplyAll(sheet, TRUE)) sheet.ended = true;
}

void PressApply(Sheet& sheet) {
  if (!IsWindowEnabled(Button(sheet, ID_APPLY_NOW))) return;
  if (!KillActive(sheet)) return;
  if (ApplyAll(sheet, FALSE)) Notify(sheet, MadeWindow(sheet, sheet.current), PSN_SETACTIVE, 0);
}

void PressCancel(Sheet& sheet) {
  HWND current = MadeWindow(sheet, sheet.current);
  if (current != nullptr && Notify(sheet, current, PSN_QUERYCANCEL, 0) != 0) return;
  for (size_t i = 0; i < sheet.pages.size(); ++i) {
    HWND window = MadeWindow(sheet, static_cast<int>(i));
    if (window != nullptr) Notify(sheet, window, PSN_RESET, FALSE);
  }
  sheet.ended = true;
}

void PressHelp(Sheet& sheet) {
  HWND current = MadeWindow(sheet, sheet.current);
  if (current != nullptr && IsWindowEnabled(Button(sheet, IDHELP))) Notify(sheet, current, PSN_HELP, 0);
}

bool IsFrameButton(int id) { return id == IDOK || id == IDCANCEL || id == ID_APPLY_NOW || id == IDHELP; }

// A press of one of the frame's buttons by id; false for a button that is not there to press.
bool Press(Sheet& sheet, int id) {
  HWND button = Button(sheet, id);
  if (!IsFrameButton(id) || button == nullptr || !IsWindowVisible(button) || !IsWindowEnabled(button))
    return false;
  if (id == IDOK) PressOk(sheet);
  if (id == IDCANCEL) PressCancel(sheet);
  if (id == ID_APPLY_NOW) PressApply(sheet);
  if (id == IDHELP) PressHelp(sheet);
  return true;
}

void ForwardToPage(const Sheet& sheet, WPARAM wParam, LPARAM lParam) {
  HWND page = MadeWindow(sheet, sheet.current);
  if (page != nullptr) SendMessageW(page, WM_COMMAND, wParam, lParam);
}

// PSM_PRESSBUTTON acts as the button would even when a page gave the frame's OK button another
// id (a page may make it a button of its own and still have the sheet close through OK).
bool PressByMessage(Sheet& sheet, int id) {
  if (id == IDOK && Button(sheet, IDOK) == nullptr) {
    PressOk(sheet);
    return true;
  }
  return Press(sheet, id);
}

int ButtonOf(WPARAM psbtn) {
  switch (psbtn) {
    case PSBTN_OK:
      return IDOK;
    case PSBTN_CANCEL:
      return IDCANCEL;
    case PSBTN_APPLYNOW:
      return ID_APPLY_NOW;
    case PSBTN_HELP:
      return IDHELP;
    default:
      return 0;
  }
}

int IndexOfPage(const Sheet& sheet, HPROPSHEETPAGE page) {
  for (size_t i = 0; i < sheet.pages.size(); ++i)
    if (sheet.pages[i] == page) return static_cast<int>(i);
  return -1;
}

// The page made from the resource template id, -1 when the sheet has none.
int IndexOfTemplate(const Sheet& sheet, LPARAM templateId) {
  for (size_t i = 0; i < sheet.pages.size(); ++i) {
    LPCWSTR name = winsub::sheet::PageRecord(sheet.pages[i]).pszTemplate;
    if (IS_INTRESOURCE(name) && reinterpret_cast<UINT_PTR>(name) == static_cast<UINT_PTR>(templateId))
      return static_cast<int>(i);
  }
  return -1;
}

void MarkChanged(Sheet& sheet, HWND page, bool changed) {
  if (changed)
    sheet.changed.insert(page);
  else
    sheet.changed.erase(page);
  EnableWindow(Button(sheet, ID_APPLY_NOW), sheet.changed.empty() ? FALSE : TRUE);
}

INT_PTR Answer(HWND frame, LRESULT result) {
  SetWindowLongPtrW(frame, DWLP_MSGRESULT, result);
  return TRUE;
}

INT_PTR OnTabNotify(Sheet& sheet, const NMHDR* header) {
  if (header->code == TCN_SELCHANGING) return Answer(sheet.frame, KillActive(sheet) ? FALSE : TRUE);
  if (header->code == TCN_SELCHANGE) {
    int chosen = static_cast<int>(SendMessageW(sheet.tabs, TCM_GETCURSEL, 0, 0));
    if (!ShowPage(sheet, chosen))
      SendMessageW(sheet.tabs, TCM_SETCURSEL, static_cast<WPARAM>(sheet.current), 0);
  }
  return Answer(sheet.frame, 0);
}

INT_PTR CALLBACK SheetProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  Sheet* sheet = SheetOf(frame);
  if (sheet == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      // A button a page added to the frame speaks to the current page, as the frame's own do
      // to the frame.
      if (winsub::controls::HighWord(wParam) == BN_CLICKED &&
          !Press(*sheet, winsub::controls::LowWord(wParam)))
        ForwardToPage(*sheet, wParam, lParam);
      return TRUE;
    case WM_CLOSE:
      PressCancel(*sheet);
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && header->hwndFrom == sheet->tabs) return OnTabNotify(*sheet, header);
      return FALSE;
    }
    case PSM_CHANGED:
      MarkChanged(*sheet, reinterpret_cast<HWND>(wParam), true);
      return Answer(frame, TRUE);
    case PSM_UNCHANGED:
      MarkChanged(*sheet, reinterpret_cast<HWND>(wParam), false);
      return Answer(frame, TRUE);
    case PSM_PRESSBUTTON:
      return Answer(frame, PressByMessage(*sheet, ButtonOf(wParam)) ? TRUE : FALSE);
    case PSM_GETCURRENTPAGEHWND:
      return Answer(frame, reinterpret_cast<LRESULT>(MadeWindow(*sheet, sheet->current)));
    case PSM_SETCURSELID:
      return Answer(frame, ChangePage(*sheet, IndexOfTemplate(*sheet, lParam)) ? TRUE : FALSE);
    case PSM_SETCURSEL: {
      int index = lParam != 0 ? IndexOfPage(*sheet, reinterpret_cast<HPROPSHEETPAGE>(lParam))
                              : static_cast<int>(wParam);
      return Answer(frame, ChangePage(*sheet, index) ? TRUE : FALSE);
    }
    default:
      break;
  }
  if (message == winsub::user::kUserPressSheetButton)
    return Answer(frame, Press(*sheet, static_cast<int>(wParam)) ? TRUE : FALSE);
  return FALSE;
}

HWND MakeButton(HWND frame, int id, LPCWSTR text, DWORD style, int x, int y) {
  return CreateWindowExW(0, u"BUTTON", text, WS_CHILD | WS_TABSTOP | style, x, y, kButtonWidth, kButtonHeight,
                         frame, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

// The buttons sit right-aligned under the tab strip: OK, Cancel, Apply, Help.
void MakeButtons(const Sheet& sheet, int right, int top, bool withApply, bool withHelp) {
  struct Row {
    int id;
    LPCWSTR text;
    DWORD style;
    bool shown;
  };
  const Row rows[] = {
      {IDOK, u"OK", BS_DEFPUSHBUTTON, true},
      {IDCANCEL, u"Cancel", BS_PUSHBUTTON, true},
      {ID_APPLY_NOW, u"&Apply", BS_PUSHBUTTON | WS_DISABLED, withApply},
      {IDHELP, u"Help", BS_PUSHBUTTON, withHelp},
  };
  int x = right;
  for (int i = static_cast<int>(sizeof rows / sizeof rows[0]) - 1; i >= 0; --i) {
    const Row& row = rows[i];
    if (row.shown) x -= kButtonWidth;
    MakeButton(sheet.frame, row.id, row.text, row.style | (row.shown ? WS_VISIBLE : 0), x, top);
    if (row.shown) x -= kButtonGap;
  }
}

// Every child of the frame but the tabs and the pages moves by (dx, dy).
void MoveButtons(const Sheet& sheet, HWND page, int dx, int dy) {
  for (HWND child = GetWindow(sheet.frame, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (child == sheet.tabs || child == page) continue;
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, sheet.frame, reinterpret_cast<POINT*>(&rect), 2);
    MoveWindow(child, rect.left + dx, rect.top + dy, rect.right - rect.left, rect.bottom - rect.top, FALSE);
  }
}

bool AnyPageHasHelp(const Sheet& sheet) {
  for (HPROPSHEETPAGE page : sheet.pages)
    if (winsub::sheet::PageRecord(page).dwFlags & PSP_HASHELP) return true;
  return false;
}

std::u16string FrameCaption(LPCWSTR caption, DWORD flags) {
  std::u16string text = caption != nullptr && !IS_INTRESOURCE(caption) ? caption : u"";
  if (flags & PSH_PROPTITLE) text += u" Properties";
  return text;
}

// The frame, sized round the largest page; false when the start page cannot be made.
bool MakeFrame(Sheet& sheet, const winsub::sheet::SheetRequest& request) {
  std::u16string caption = FrameCaption(request.caption, request.flags);
  sheet.frame = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, WC_DIALOG, caption.c_str(),
                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, 0, request.owner,
                                nullptr, nullptr, nullptr);
  if (sheet.frame == nullptr) return false;
  SetWindowLongPtrW(sheet.frame, DWLP_USER, reinterpret_cast<LONG_PTR>(&sheet));
  SetWindowLongPtrW(sheet.frame, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&SheetProc));
  sheet.tabs = CreateWindowExW(
      0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, kMargin, kMargin, 0, 0, sheet.frame,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_SHEET_TABS)), nullptr, nullptr);
  if (sheet.tabs == nullptr) return false;
  for (size_t i = 0; i < sheet.pages.size(); ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    std::u16string title = PageTitle(sheet.pages[i], nullptr);
    item.pszText = const_cast<LPWSTR>(title.c_str());
    SendMessageW(sheet.tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  sheet.pageOrigin = {kMargin + kPageInset, kMargin + kTabHeader + kPageInset};
  // The buttons exist before the first page is made, as a page may rework them when it starts;
  // they move under the tabs, as they then stand, once the page's size is known.
  POINT provisional{kMargin + 2 * kPageInset, kMargin + kTabHeader + 2 * kPageInset + kMargin};
  MakeButtons(sheet, provisional.x, provisional.y, !(request.flags & PSH_NOAPPLYNOW),
              (request.flags & PSH_HASHELP) || AnyPageHasHelp(sheet));
  int start = request.startPage < sheet.pages.size() ? static_cast<int>(request.startPage) : 0;
  HWND first = MakePage(sheet, start);
  if (first == nullptr) return false;
  SIZE largest = LargestPage(sheet, first);
  int pageWidth = largest.cx;
  int pageHeight = largest.cy;
  int tabsWidth = pageWidth + 2 * kPageInset;
  int tabsHeight = pageHeight + kTabHeader + 2 * kPageInset;
  MoveWindow(sheet.tabs, kMargin, kMargin, tabsWidth, tabsHeight, FALSE);
  SetWindowPos(sheet.tabs, kBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  int buttonsTop = kMargin + tabsHeight + kMargin;
  MoveButtons(sheet, first, kMargin + tabsWidth - provisional.x, buttonsTop - provisional.y);
  // The frame's client area holds the tabs and buttons; its caption and border come on top.
  RECT insets = winsub::user::FrameInsets(static_cast<DWORD>(GetWindowLongW(sheet.frame, GWL_STYLE)),
                                          static_cast<DWORD>(GetWindowLongW(sheet.frame, GWL_EXSTYLE)));
  MoveWindow(sheet.frame, 0, 0, insets.left + kMargin + tabsWidth + kMargin + insets.right,
             insets.top + buttonsTop + kButtonHeight + kMargin + insets.bottom, FALSE);
  return ShowPage(sheet, start);
}

// The modal loop: the frame's owner is disabled while it runs. A loop that runs dry (nothing
// scripted, no timer due) ends as Cancel would.
void RunModal(Sheet& sheet, HWND owner) {
  bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  ShowWindow(sheet.frame, SW_SHOW);
  if (!winsub::user::RunModalLoop(sheet.frame, &sheet.ended) && !sheet.ended) {
    PressCancel(sheet);
    sheet.ended = true;
  }
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
}

void DestroyFrame(Sheet& sheet) {
  if (sheet.frame != nullptr) {
    SetWindowLongPtrW(sheet.frame, DWLP_USER, 0);
    DestroyWindow(sheet.frame);
  }
  for (HPROPSHEETPAGE page : sheet.pages) winsub::sheet::ForgetPageWindow(page);
}
}  // namespace

namespace winsub::sheet {
INT_PTR RunSheet(const SheetRequest& request) {
  if (request.pages.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  Sheet sheet;
  sheet.flags = request.flags;
  sheet.pages = request.pages;
  if (!MakeFrame(sheet, request)) {
    DestroyFrame(sheet);
    return -1;
  }
  RunModal(sheet, request.owner);
  DestroyFrame(sheet);
  return sheet.applied ? 1 : 0;
}
}  // namespace winsub::sheet

namespace {
// The pages of a header: its records made into pages, or its page handles.
bool CollectPages(LPCPROPSHEETHEADERW header, std::vector<HPROPSHEETPAGE>* pages) {
  const auto* record = reinterpret_cast<const BYTE*>(header->ppsp);
  for (UINT i = 0; i < header->nPages; ++i) {
    HPROPSHEETPAGE page = nullptr;
    if (header->dwFlags & PSH_PROPSHEETPAGE) {
      const auto* one = reinterpret_cast<LPCPROPSHEETPAGEW>(record);
      page = CreatePropertySheetPageW(one);
      if (page != nullptr) record += one->dwSize;
    } else {
      page = header->phpage[i];
    }
    if (page == nullptr || !winsub::sheet::IsLivePage(page)) return false;
    pages->push_back(page);
  }
  return true;
}
}  // namespace

// Pages handed in either form are destroyed when the sheet closes, as on Windows.
WINSUB_API INT_PTR PropertySheetW(LPCPROPSHEETHEADERW header) {
  if (header == nullptr || header->dwSize < kSmallestHeader || header->nPages == 0 ||
      (header->dwFlags & (PSH_MODELESS | PSH_WIZARD)) || header->ppsp == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  winsub::sheet::SheetRequest request;
  request.owner = header->hwndParent;
  request.caption = header->pszCaption;
  request.flags = header->dwFlags;
  request.startPage = (header->dwFlags & PSH_USEPSTARTPAGE) ? 0 : header->nStartPage;
  INT_PTR result = -1;
  if (CollectPages(header, &request.pages)) result = winsub::sheet::RunSheet(request);
  for (HPROPSHEETPAGE page : request.pages) DestroyPropertySheetPage(page);
  if (!(header->dwFlags & PSH_PROPSHEETPAGE) && result < 0) {
    // Handles the sheet never took are still destroyed, as a failed sheet does on Windows.
    for (UINT i = static_cast<UINT>(request.pages.size()); i < header->nPages; ++i)
      DestroyPropertySheetPage(header->phpage[i]);
  }
  return result;
}

namespace winsub::controls {
WINSUB_CXX_API bool SheetPages(HWND frame, std::vector<UINT_PTR>* templateIds, int* current) {
  if (!IsWindow(frame) || GetWindowLongPtrW(frame, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(&SheetProc))
    return false;
  const Sheet* sheet = SheetOf(frame);
  if (sheet == nullptr) return false;
  templateIds->clear();
  for (HPROPSHEETPAGE page : sheet->pages) {
    LPCWSTR name = winsub::sheet::PageRecord(page).pszTemplate;
    templateIds->push_back(IS_INTRESOURCE(name) ? reinterpret_cast<UINT_PTR>(name) : 0);
  }
  *current = sheet->current;
  return true;
}
}  // namespace winsub::controls
