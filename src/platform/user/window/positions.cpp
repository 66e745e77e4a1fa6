// Positions: a window's rectangles, moves and sizes with their z-order, mapping points between
// windows, and the rectangle helpers.
#include <algorithm>

#include "user/window/table_internal.h"
#include "winsub/errors.h"

using winsub::user::ClientOrigin;
using winsub::user::ClientScreenRect;
using winsub::user::FindOrFail;
using winsub::user::TableLock;
using winsub::user::TheTable;
using winsub::user::Window;
using Guard = std::lock_guard<std::recursive_mutex>;

// The desktop is not looked up in the table: its rectangle comes from the screen metrics. For
// other handles an unknown window sets the last error through FindOrFail, while a parent chain
// that no longer resolves gives a plain FALSE.
WINSUB_API BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (rect == nullptr) return FALSE;
  if (hwnd == GetDesktopWindow()) {
    *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
  }
  Guard guard(TableLock());
  if (FindOrFail(hwnd) == nullptr) return FALSE;
  return winsub::user::WindowScreenRect(hwnd, rect);
}

// Only the size of the client area is reported, so left and top are 0. ClientScreenRect clamps its
// result, which keeps width and height from going negative when the frame is larger than the
// window.
WINSUB_API BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (rect == nullptr) return FALSE;
  if (hwnd == GetDesktopWindow()) return GetWindowRect(hwnd, rect);
  Guard guard(TableLock());
  if (FindOrFail(hwnd) == nullptr) return FALSE;
  RECT screen{};
  ClientScreenRect(hwnd, &screen);
  *rect = RECT{0, 0, screen.right - screen.left, screen.bottom - screen.top};
  return TRUE;
}

// Works in two stages: the record is changed under the table lock, then messages go out after that
// lock is given back, because window procedures run arbitrary code. They may even destroy the
// window, so the second stage uses the handle and never the record pointer. x and y are relative
// to the parent's client area, as the stored rectangle is.
WINSUB_API BOOL SetWindowPos(HWND hwnd, HWND insertAfter, INT x, INT y, INT cx, INT cy, UINT flags) {
  bool moved = false, sized = false;
  {
    Guard guard(TableLock());
    auto& t = TheTable();
    Window* w = FindOrFail(hwnd);
    if (w == nullptr) return FALSE;
    RECT old = w->rect;
    // The move comes first and keeps the size; the new size is then measured from the moved
    // corner. With {10,10,110,60}, x=30, y=20, cx=50, cy=-5 the rectangle becomes {30,20,130,70}
    // and then {30,20,80,20}, the negative height counting as 0.
    if (!(flags & SWP_NOMOVE)) OffsetRect(&w->rect, x - w->rect.left, y - w->rect.top);
    if (!(flags & SWP_NOSIZE)) {
      w->rect.right = w->rect.left + std::max(cx, 0);
      w->rect.bottom = w->rect.top + std::max(cy, 0);
    }
    // Real changes are compared, not flags, so a call that repeats the present place and size
    // sends neither WM_MOVE nor WM_SIZE.
    moved = old.left != w->rect.left || old.top != w->rect.top;
    sized = (old.right - old.left) != (w->rect.right - w->rect.left) ||
            (old.bottom - old.top) != (w->rect.bottom - w->rect.top);
    if (!(flags & SWP_NOZORDER)) {
      std::vector<HWND>* siblings = winsub::user::SiblingsOf(t, w);
      if (siblings) {
        // The window leaves the list before its new place is sought, so it appears once and the
        // position found is already right. In [A,B,C], putting A after B gives [B,C] and then
        // [B,A,C].
        siblings->erase(std::remove(siblings->begin(), siblings->end(), hwnd), siblings->end());
        if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) {
          siblings->insert(siblings->begin(), hwnd);
        } else if (insertAfter == HWND_BOTTOM || insertAfter == HWND_NOTOPMOST) {
          siblings->push_back(hwnd);
        } else {
          auto it = std::find(siblings->begin(), siblings->end(), insertAfter);
          // An insertAfter that is not among the siblings puts the window at the bottom; stepping
          // past end() would be undefined.
          siblings->insert(it == siblings->end() ? siblings->end() : it + 1, hwnd);
        }
      }
    }
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  if (moved) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
  }
  if (sized) {
    RECT c{};
    GetClientRect(hwnd, &c);
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
  }
  if ((moved || sized) && !(flags & SWP_NOREDRAW)) {
    InvalidateRect(hwnd, nullptr, TRUE);
    HWND parent = GetParent(hwnd);
    // A child that moved or shrank uncovers part of its parent, which must repaint. The style test
    // is needed because GetParent answers the owner for a window without WS_CHILD.
    if (parent && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) InvalidateRect(parent, nullptr, TRUE);
  }
  return TRUE;
}

