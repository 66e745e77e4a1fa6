// Creation and destruction of windows, their visible and enabled states.
#include <algorithm>
#include <memory>

#include "user/controls/own_bar.h"
#include "user/window/table_internal.h"
#include "winsub/errors.h"

namespace winsub::user {
namespace {
void DestroyTree(HWND hwnd);

// Destroys the top-level windows owned by this one. Handles are collected first because
// DestroyWindow changes topLevel and runs window procedures, which would upset the loop; a handle
// that has gone by its turn is simply refused.
void DestroyOwned(HWND owner) {
  std::vector<HWND> owned;
  {
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    for (HWND h : TheTable().topLevel) {
      Window* w = Find(h);
      if (w && w->owner == owner && !w->destroying) owned.push_back(h);
    }
  }
  for (HWND h : owned) DestroyWindow(h);
}

// Last step of destruction: takes the window out of its lists, lowers the class's window count so
// UnregisterClassW can succeed later, and frees the record. Pointers to the Window are dead after
// the erase, so the font handle is copied out first.
void Remove(HWND hwnd) {
  HFONT madeFont = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    Table& t = TheTable();
    Window* w = Find(hwnd);
    if (w == nullptr) return;
    Unlink(t, w);
    w->windowClass->windows -= 1;
    madeFont = w->madeFont;
    t.windows.erase(reinterpret_cast<uintptr_t>(hwnd));
  }
  // The font the dialog manager made from a template goes with its dialog.
  if (madeFont) DeleteObject(madeFont);
}

// Destroys a window in a fixed order: owned windows, WM_DESTROY, children, WM_NCDESTROY, then the
// record. A parent thus hears WM_DESTROY before its children and WM_NCDESTROY after them. The lock
// taken here is released around each procedure call, so the window is looked up again afterwards.
void DestroyTree(HWND hwnd) {
  std::vector<HWND> children;
  {
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    Window* w = Find(hwnd);
    if (w == nullptr || w->destroying) return;
    // Set before any message goes out, so a handler that calls DestroyWindow on the same window
    // does not start a second teardown.
    w->destroying = true;
  }
  DestroyOwned(hwnd);
  CallProcedure(hwnd, WM_DESTROY, 0, 0);
  {
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    Window* w = Find(hwnd);
    // Copied only after WM_DESTROY, since its handler may add or destroy children; the copy also
    // survives each child unlinking itself from the real list.
    if (w) children = w->children;
  }
  for (HWND child : children) DestroyTree(child);
  ForgetWindowMessages(hwnd);
  CallProcedure(hwnd, WM_NCDESTROY, 0, 0);
  winsub::controls::ForgetOwnBar(hwnd);
  Remove(hwnd);
}
}  // namespace
}  // namespace winsub::user

using winsub::user::Find;
using winsub::user::FindOrFail;
using winsub::user::TableLock;
using winsub::user::TheTable;
using winsub::user::Window;
using winsub::user::WindowClass;
using Guard = std::lock_guard<std::recursive_mutex>;

