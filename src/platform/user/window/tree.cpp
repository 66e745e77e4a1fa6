// The tree of windows and its z-order: parents, owners, siblings, searches by name and by point.
#include <algorithm>

#include "user/window/table_internal.h"
#include "winsub/errors.h"
#include "winsub/wtext.h"

using winsub::user::Find;
using winsub::user::FindOrFail;
using winsub::user::TableLock;
using winsub::user::TheTable;
using winsub::user::Window;
using Guard = std::lock_guard<std::recursive_mutex>;

// Climbs the parent links, so a descendant at any depth counts, but a window is not its own child.
// A link to a window that is gone ends the climb with FALSE, and Find leaves the last error alone.
WINSUB_API BOOL IsChild(HWND parent, HWND hwnd) {
  Guard guard(TableLock());
  Window* w = Find(hwnd);
  while (w && w->parent) {
    if (w->parent == parent) return TRUE;
    w = Find(w->parent);
  }
  return FALSE;
}

// The style decides which link is the answer. Null can mean a top-level window without an owner as
// well as an unknown handle; only the latter sets the last error.
WINSUB_API HWND GetParent(HWND hwnd) {
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  if (w == nullptr) return nullptr;
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

// Moves the window to the top of its new parent's z-order. Its rectangle and style are left alone,
// so the same coordinates now count from the new parent's client area.
WINSUB_API HWND SetParent(HWND child, HWND newParent) {
  Guard guard(TableLock());
  auto& t = TheTable();
  Window* w = FindOrFail(child);
  if (w == nullptr) return nullptr;
  // A top-level window is stored with a null parent, so the desktop's handle must not reach the
  // record.
  if (newParent == GetDesktopWindow()) newParent = nullptr;
  Window* p = newParent ? FindOrFail(newParent) : nullptr;
  if (newParent && p == nullptr) return nullptr;
  HWND old = w->parent ? w->parent : GetDesktopWindow();
  // Unlink finds the old list through w->parent, so it has to run before that field changes, and
  // after the checks above, so that a failed call leaves the tree intact.
  winsub::user::Unlink(t, w);
  w->parent = newParent;
  if (p)
    p->children.insert(p->children.begin(), child);
  else
    t.topLevel.insert(t.topLevel.begin(), child);
  return old;
}

// GA_PARENT follows the parent link alone, never the owner as GetParent may. Other flags climb to
// the top-level window, and GA_ROOTOWNER then goes on along the owners, stopping before one that
// no longer exists.
WINSUB_API HWND GetAncestor(HWND hwnd, UINT flags) {
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  if (w == nullptr) return nullptr;
  if (flags == GA_PARENT) return w->parent ? w->parent : GetDesktopWindow();
  while (w->parent) w = Find(w->parent);
  if (flags == GA_ROOTOWNER)
    while (w->owner && Find(w->owner)) w = Find(w->owner);
  return w->handle;
}

// Each window remembers its last known index among its siblings, so that a walk with GW_HWNDNEXT
// does not search the list again at each step. In [A,B,C], asking for the window after A stores
// index 1 in B, and the next call finds B there at once.
WINSUB_API HWND GetWindow(HWND hwnd, UINT cmd) {
  Guard guard(TableLock());
  auto& t = TheTable();
  Window* w = FindOrFail(hwnd);
  if (w == nullptr) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  std::vector<HWND>* siblings = winsub::user::SiblingsOf(t, w);
  if (siblings == nullptr || siblings->empty()) return nullptr;
  // The remembered index may be out of date after any change to the list, so it is trusted only if
  // it is in range and this very handle stands there; otherwise the list is searched.
  auto it = w->siblingHint < siblings->size() && (*siblings)[w->siblingHint] == hwnd
                ? siblings->begin() + static_cast<std::ptrdiff_t>(w->siblingHint)
                : std::find(siblings->begin(), siblings->end(), hwnd);
  if (it != siblings->end()) {
    w->siblingHint = static_cast<size_t>(it - siblings->begin());
    // The next and previous windows learn their places too, for the walk's next step.
    if (cmd == GW_HWNDNEXT && it + 1 != siblings->end())
      if (Window* next = winsub::user::Find(*(it + 1))) next->siblingHint = w->siblingHint + 1;
    if (cmd == GW_HWNDPREV && it != siblings->begin())
      if (Window* prev = winsub::user::Find(*(it - 1))) prev->siblingHint = w->siblingHint - 1;
  }
  switch (cmd) {
    case GW_HWNDFIRST:
      return siblings->front();
    case GW_HWNDLAST:
      return siblings->back();
    case GW_HWNDNEXT:
      return (it == siblings->end() || it + 1 == siblings->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == siblings->end() || it == siblings->begin()) ? nullptr : *(it - 1);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

WINSUB_API HWND GetTopWindow(HWND hwnd) {
  if (hwnd == nullptr || hwnd == GetDesktopWindow()) {
    Guard guard(TableLock());
    auto& top = TheTable().topLevel;
    return top.empty() ? nullptr : top.front();
  }
  return GetWindow(hwnd, GW_CHILD);
}

WINSUB_API DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  if (w == nullptr) return 0;
  if (processId) *processId = 1;
  // Setting the lowest bit keeps the id from being 0, which is the answer for an unknown window.
  return static_cast<DWORD>(std::hash<std::thread::id>{}(w->thread) | 1);
}

// The descendants are gathered under the lock and the callback runs outside it, so it may create,
// move or destroy windows. New ones are not visited, and those destroyed meanwhile are skipped by
// IsWindow. TRUE is returned even when the callback stops the walk early.
WINSUB_API BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (proc == nullptr) return FALSE;
  std::vector<HWND> all;
  {
    Guard guard(TableLock());
    Window* p = Find(parent);
    if (p == nullptr) return FALSE;
    // Pushing in reverse makes the topmost child pop first, with its own children before its next
    // sibling. For children A (with A1, A2) and B the order is A, A1, A2, B.
    std::vector<HWND> stack(p->children.rbegin(), p->children.rend());
    while (!stack.empty()) {
      HWND h = stack.back();
      stack.pop_back();
      all.push_back(h);
      Window* w = Find(h);
      if (w)
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
    }
  }
  for (HWND h : all)
    if (IsWindow(h) && !proc(h, lParam)) break;
  return TRUE;
}

namespace {
// A null argument matches anything. A class may be given as an atom packed into the pointer, which
// must be told apart first because it cannot be read as text.
bool MatchesWindow(Window* w, LPCWSTR className, LPCWSTR windowName) {
  if (className) {
    bool byAtom = IS_INTRESOURCE(className);
    if (byAtom ? w->windowClass->atom != static_cast<WORD>(reinterpret_cast<ULONG_PTR>(className))
               : !winsub::EqualNoCase(w->windowClass->name, className))
      return false;
  }
  return windowName == nullptr || winsub::EqualNoCase(w->text, windowName);
}
}  // namespace

// Looks at one level only: the top-level windows or the parent's direct children, top first.
// Passing the last result as childAfter continues the search behind it; a childAfter that is not
// in that list ends it with null.
WINSUB_API HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
  Guard guard(TableLock());
  std::vector<HWND>* list = &TheTable().topLevel;
  if (parent && parent != GetDesktopWindow()) {
    Window* p = FindOrFail(parent);
    if (p == nullptr) return nullptr;
    list = &p->children;
  }
  auto it = list->begin();
  if (childAfter) {
    it = std::find(list->begin(), list->end(), childAfter);
    if (it == list->end()) return nullptr;
    ++it;
  }
  for (; it != list->end(); ++it) {
    Window* w = Find(*it);
    if (w && MatchesWindow(w, className, windowName)) return *it;
  }
  return nullptr;
}

