#pragma once
// Window DCs are views of the display surface; the window manager tells GDI where a window is.
#include "winsub/gdi.h"
namespace winsub::gdi {
// Screen coordinates of a window's drawing origin and the rectangle drawing is clipped to.
struct WindowArea {
  RECT originRect;  // the client (or whole-window) rectangle; its top-left is the DC's origin
  RECT clipRect;    // drawing never reaches outside this (client rect, or the update rect for BeginPaint)
};
// Answers false for a window that does not exist. Set by the window manager when its table starts.
using WindowAreaQuery = bool (*)(HWND hwnd, bool wholeWindow, WindowArea* area);
void SetWindowAreaQuery(WindowAreaQuery query);
// A DC drawing on the display surface through the window's area; released with ReleaseDC.
HDC OpenWindowDc(HWND hwnd, const WindowArea& area);
}  // namespace winsub::gdi
