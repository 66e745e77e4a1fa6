// The pages of a sheet, the page wrapper that installs the save-preset buttons, the deferred
// layout of a new page and the common property-sheet UI's loader.
#include "ui64/sheet/sheet_pages.h"

#include <algorithm>

#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "settings/services/decorated_strings.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/dialogs/class_procs.h"
#include "ui64/session/interface_session.h"
#include "ui64/session/page_lookups.h"
#include "ui64/sheet/sheet_state.h"
#include "winsub/ddi.h"
#include "winsub/modules.h"
#include "winsub/resources.h"

namespace {
// These two bits live in the context's change state. InstallPresetButtons clears each one once its
// button exists, so a request is served once.
constexpr DWORD kWantSaveNewPreset = 0x80000000;
constexpr DWORD kWantOverwritePreset = 0x40000000;
constexpr int kFitMargin = 3;
constexpr int kCaptionChars = 64;

// A null module counts as having no template, so the page is skipped before a property page is
// made for it.
bool HasTemplate(HMODULE module, WORD pageId) {
  return module && FindResourceW(module, MAKEINTRESOURCEW(pageId), RT_DIALOG) != nullptr;
}

// Returns 1 or 0 so that CreateSheetPages can sum the answers into its page count.
int AddPage(PrinterContext* context, InterfaceSession* session, const PageRecord& page) {
  PROPSHEETPAGEW record{};
  record.dwSize = sizeof record;
  record.dwFlags = PSP_HASHELP;
  record.hInstance = context->resourceModule;
  record.pszTemplate = MAKEINTRESOURCEW(page.pageId);
  record.pfnDlgProc = &PageDialogProc;
  // The context travels in the page record, where PageDialogProc picks it up at WM_INITDIALOG.
  record.lParam = reinterpret_cast<LPARAM>(context);
  HPROPSHEETPAGE made = CreatePropertySheetPageW(&record);
  if (!made) return 0;
  if (session->sheetCallback(session->sheetHandle, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(made),
                             0))
    return 1;
  // The sheet refused the page, so the handle still belongs to this function and would leak if it
  // were not destroyed here.
  DestroyPropertySheetPage(made);
  return 0;
}

// ---- The save-preset buttons --------------------------------------------------------------

RECT RectIn(HWND parent, HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  // GetWindowRect answers in screen coordinates. Mapping both corners from the null window gives
  // the parent's client coordinates, which MoveWindow and CreateWindowExW expect for a child.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void SetCaption(PrinterContext* context, HWND button, UINT stringId) {
  WCHAR text[kCaptionChars] = {};
  LoadResourceString(context, stringId, text, kCaptionChars, 1);
  SetWindowTextW(button, text);
}

// A second button beside OK that looks and behaves as OK does.
void AddSaveNewButton(PrinterContext* context, HWND sheet, HWND ok, POINT at, const RECT& okRect) {
  // The default-button bit is dropped so that OK stays the only one of the two drawn as the
  // default.
  LONG_PTR style = GetWindowLongPtrW(ok, GWL_STYLE) & ~static_cast<LONG_PTR>(BS_DEFPUSHBUTTON);
  HWND button = CreateWindowExW(
      static_cast<DWORD>(GetWindowLongPtrW(ok, GWL_EXSTYLE)), u"BUTTON", u"", static_cast<DWORD>(style), at.x,
      at.y, okRect.right - okRect.left, okRect.bottom - okRect.top, sheet,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCommandSaveNewPreset)), nullptr, nullptr);
  if (!button) return;
  SetCaption(context, button, kString_SaveNewPresetButton);
  // Sharing OK's window procedure and user data makes the new button run the same code as OK; its
  // control ID is what tells the two apart.
  SetWindowLongPtrW(button, GWLP_WNDPROC, GetWindowLongPtrW(ok, GWLP_WNDPROC));
  SetWindowLongPtrW(button, GWLP_USERDATA, GetWindowLongPtrW(ok, GWLP_USERDATA));
  SendMessageW(button, WM_SETFONT, static_cast<WPARAM>(SendMessageW(ok, WM_GETFONT, 0, 0)), TRUE);
}

// With its ID replaced, the button reports the preset command instead of IDOK, and GetDlgItem no
// longer finds it under IDOK.
void Rename(PrinterContext* context, HWND button, WORD id, UINT stringId) {
  SetCaption(context, button, stringId);
  SetWindowLongPtrW(button, GWLP_ID, id);
}

