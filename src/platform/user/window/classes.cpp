// Window classes: registration, lookup by name or atom and the class's long values.
#include <memory>

#include "user/window/table_internal.h"
#include "winsub/errors.h"
#include "winsub/wtext.h"

using winsub::user::FindOrFail;
using winsub::user::TableLock;
using winsub::user::TheTable;
using winsub::user::Window;
using winsub::user::WindowClass;
using Guard = std::lock_guard<std::recursive_mutex>;

namespace {
// Checks a class record before AddClass touches the table: it needs a procedure, a name that is
// not null, and both extra byte counts from 0 to 40000. CreateWindowExW turns windowExtra into a
// vector size, so a negative count must not get past this point.
bool ValidClassRecord(UINT style, WNDPROC proc, int classExtra, int windowExtra, LPCWSTR name) {
  (void)style;
  return proc != nullptr && name != nullptr && classExtra >= 0 && windowExtra >= 0 && classExtra <= 40000 &&
         windowExtra <= 40000;
}

// Shared body of both register functions. It returns the new atom, or 0 with the last error set,
// and leaves the table unchanged on failure.
WORD AddClass(UINT style, WNDPROC proc, int classExtra, int windowExtra, HINSTANCE instance, HCURSOR cursor,
              HBRUSH background, LPCWSTR name) {
  if (!ValidClassRecord(style, proc, classExtra, windowExtra, name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Held from the duplicate search to the insertion, so two threads cannot both register the same
  // name.
  Guard guard(TableLock());
  auto& t = TheTable();
  for (auto& c : t.classes) {
    bool sameName = IS_INTRESOURCE(name) ? false : winsub::EqualNoCase(c->name, name);
    // A name clashes only inside the same module or with a CS_GLOBALCLASS class. Built-in classes
    // are passed over, so a program may register its own "Button".
    if (sameName && !c->builtin && (c->instance == instance || (c->style & CS_GLOBALCLASS))) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  // A class must be registered under a string; an integer in the name pointer would be read as an
  // address by the copy below.
  if (IS_INTRESOURCE(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto c = std::make_unique<WindowClass>();
  c->name = name;
  c->atom = t.nextAtom++;
  c->style = style;
  c->procedure = proc;
  c->classExtra = classExtra;
  c->windowExtra = windowExtra;
  c->instance = instance;
  c->cursor = cursor;
  c->background = background;
  c->builtin = false;
  c->windows = 0;
  // Read before the move, which leaves c empty.
  WORD atom = c->atom;
  t.classes.push_back(std::move(c));
  return atom;
}
}  // namespace

WINSUB_API WORD RegisterClassExW(const WNDCLASSEXW* wc) {
  // The size field tells the extended record from other layouts, so it is checked before a further
  // field is read.
  if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return AddClass(wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance, wc->hCursor,
                  wc->hbrBackground, wc->lpszClassName);
}

WINSUB_API WORD RegisterClassW(const WNDCLASSW* wc) {
  if (wc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return AddClass(wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance, wc->hCursor,
                  wc->hbrBackground, wc->lpszClassName);
}

// Removes a class by name or atom, but only for the module that registered it; built-in classes
// are never removed.
WINSUB_API BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
  Guard guard(TableLock());
  auto& classes = TheTable().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    WindowClass* c = it->get();
    if (c->builtin || c->instance != instance) continue;
    bool match = IS_INTRESOURCE(className)
                     ? c->atom == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(className))
                     : (className && winsub::EqualNoCase(c->name, className));
    if (!match) continue;
    // Windows keep a plain pointer to their class, so it may be erased only once the count that
    // CreateWindowExW raises and Remove lowers is back to 0.
    if (c->windows > 0) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
    classes.erase(it);
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

WINSUB_API BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSEXW wc) {
  Guard guard(TableLock());
  WindowClass* c = winsub::user::FindClass(className, instance);
  if (c == nullptr || wc == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  wc->style = c->style;
  wc->lpfnWndProc = c->procedure;
  wc->cbClsExtra = c->classExtra;
  wc->cbWndExtra = c->windowExtra;
  // A built-in class belongs to no one module, so it reports the caller's instance.
  wc->hInstance = c->builtin ? instance : c->instance;
  wc->hIcon = nullptr;
  wc->hCursor = c->cursor;
  wc->hbrBackground = c->background;
  wc->lpszMenuName = nullptr;
  wc->lpszClassName = className;
  wc->hIconSm = nullptr;
  // The atom serves as the TRUE result, as on Windows.
  return c->atom;
}

// Copies the class name, cut to maxCount - 1 characters plus the terminator, and returns the
// length copied: "Button" with maxCount 4 gives "But" and 3.
WINSUB_API INT GetClassNameW(HWND hwnd, LPWSTR className, INT maxCount) {
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  if (w == nullptr || className == nullptr || maxCount <= 0) return 0;
  lstrcpynW(className, w->windowClass->name.c_str(), maxCount);
  return lstrlenW(className);
}

// Reads one class value through the window's class pointer. Since 0 can be a real value, such as a
// null background, only the last error tells a bad index apart.
WINSUB_API ULONG_PTR GetClassLongPtrW(HWND hwnd, INT index) {
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  if (w == nullptr) return 0;
  WindowClass* c = w->windowClass;
  switch (index) {
    case GCLP_WNDPROC:
      return reinterpret_cast<ULONG_PTR>(c->procedure);
    case GCLP_HCURSOR:
      return reinterpret_cast<ULONG_PTR>(c->cursor);
    case GCLP_HBRBACKGROUND:
      return reinterpret_cast<ULONG_PTR>(c->background);
    case GCL_STYLE:
      return c->style;
    case GCL_CBWNDEXTRA:
      return static_cast<ULONG_PTR>(c->windowExtra);
    case GCL_CBCLSEXTRA:
      return static_cast<ULONG_PTR>(c->classExtra);
    case GCW_ATOM:
      return c->atom;
    case GCLP_HMODULE:
      return reinterpret_cast<ULONG_PTR>(c->instance);
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}