// Creates the record under the lock, then lets the window procedure accept or refuse it through
// WM_NCCREATE and WM_CREATE. The handle is already in the table by then, so the procedure can use
// it with other calls.
WINSUB_API HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, INT x,
                                INT y, INT width, INT height, HWND parent, HMENU menu, HINSTANCE instance,
                                LPVOID param) {
  HWND hwnd = nullptr;
  {
    Guard guard(TableLock());
    auto& t = TheTable();
    WindowClass* c = winsub::user::FindClass(className, instance);
    if (c == nullptr) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    // The desktop has no record of its own here, so it counts as no parent; a WS_CHILD window
    // asked for on it therefore fails below.
    if (parent == GetDesktopWindow()) parent = nullptr;
    Window* parentWindow = parent ? Find(parent) : nullptr;
    if (parent && parentWindow == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if ((style & WS_CHILD) && parentWindow == nullptr) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
    // CW_USEDEFAULT in x also discards y, and in width also discards height.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
    auto w = std::make_unique<Window>();
    hwnd = reinterpret_cast<HWND>(t.nextHandle);
    t.nextHandle += winsub::user::kHandleStep;
    w->handle = hwnd;
    w->windowClass = c;
    w->procedure = c->procedure;
    bool child = (style & WS_CHILD) != 0;
    w->parent = child ? parent : nullptr;
    // The one parent argument means a parent for a child window and an owner for any other.
    w->owner = child ? nullptr : parent;
    // An owner is always a top-level window.
    while (w->owner) {
      // Climbs from a child to its top-level window: a popup created with a dialog's button as
      // parent ends up owned by the dialog.
      Window* o = Find(w->owner);
      if (o == nullptr || o->parent == nullptr) break;
      w->owner = o->parent;
    }
    // For a child the menu argument carries the control id, not a menu.
    w->id = child ? reinterpret_cast<UINT_PTR>(menu) : 0;
    w->style = style;
    w->exStyle = exStyle;
    // Negative sizes become 0: x 10 with width 200 gives right 210, with width -5 right 10.
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w->instance = instance;
    w->userData = 0;
    w->extra.assign(static_cast<size_t>(c->windowExtra), 0);
    w->thread = std::this_thread::get_id();
    w->invalid = false;
    w->erase = false;
    w->frameDue = true;
    w->update = RECT{0, 0, 0, 0};
    w->destroying = false;
    w->dialog = false;
    w->dialogEnded = false;
    w->dialogResult = 0;
    w->font = nullptr;
    w->madeFont = nullptr;
    w->ownCursor = nullptr;
    c->windows += 1;
    if (child)
      parentWindow->children.push_back(hwnd);  // below its older siblings: creation order is tab order
    else
      t.topLevel.insert(t.topLevel.begin(), hwnd);
    t.windows[reinterpret_cast<uintptr_t>(hwnd)] = std::move(w);
  }
  // The values follow CREATESTRUCTW's field order, so height comes before width and y before x.
  CREATESTRUCTW cs{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  // WM_NCCREATE refuses with 0 but WM_CREATE with -1, so a procedure returning 0 for both fails at
  // the first.
  if (!winsub::user::CallProcedure(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      winsub::user::CallProcedure(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    // Set after the teardown, whose handlers may change the last error.
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return nullptr;
  }
  // A handler may have destroyed its own window while still reporting success.
  if (!IsWindow(hwnd)) return nullptr;
  if (style & WS_VISIBLE) InvalidateRect(hwnd, nullptr, TRUE);
  return hwnd;
}

// Only the thread that created a window may destroy it. A call made while the teardown is running
// returns TRUE and does nothing.
WINSUB_API BOOL DestroyWindow(HWND hwnd) {
  {
    Guard guard(TableLock());
    Window* w = FindOrFail(hwnd);
    if (w == nullptr) return FALSE;
    if (w->thread != std::this_thread::get_id()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (w->destroying) return TRUE;
  }
  // Done while the window is still in the table, as its rectangle and parent are needed to repaint
  // the area it uncovers.
  if (IsWindowVisible(hwnd)) {
    HWND parent = GetParent(hwnd);
    RECT r{};
    GetWindowRect(hwnd, &r);
    if (parent && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) {
      MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
      InvalidateRect(parent, &r, TRUE);
    }
  }
  // Goes before the teardown so that WM_KILLFOCUS and WM_CAPTURECHANGED still reach a live window.
  winsub::user::ForgetFocusAndCapture(hwnd);
  winsub::user::DestroyTree(hwnd);
  return TRUE;
}

WINSUB_API BOOL IsWindow(HWND hwnd) {
  Guard guard(TableLock());
  return Find(hwnd) != nullptr;
}

WINSUB_API BOOL IsWindowVisible(HWND hwnd) {
  Guard guard(TableLock());
  Window* w = Find(hwnd);
  if (w == nullptr) return FALSE;
  // One hidden ancestor is enough to hide the window, whatever its own style says. Owners are not
  // followed.
  for (; w; w = w->parent ? Find(w->parent) : nullptr)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return TRUE;
}

WINSUB_API BOOL IsWindowEnabled(HWND hwnd) {
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  return w && !(w->style & WS_DISABLED);
}

WINSUB_API BOOL IsWindowUnicode(HWND hwnd) { return IsWindow(hwnd); }

// Returns whether the window was disabled before. When the state already matches, no message is
// sent and nothing is repainted.
WINSUB_API BOOL EnableWindow(HWND hwnd, BOOL enable) {
  BOOL wasDisabled;
  {
    Guard guard(TableLock());
    Window* w = FindOrFail(hwnd);
    if (w == nullptr) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled;
    if (enable)
      w->style &= ~static_cast<DWORD>(WS_DISABLED);
    else
      w->style |= WS_DISABLED;
  }
  // A disabled window must not keep the keyboard, and neither may a child inside it.
  if (!enable) {
    HWND focus = GetFocus();
    if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(nullptr);
  }
  SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  InvalidateRect(hwnd, nullptr, TRUE);
  return wasDisabled;
}

// Returns the earlier visibility. Every command other than SW_HIDE is treated as a plain show.
WINSUB_API BOOL ShowWindow(HWND hwnd, INT cmdShow) {
  BOOL wasVisible;
  bool show = cmdShow != SW_HIDE;
  {
    Guard guard(TableLock());
    Window* w = FindOrFail(hwnd);
    if (w == nullptr) return FALSE;
    wasVisible = (w->style & WS_VISIBLE) != 0;
    if (wasVisible == show) return wasVisible;
  }
  // Sent before the style bit changes and outside the lock; the handler may destroy the window,
  // hence the second lookup.
  SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  {
    Guard guard(TableLock());
    Window* w = Find(hwnd);
    if (w == nullptr) return wasVisible;
    if (show)
      w->style |= WS_VISIBLE;
    else
      w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    w->frameDue = w->frameDue || show;
  }
  if (show) {
    InvalidateRect(hwnd, nullptr, TRUE);
  } else {
    HWND focus = GetFocus();
    // Focus inside the hidden window moves up to its parent, or to nothing when it has none.
    if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(GetParent(hwnd));
    HWND parent = GetParent(hwnd);
    if (parent && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) {
      RECT r{};
      GetWindowRect(hwnd, &r);
      // Treats the RECT as two points, turning screen into parent client coordinates: with the
      // parent's client origin at (100, 100), a left top of (110, 120) becomes (10, 20).
      MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
      InvalidateRect(parent, &r, TRUE);
    }
  }
  return wasVisible;
}