WINSUB_API HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  return FindWindowExW(nullptr, nullptr, className, windowName);
}

// The point and the children's rectangles are both in the parent's client coordinates, so they
// compare directly. The topmost hit wins, hidden and disabled children included; a point between
// children gives the parent, one outside its client area null.
WINSUB_API HWND ChildWindowFromPoint(HWND parent, POINT point) {
  Guard guard(TableLock());
  Window* p = FindOrFail(parent);
  if (p == nullptr) return nullptr;
  RECT client{};
  GetClientRect(parent, &client);
  if (!PtInRect(&client, point)) return nullptr;
  for (HWND h : p->children) {
    Window* w = Find(h);
    if (w && PtInRect(&w->rect, point)) return h;
  }
  return parent;
}

// Descends one level at a time, taking the topmost visible window under the point and then
// searching its children. The deepest hit is the answer; a hidden window hides its whole subtree
// from the search.
WINSUB_API HWND WindowFromPoint(POINT point) {
  Guard guard(TableLock());
  const std::vector<HWND>* list = &TheTable().topLevel;
  HWND found = nullptr;
  for (;;) {
    HWND next = nullptr;
    for (HWND h : *list) {
      Window* w = Find(h);
      if (w == nullptr || !(w->style & WS_VISIBLE)) continue;
      RECT r{};
      winsub::user::WindowScreenRect(h, &r);
      if (PtInRect(&r, point)) {
        next = h;
        break;
      }
    }
    if (next == nullptr) return found;
    found = next;
    Window* w = Find(next);
    // A disabled window ends the descent, so its children are not found through it.
    if (w->style & WS_DISABLED) return found;
    list = &w->children;
  }
}
