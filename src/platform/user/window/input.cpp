// Input state and the default window procedure: focus, activation and capture per thread, the
// simulated pointer and keys, cursors, the fixed table of system metrics and colours, and
// COM's per-thread start count.
#include <map>
#include <mutex>

#include "gdi/system_objects.h"
#include "user/controls/own_bar.h"
#include "user/window/nonclient_paint.h"
#include "user/window/script_state.h"
#include "user/window/window_table.h"
#include "winsub/errors.h"
#include "winsub/host/user_host.h"
#include "winsub/wtext.h"

namespace winsub::user {
namespace {
// Focus, active window and capture belong to the calling thread, so they need no lock. They are
// bare handles that can outlive their window, which is why the getters below test them with
// IsWindow and clear them.
thread_local HWND tFocus = nullptr;
thread_local HWND tActive = nullptr;
thread_local HWND tCapture = nullptr;
thread_local int tComCount = 0;

// Guards the pointer position, current cursor, show count and loaded cursors, which all threads
// share. The mutex is allocated and never freed, so it still works for calls made while static
// objects are being destroyed.
std::mutex& CursorLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}
POINT gPointer{0, 0};
HCURSOR gCursor = nullptr;
int gCursorShowCount = 0;

// Stock cursors are fixed handles from their ids; module cursors get handles of their own.
constexpr uintptr_t kStockCursorBase = 0x30000;
// Lies above every possible stock handle: the largest listed id, 32651, gives 0x37F8B, so the two
// kinds cannot be confused.
constexpr uintptr_t kFirstModuleCursor = 0x50000;
constexpr WORD kStockCursorIds[] = {32512, 32513, 32514, 32515, 32516, 32646, 32648, 32649, 32650, 32651};

// One row of the table that GetSystemMetrics searches; the order of rows does not matter.
struct Metric {
  int index;
  int value;
};
// A 1024 x 768 screen with the classic look's metrics.
constexpr Metric kMetrics[] = {
    {SM_CXSCREEN, 1024},
    {SM_CYSCREEN, 768},
    {SM_CXVSCROLL, 17},
    {SM_CYHSCROLL, 17},
    {SM_CYCAPTION, 19},
    {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},
    {SM_CYVTHUMB, 17},
    {SM_CXHTHUMB, 17},
    {SM_CXICON, 32},
    {SM_CYICON, 32},
    {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},
    {SM_CYMENU, 19},
    {SM_CXFULLSCREEN, 1024},
    {SM_CYFULLSCREEN, 749},
    {SM_CYVSCROLL, 17},
    {SM_CXHSCROLL, 17},
    {SM_SWAPBUTTON, 0},
    {SM_CXMIN, 112},
    {SM_CYMIN, 27},
    {SM_CXSIZE, 18},
    {SM_CYSIZE, 18},
    {SM_CXFRAME, 4},
    {SM_CYFRAME, 4},
    {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4},
    {SM_MENUDROPALIGNMENT, 0},
    {SM_CMOUSEBUTTONS, 3},
    {SM_CXEDGE, 2},
    {SM_CYEDGE, 2},
    {SM_CXSMICON, 16},
    {SM_CYSMICON, 16},
    {SM_CXDRAG, 4},
    {SM_CYDRAG, 4},
    {SM_CXMENUCHECK, 13},
    {SM_CYMENUCHECK, 13},
    {SM_CXVIRTUALSCREEN, 1024},
    {SM_CYVIRTUALSCREEN, 768},
    {SM_CMONITORS, 1},
    {SM_REMOTESESSION, 0},
};

// The classic colour scheme, by COLOR_ index.
constexpr COLORREF Rgb(int r, int g, int b) {
  // Packs red into the lowest byte, as COLORREF requires: Rgb(58, 110, 165) is 0x00A56E3A.
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
// The position is the COLOR_ index, so an entry inserted in the middle would shift every colour
// after it.
constexpr COLORREF kColors[] = {
    Rgb(212, 208, 200), Rgb(58, 110, 165),  Rgb(10, 36, 106),   Rgb(128, 128, 128), Rgb(212, 208, 200),
    Rgb(255, 255, 255), Rgb(0, 0, 0),       Rgb(0, 0, 0),       Rgb(0, 0, 0),       Rgb(255, 255, 255),
    Rgb(212, 208, 200), Rgb(212, 208, 200), Rgb(128, 128, 128), Rgb(10, 36, 106),   Rgb(255, 255, 255),
    Rgb(212, 208, 200), Rgb(128, 128, 128), Rgb(128, 128, 128), Rgb(0, 0, 0),       Rgb(212, 208, 200),
    Rgb(255, 255, 255), Rgb(64, 64, 64),    Rgb(212, 208, 200), Rgb(0, 0, 0),       Rgb(255, 255, 225),
    Rgb(181, 181, 181), Rgb(0, 0, 128),     Rgb(166, 202, 240), Rgb(192, 192, 192), Rgb(10, 36, 106),
    Rgb(212, 208, 200),
};
constexpr int kColorCount = static_cast<int>(sizeof kColors / sizeof kColors[0]);

// Module cursors by module and resource ("#id" for an integer id, else the folded name).
std::map<std::pair<HINSTANCE, std::u16string>, HCURSOR>& LoadedCursors() {
  // Callers hold CursorLock. The map is never freed and entries are never erased, and LoadCursorW
  // relies on that to derive new handles from its size.
  static auto* loaded = new std::map<std::pair<HINSTANCE, std::u16string>, HCURSOR>;
  return *loaded;
}

// True when the window exists and was created by the calling thread. Focus, activation and capture
// use it because their state is per thread and must not name another thread's window.
bool SameThread(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  Window* w = FindOrFail(hwnd);
  if (w == nullptr) return false;
  if (w->thread != std::this_thread::get_id()) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return false;
  }
  return true;
}
}  // namespace

