// winsub-internal: the one window table of the process. Handles count up and are never
// reused, so a destroyed window's handle stays unknown. The table's lock is held only while
// records are read or changed, never while a procedure runs: a procedure may destroy any
// window, so callers look a window up again after every call out.
#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "user/window/modal_loop.h"
#include "winsub/user.h"

namespace winsub::user {
struct WindowClass {
  std::u16string name;  // as registered; compared without regard to case
  WORD atom;
  UINT style;
  WNDPROC procedure;
  int classExtra;
  int windowExtra;
  HINSTANCE instance;
  HCURSOR cursor;
  HBRUSH background;
  bool builtin;
  int windows;  // live windows of the class (a class with windows cannot be unregistered)
};

struct Window {
  HWND handle;
  WindowClass* windowClass;
  WNDPROC procedure;
  HWND parent;  // null for a top-level window
  HWND owner;
  std::vector<HWND> children;  // z-order, top first
  UINT_PTR id;
  DWORD style;
  DWORD exStyle;
  std::u16string text;
  RECT rect;  // the window rectangle in the parent's client coordinates (screen for top-level)
  HINSTANCE instance;
  LONG_PTR userData;
  std::vector<BYTE> extra;  // the class's window extra bytes (a dialog's slots live here)
  std::map<std::u16string, HANDLE, std::less<>> props;  // by PropKey, found without a copy
  std::thread::id thread;
  bool invalid;          // has an update region
  bool erase;            // WM_ERASEBKGND is due with the next BeginPaint
  bool frameDue;         // WM_NCPAINT is due with the next BeginPaint: new or just shown
  RECT update;           // the update region's bounds, client coordinates
  bool destroying;       // WM_DESTROY has been sent
  bool dialog;           // made by the dialog manager
  bool dialogEnded;      // EndDialog was called
  INT_PTR dialogResult;  // EndDialog's code
  HFONT font;            // a dialog's font (WM_SETFONT of its controls)
  HFONT madeFont;        // the font the dialog manager made from the template (freed with the dialog)
  UINT_PTR templateId;   // the integer resource id of a dialog's template (0: named by a string)
  HCURSOR ownCursor;
  // Where the window last stood among its siblings: walking a parent's children one
  // GW_HWNDNEXT at a time would otherwise search the list at every step. Checked before use.
  size_t siblingHint = 0;
};

std::recursive_mutex& TableLock();
// The window of a handle, or null (the caller holds TableLock while it uses the record).
Window* Find(HWND hwnd);
// The window or null after setting ERROR_INVALID_WINDOW_HANDLE.
Window* FindOrFail(HWND hwnd);
// The class of a name or atom (MAKEINTRESOURCEW) for an instance; built-in classes answer
// for every instance.
WindowClass* FindClass(LPCWSTR name, HINSTANCE instance);
// Frame insets: what separates the window rectangle from the client area (the frame, the
// caption and a vertical scroll bar).
RECT FrameInsets(DWORD style, DWORD exStyle);
// The screen position of a window's client origin, and its client rectangle in screen
// coordinates (false for an unknown window).
bool ClientOrigin(HWND hwnd, POINT* origin);
bool ClientScreenRect(HWND hwnd, RECT* rect);
bool WindowScreenRect(HWND hwnd, RECT* rect);
// Live windows of the process (leak checks).
long long LiveWindowCount();
// Every window of a thread, for the paint search and thread exit (top-level first, depth first).
std::vector<HWND> WindowsOfThread(std::thread::id thread);

// Procedures of the built-in classes the window manager owns.
LRESULT CALLBACK DialogClassProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The dialog slots (DWLP_*) of a window made by the dialog manager.
inline constexpr int kDialogExtraBytes = 48;

// Thread parts of the window manager (messages.cpp).
void ForgetWindowMessages(HWND hwnd);
// Focus and capture leave a window that is being destroyed (input.cpp).
void ForgetFocusAndCapture(HWND hwnd);
// Calls the procedure under the rules SendMessageW keeps (same thread, the handle still live).
LRESULT CallProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
}  // namespace winsub::user