WINSUB_API BOOL MoveWindow(HWND hwnd, INT x, INT y, INT width, INT height, BOOL repaint) {
  // The null insertAfter equals HWND_TOP, so without SWP_NOZORDER each move would also raise the
  // window.
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Null or the desktop stands for screen coordinates, with origin (0,0). From a client origin of
// (100,50) to one of (30,80) the shift is (70,-30), so point (5,5) becomes (75,-25).
WINSUB_API INT MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from && from != GetDesktopWindow() && !ClientOrigin(from, &a)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (to && to != GetDesktopWindow() && !ClientOrigin(to, &b)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // A shift of (0,0) also returns 0, so the last error is cleared to let callers tell it from a
  // failure.
  SetLastError(0);
  // The WORD casts drop the sign bits, so a negative dx cannot spill into the half that holds dy:
  // (70,-30) packs as 0xFFE20046.
  return static_cast<INT>(static_cast<DWORD>(static_cast<WORD>(dx)) |
                          (static_cast<DWORD>(static_cast<WORD>(dy)) << 16));
}

// Unlike MapWindowPoints this has no special case for null or the desktop: the handle must resolve
// in the table.
WINSUB_API BOOL ClientToScreen(HWND hwnd, POINT* point) {
  POINT origin{};
  if (point == nullptr || !ClientOrigin(hwnd, &origin)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

WINSUB_API BOOL ScreenToClient(HWND hwnd, POINT* point) {
  POINT origin{};
  if (point == nullptr || !ClientOrigin(hwnd, &origin)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

// ---- Rectangles -------------------------------------------------------------------------------------
WINSUB_API BOOL SetRect(RECT* rect, INT left, INT top, INT right, INT bottom) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

WINSUB_API BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

WINSUB_API BOOL CopyRect(RECT* dst, const RECT* src) {
  if (dst == nullptr || src == nullptr) return FALSE;
  *dst = *src;
  return TRUE;
}

// Negative amounts shrink, and may turn the rectangle inside out: {10,10,20,20} by -6 gives
// {16,16,14,14}, which IsRectEmpty counts as empty.
WINSUB_API BOOL InflateRect(RECT* rect, INT dx, INT dy) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
  return TRUE;
}

WINSUB_API BOOL OffsetRect(RECT* rect, INT dx, INT dy) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
  return TRUE;
}

WINSUB_API BOOL IsRectEmpty(const RECT* rect) {
  return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top;
}

WINSUB_API BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// Left and top edges are inside, right and bottom are not, so a point on the border of two
// adjoining rectangles belongs to one of them.
WINSUB_API BOOL PtInRect(const RECT* rect, POINT point) {
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
         point.y < rect->bottom;
}

WINSUB_API BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
  if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
  // Built in a local first, so dst may be the same rectangle as a or b; WindowAreaOf relies on
  // this.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

WINSUB_API BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
  if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
  // An empty rectangle adds nothing to the union, whatever its coordinates; FALSE is the answer
  // when both are empty.
  if (IsRectEmpty(a)) return CopyRect(dst, b) && !IsRectEmpty(b);
  if (IsRectEmpty(b)) return CopyRect(dst, a);
  *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
  return TRUE;
}