// Called by DestroyWindow while the window still exists. It drops focus and capture held by the
// window or a descendant, with the usual messages; activation is cleared silently and only for the
// window itself.
void ForgetFocusAndCapture(HWND hwnd) {
  if (tFocus == hwnd || IsChild(hwnd, tFocus)) SetFocus(nullptr);
  if (tCapture == hwnd || IsChild(hwnd, tCapture)) ReleaseCapture();
  if (tActive == hwnd) tActive = nullptr;
}
}  // namespace winsub::user

using winsub::user::Find;
using winsub::user::TableLock;
using winsub::user::Window;

// ---- Focus, activation, capture ------------------------------------------------------------------------
WINSUB_API HWND SetFocus(HWND hwnd) {
  HWND old = winsub::user::tFocus;
  if (hwnd == nullptr) {
    // Giving up the focus leaves the active window as it is.
    winsub::user::tFocus = nullptr;
    if (old && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  if (!winsub::user::SameThread(hwnd)) return nullptr;
  if (!IsWindowEnabled(hwnd)) return nullptr;
  if (hwnd == old) return old;
  // The new state is stored before any message, so a WM_KILLFOCUS handler calling GetFocus already
  // sees the new window. The root becomes active without a WM_ACTIVATE.
  winsub::user::tFocus = hwnd;
  winsub::user::tActive = GetAncestor(hwnd, GA_ROOT);
  if (old && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The WM_KILLFOCUS handler may have moved the focus again or destroyed this window; WM_SETFOCUS
  // is then left out.
  if (winsub::user::tFocus == hwnd && IsWindow(hwnd))
    SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old && IsWindow(old) ? old : nullptr), 0);
  return old;
}

WINSUB_API HWND GetFocus(void) {
  if (winsub::user::tFocus && !IsWindow(winsub::user::tFocus)) winsub::user::tFocus = nullptr;
  return winsub::user::tFocus;
}

WINSUB_API HWND GetActiveWindow(void) {
  if (winsub::user::tActive && !IsWindow(winsub::user::tActive)) winsub::user::tActive = nullptr;
  return winsub::user::tActive;
}

// Activates the top-level window that holds hwnd, or none for null. If that root is already
// active, no messages are sent; otherwise the old window hears WA_INACTIVE before the new one
// hears WA_ACTIVE.
WINSUB_API HWND SetActiveWindow(HWND hwnd) {
  HWND old = GetActiveWindow();
  if (hwnd && !winsub::user::SameThread(hwnd)) return nullptr;
  HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
  if (root == old) return old;
  // Stored first, so both handlers see the new active window.
  winsub::user::tActive = root;
  if (old) SendMessageW(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(root));
  if (root) SendMessageW(root, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  return old;
}

// Activation is kept per thread, so this answers for the calling thread.
WINSUB_API HWND GetForegroundWindow(void) { return GetActiveWindow(); }

WINSUB_API BOOL SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  SetActiveWindow(hwnd);
  return TRUE;
}

// Directs the thread's capture to hwnd and returns the earlier holder, which is told through
// WM_CAPTURECHANGED unless it is the same window.
WINSUB_API HWND SetCapture(HWND hwnd) {
  HWND old = winsub::user::tCapture;
  if (!winsub::user::SameThread(hwnd)) return nullptr;
  winsub::user::tCapture = hwnd;
  if (old && old != hwnd && IsWindow(old))
    SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

WINSUB_API HWND GetCapture(void) {
  if (winsub::user::tCapture && !IsWindow(winsub::user::tCapture)) winsub::user::tCapture = nullptr;
  return winsub::user::tCapture;
}

WINSUB_API BOOL ReleaseCapture(void) {
  HWND old = winsub::user::tCapture;
  // Cleared before the message, so a handler that calls ReleaseCapture again finds nothing to
  // release and the calls do not recurse.
  winsub::user::tCapture = nullptr;
  if (old && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

// ---- Keys and pointer -------------------------------------------------------------------------------------
WINSUB_API SHORT GetKeyState(INT virtKey) {
  // Only the high bit is reported, which makes the SHORT negative while the key is down; the
  // toggle bit stays 0.
  return winsub::user::KeyIsDown(virtKey) ? static_cast<SHORT>(0x8000) : 0;
}

WINSUB_API SHORT GetAsyncKeyState(INT virtKey) { return GetKeyState(virtKey); }

WINSUB_API BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  std::lock_guard<std::mutex> guard(winsub::user::CursorLock());
  *point = winsub::user::gPointer;
  return TRUE;
}

// Stores the position as given, without limiting it to the screen or sending a mouse message.
WINSUB_API BOOL SetCursorPos(INT x, INT y) {
  std::lock_guard<std::mutex> guard(winsub::user::CursorLock());
  winsub::user::gPointer = POINT{x, y};
  return TRUE;
}

// ---- Cursors
// -------------------------------------------------------------------------------------------------
WINSUB_API HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  // Tested first because a null pointer would also pass IS_INTRESOURCE, as id 0.
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Without a module only the listed stock ids are known: id 32512 gives handle 0x37F00. A string
  // name fails here.
  if (instance == nullptr) {
    if (IS_INTRESOURCE(name)) {
      WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
      for (WORD stock : winsub::user::kStockCursorIds)
        if (stock == id) return reinterpret_cast<HCURSOR>(winsub::user::kStockCursorBase + id);
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The resource must exist in one of the two forms before a handle is given out; its image is not
  // read here.
  if (FindResourceW(instance, name, RT_CURSOR) == nullptr &&
      FindResourceW(instance, name, RT_GROUP_CURSOR) == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The same resource answers the same shared cursor, as Windows does.
  std::u16string key = IS_INTRESOURCE(name)
                           ? u"#" + winsub::Utf8ToUtf16(std::to_string(reinterpret_cast<ULONG_PTR>(name)))
                           : winsub::FoldCase(name);
  std::lock_guard<std::mutex> guard(winsub::user::CursorLock());
  auto* loaded = &winsub::user::LoadedCursors();
  auto it = loaded->find({instance, key});
  if (it != loaded->end()) return it->second;
  // The size is taken before the new entry goes in, so the first module cursor is 0x50000 and the
  // second 0x50004.
  HCURSOR cursor = reinterpret_cast<HCURSOR>(winsub::user::kFirstModuleCursor +
                                             4 * static_cast<uintptr_t>(loaded->size()));
  (*loaded)[{instance, key}] = cursor;
  return cursor;
}

namespace winsub::user {
// Turns a handle back into the integer id it was loaded with. Cursors loaded by name, and handles
// LoadCursorW never gave out, yield 0.
WINSUB_CXX_API UINT_PTR CursorResourceId(HCURSOR cursor) {
  auto value = reinterpret_cast<uintptr_t>(cursor);
  // Stock handles carry their id in the offset from the base, so this constant table needs no
  // lock.
  for (WORD stock : kStockCursorIds)
    if (value == kStockCursorBase + stock) return stock;
  std::lock_guard<std::mutex> guard(CursorLock());
  for (const auto& [key, loaded] : LoadedCursors()) {
    if (loaded != cursor || key.second.empty() || key.second[0] != u'#') continue;
    UINT_PTR id = 0;
    // Reads the decimal digits after the '#': for "#101" the id grows 1, 10, 101.
    for (size_t i = 1; i < key.second.size(); ++i) id = id * 10 + static_cast<UINT_PTR>(key.second[i] - u'0');
    return id;
  }
  return 0;
}
}  // namespace winsub::user

// Stores the handle, null included, and returns the one before it. The value is shared by all
// threads.
WINSUB_API HCURSOR SetCursor(HCURSOR cursor) {
  std::lock_guard<std::mutex> guard(winsub::user::CursorLock());
  HCURSOR old = winsub::user::gCursor;
  winsub::user::gCursor = cursor;
  return old;
}

WINSUB_API HCURSOR GetCursor(void) {
  std::lock_guard<std::mutex> guard(winsub::user::CursorLock());
  return winsub::user::gCursor;
}

// Frees nothing: LoadCursorW hands the same handle to every caller, so it has to remain usable
// after one of them destroys it.
WINSUB_API BOOL DestroyCursor(HCURSOR cursor) { return cursor != nullptr; }

// Keeps a balance rather than a switch and returns it after the change: from 0, two hides give -2,
// and two shows are needed to return to 0.
WINSUB_API INT ShowCursor(BOOL show) {
  std::lock_guard<std::mutex> guard(winsub::user::CursorLock());
  winsub::user::gCursorShowCount += show ? 1 : -1;
  return winsub::user::gCursorShowCount;
}

// ---- Metrics and colours
// ---------------------------------------------------------------------------------------
WINSUB_API INT GetSystemMetrics(INT index) {
  for (const auto& m : winsub::user::kMetrics)
    if (m.index == index) return m.value;
  // A metric missing from the table also reads 0, so the result does not tell it from one listed
  // as 0.
  return 0;
}

WINSUB_API DWORD GetSysColor(INT index) {
  // Valid indexes run from 0 to 30. The 0 returned for others is also the value of black.
  if (index < 0 || index >= winsub::user::kColorCount) return 0;
  return winsub::user::kColors[index];
}

WINSUB_API HBRUSH GetSysColorBrush(INT index) {
  if (index < 0 || index >= winsub::user::kColorCount) return nullptr;
  // Made all at once on first use and kept for the process, as the system's own brushes are.
  static HBRUSH* brushes = [] {
    // The initializer of a function's static runs once even when several threads arrive together,
    // so each index keeps a single brush. Callers share these and must not delete them.
    auto* made = new HBRUSH[winsub::user::kColorCount];
    for (int i = 0; i < winsub::user::kColorCount; ++i)
      made[i] = winsub::gdi::CreateSystemBrush(winsub::user::kColors[i]);
    return made;
  }();
  return brushes[index];
}

// ---- COM
// ------------------------------------------------------------------------------------------------------------
WINSUB_API HRESULT CoInitialize(LPVOID reserved) {
  (void)reserved;
  // The first call on a thread gets S_OK, nested ones S_FALSE; both raise the count and need a
  // matching CoUninitialize.
  return winsub::user::tComCount++ == 0 ? S_OK : S_FALSE;
}

WINSUB_API void CoUninitialize(void) {
  // Surplus calls are ignored, so the count cannot fall below 0 and spoil the next CoInitialize.
  if (winsub::user::tComCount > 0) --winsub::user::tComCount;
}

// ---- The default window procedure
// -----------------------------------------------------------------------------------
namespace {
// Copies for WM_GETTEXT. The size includes the terminator and the result does not: "Hello" with
// size 4 gives "Hel" and 3.
LRESULT CopyText(const std::u16string& text, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  if (out == nullptr || size == 0) return 0;
  // The limit keeps a huge WPARAM from turning into a negative int.
  lstrcpynW(out, text.c_str(), static_cast<int>(std::min<WPARAM>(size, 0x7FFFFFFF)));
  return lstrlenW(out);
}

LRESULT PassToParent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The style test matters because GetParent of a top-level window returns its owner, which must
  // not receive these messages.
  HWND parent = (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
  return parent ? SendMessageW(parent, msg, wParam, lParam) : 0;
}

// Fills the client area with the class background. Returning 0 for a class without a brush tells
// the sender that nothing was erased.
LRESULT EraseBackground(HWND hwnd, HDC dc) {
  HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND));
  if (brush == nullptr) return 0;
  // A class brush may be a colour index plus one.
  if (reinterpret_cast<ULONG_PTR>(brush) <= static_cast<ULONG_PTR>(winsub::user::kColorCount))
    brush = GetSysColorBrush(static_cast<INT>(reinterpret_cast<ULONG_PTR>(brush)) - 1);
  RECT r{};
  GetClientRect(hwnd, &r);
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
  // The DC belongs to the sender, so its own brush goes back in.
  SelectObject(dc, old);
  return 1;
}
}  // namespace

// Handles what a window procedure leaves over. The text of a window lives in its record and is
// reached only under the table lock, while messages that call other windows run without that lock.
WINSUB_API LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // The title is taken from the creation record here, so a procedure that keeps WM_NCCREATE to
      // itself starts with empty text. An integer in place of a string is skipped.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
        std::lock_guard<std::recursive_mutex> guard(TableLock());
        if (Window* w = Find(hwnd)) w->text = cs->lpszName;
      }
      // CreateWindowExW gives up on 0, so this has to be nonzero.
      return TRUE;
    }
    case WM_SETTEXT: {
      std::lock_guard<std::recursive_mutex> guard(TableLock());
      Window* w = Find(hwnd);
      if (w == nullptr) return FALSE;
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      w->text = text ? std::u16string(text) : std::u16string();
      return TRUE;
    }
    case WM_GETTEXT: {
      std::lock_guard<std::recursive_mutex> guard(TableLock());
      Window* w = Find(hwnd);
      return w ? CopyText(w->text, wParam, lParam) : 0;
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::recursive_mutex> guard(TableLock());
      Window* w = Find(hwnd);
      // Counts UTF-16 units without the terminator; a buffer for WM_GETTEXT needs one more.
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Nothing is drawn, but the pair marks the window as painted; without it WM_PAINT would keep
      // coming back.
      if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_NCPAINT:
      return winsub::user::PaintNonClient(hwnd);
    case WM_NCHITTEST: {
      // The point is in screen coordinates and is read as signed, since it can be negative.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT client{}, whole{};
      winsub::user::ClientScreenRect(hwnd, &client);
      GetWindowRect(hwnd, &whole);
      // The client area wins over everything else. Next come the window's own scroll bars, tested
      // in client coordinates, and whatever else lies inside the window counts as border.
      if (PtInRect(&client, p)) return HTCLIENT;
      RECT bar{};
      POINT local = p;
      ScreenToClient(hwnd, &local);
      if (winsub::controls::OwnBarRect(hwnd, SB_VERT, &bar) && PtInRect(&bar, local)) return HTVSCROLL;
      if (winsub::controls::OwnBarRect(hwnd, SB_HORZ, &bar) && PtInRect(&bar, local)) return HTHSCROLL;
      return PtInRect(&whole, p) ? HTBORDER : HTNOWHERE;
    }
    case WM_SETCURSOR: {
      // Parents are asked first. As each parent's default handling asks its own parent in turn,
      // the outermost window gets the first chance to set the cursor.
      if (PassToParent(hwnd, msg, wParam, lParam)) return TRUE;
      // A parent asked about a child's cursor leaves it to the child's own class.
      if (LOWORD(lParam) != HTCLIENT || reinterpret_cast<HWND>(wParam) != hwnd) return FALSE;
      HCURSOR cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrW(hwnd, GCLP_HCURSOR));
      if (cursor) SetCursor(cursor);
      return cursor != nullptr;
    }
    case WM_CLOSE:
      // Closing destroys the window by default; a procedure that wants to refuse must handle
      // WM_CLOSE itself.
      DestroyWindow(hwnd);
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // Edit and list boxes get the window colours, the other controls the button face. The
      // background colour set in the DC matches the returned brush, so text does not stand out in
      // a box of another shade.
      bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
      SetTextColor(dc, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
      SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_CONTEXTMENU:
    case WM_HELP:
    case WM_MOUSEWHEEL:
      // A child's unhandled message climbs until some ancestor handles it; at a top-level window
      // it ends with 0.
      return PassToParent(hwnd, msg, wParam, lParam);
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
    default:
      // WM_CREATE ends here as well, and 0 lets the creation go on because only -1 stops it.
      return 0;
  }
}