// The width that shows each caption whole in the button's font, beside its frame.
int CaptionWidth(PrinterContext* context, HWND button, std::initializer_list<UINT> stringIds) {
  constexpr int kFramePadding = 12;
  HDC dc = GetDC(button);
  if (!dc) return 0;
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0));
  // A null font means the button uses the system font, so the DC's own font is kept for measuring
  // and nothing has to be put back.
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  int widest = 0;
  for (UINT id : stringIds) {
    WCHAR text[kCaptionChars] = {};
    LoadResourceString(context, id, text, kCaptionChars, 1);
    SIZE size{};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    widest = std::max(widest, static_cast<int>(size.cx) + kFramePadding);
  }
  if (old) SelectObject(dc, old);
  ReleaseDC(button, dc);
  return widest;
}

// Widens OK, adds a second button when both presets are requested, and gives OK the remaining
// command. It must run while the button still has the ID IDOK; without such a button it leaves the
// request bits set.
void InstallPresetButtons(PrinterContext* context, HWND page) {
  DWORD state = GetChangeState(context);
  if (!(state & (kWantSaveNewPreset | kWantOverwritePreset))) return;
  HWND sheet = GetParent(page);
  HWND ok = GetDlgItem(sheet, IDOK);
  HWND cancel = GetDlgItem(sheet, IDCANCEL);
  if (!ok) return;
  RECT okRect = RectIn(sheet, ok);
  // A 75-pixel OK asks for 100 pixels; if the widest caption with its padding needs 122, then 122
  // wins. Both captions are measured because OK may receive either one.
  int width =
      std::max<int>((okRect.right - okRect.left) * 4 / 3,
                    CaptionWidth(context, ok, {kString_SaveNewPresetButton, kString_OverwritePresetButton}));
  // The right edge stays put and the button grows leftwards, so it does not run into a Cancel
  // button on its right.
  okRect.left = okRect.right - width;
  MoveWindow(ok, okRect.left, okRect.top, width, okRect.bottom - okRect.top, TRUE);
  RECT cancelRect = cancel ? RectIn(sheet, cancel) : okRect;
  // The new button lies as far left of OK as Cancel lies right of it. With OK at 175 to 275 and
  // Cancel at 280, the step is 105, so the button starts at 70, ends at 170 and keeps the same
  // 5-pixel gap.
  POINT at{2 * okRect.left - cancelRect.left, cancelRect.top};
  // When both are wanted, the extra button takes the save-new command. Clearing that bit makes the
  // state read again below choose the overwrite branch for OK.
  if ((state & kWantSaveNewPreset) && (state & kWantOverwritePreset)) {
    AddSaveNewButton(context, sheet, ok, at, okRect);
    ClearChangeBits(context, kWantSaveNewPreset);
  }
  state = GetChangeState(context);
  if (state & kWantSaveNewPreset) {
    Rename(context, ok, kCommandSaveNewPreset, kString_SaveNewPresetButton);
    ClearChangeBits(context, kWantSaveNewPreset);
  } else if (state & kWantOverwritePreset) {
    Rename(context, ok, kCommandOverwritePreset, kString_OverwritePresetButton);
    ClearChangeBits(context, kWantOverwritePreset);
  }
  MarkChanged(context, kExtraButtonsInstalled);
  RestoreClassProcs(context, sheet);
}

void HideChildren(HWND window) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    ShowWindow(child, SW_HIDE);
}

// ---- The deferred layout ------------------------------------------------------------------

bool IsControlWindow(const PageRecord* page, HWND window) {
  if (!page) return false;
  for (int16_t i = 0; i < page->controlCount; ++i)
    if (page->controls[i].window == window) return true;
  return false;
}

// Edges are scaled rather than sizes, so children that share an edge still share it after
// rounding. With width 400 and right 500, a child from 100 to 300 moves to 80 to 240.
void ScaleChildren(HWND page, int width, int height, int right, int bottom) {
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT rect = RectIn(page, child);
    int left = MulDiv(rect.left, width, right);
    int top = MulDiv(rect.top, height, bottom);
    MoveWindow(child, left, top, MulDiv(rect.right, width, right) - left,
               MulDiv(rect.bottom, height, bottom) - top, TRUE);
  }
}

}  // namespace

// A page's rules stand in a constraint row that no setting's item shares, so a page without a
// description item of its own is judged by that row.
bool IsPageShownByDescription(PrinterContext* context, const PageRecord& page) {
  // A page without a key, or a context without a description image, has no rule to hide it.
  if (page.key == 0 || !context->descImage) return true;
  auto key = static_cast<WORD>(page.key);
  if (const DescItem* node = FindDescItemByKey(key, context)) return !IsOptionDisabled(node, 0, context);
  // Only a positive answer hides the page; zero and negative answers leave it shown.
  return IsOptionDisabledByKey(key, 0, context) <= 0;
}

// Returns how many pages the sheet accepted, or 0 when the context or session is not ready. A page
// that fails does not stop those after it.
int CreateSheetPages(PrinterContext* context, int sheetFlag) {
  if (!context || !context->workArea || !context->pages || !context->pages->rows) return 0;
  InterfaceSession* session = GetInterfaceSession(context);
  if (!session || !session->sheetCallback || !session->sheetHandle) return 0;
  context->workArea->dialogAcceptedFlag = 0;
  int added = 0;
  for (WORD i = 0; i < context->pages->count; ++i) {
    const PageRecord& page = context->pages->rows[i];
    if (!(page.flags & sheetFlag) || !IsPageShownByDescription(context, page)) continue;
    if (!HasTemplate(context->resourceModule, page.pageId)) continue;
    added += AddPage(context, session, page);
  }
  return added;
}

void InitSheetCom(PrinterContext* context) {
  SheetState* sheet = GetSheetState(context);
  HRESULT result = CoInitialize(nullptr);
  // S_FALSE, for COM already initialised on this thread, is a success that also needs its
  // CoUninitialize. A failure such as RPC_E_CHANGED_MODE must not be balanced, so the flag stays
  // 0.
  if (sheet) sheet->comInitialised = result >= 0 ? 1 : 0;
}

void UninitSheetCom(PrinterContext* context) {
  SheetState* sheet = FindSheetState(context);
  if (!sheet || !sheet->comInitialised) return;
  CoUninitialize();
  // Clearing the flag keeps a second call from uninitialising COM twice.
  sheet->comInitialised = 0;
}

// Returns -1 when the library or its entry point is not found. The library stays loaded until the
// call returns, since the called code lives in it.
LONG RunCommonPropertySheet(HWND owner, PFNPROPSHEETUI ui, LPARAM parameter, LPDWORD result) {
  HMODULE module = LoadLibraryW(u"compstui.dll");
  if (!module) return -1;
  auto run = winsub::ProcAs<PFNCOMMONPROPERTYSHEETUIW>(GetProcAddress(module, "CommonPropertySheetUIW"));
  LONG answer = run ? run(owner, ui, parameter, result) : -1;
  FreeLibrary(module);
  return answer;
}

INT_PTR CALLBACK PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG) return DialogProc(window, message, wParam, lParam);
  const auto* record = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
  auto* context = record ? reinterpret_cast<PrinterContext*>(record->lParam) : nullptr;
  if (context && record) {
    // The template field holds a resource number made by MAKEINTRESOURCEW, so the pointer's value
    // is the page ID.
    context->currentPageId = reinterpret_cast<UINT_PTR>(record->pszTemplate);
    InstallPresetButtons(context, window);
  }
  // Children stay hidden until FitPageChildren has placed them, which keeps the unscaled layout
  // from showing.
  HideChildren(window);
  // DialogProc receives the context in lParam here, not the property page record that Windows
  // passed.
  return DialogProc(window, message, wParam, reinterpret_cast<LPARAM>(context));
}

void FitPageChildren(PrinterContext* context, HWND page) {
  if (!context || !page) return;
  RECT client{};
  GetClientRect(page, &client);
  int width = client.right - client.left - kFitMargin;
  int height = client.bottom - client.top - kFitMargin;
  // Starting from the available size means the scale never enlarges, and a direction that fits
  // keeps its factor of 1. A client width of 403 gives 400; a child reaching 500 then scales
  // widths by 400/500.
  int right = width;
  int bottom = height;
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT rect = RectIn(page, child);
    if (rect.right > right) right = rect.right;
    if (rect.bottom > bottom) bottom = rect.bottom;
  }
  if (right > width || bottom > height) ScaleChildren(page, width, height, right, bottom);
  PageRecord* record = ContextPage(context, FindPageByWindow(context, page));
  // Only children missing from the page's control records are shown here. Without a record, every
  // child counts as missing and is shown.
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (!IsControlWindow(record, child)) ShowWindow(child, SW_SHOW);
  EnableWindow(page, TRUE);
  if (InterfaceSession* session = FindInterfaceSession(context)) session->pageInitialising = 0;
  ClearItemChangeBits(context);
  if (record) RefreshPage(context, record, 1);
}
