// Pictures of windows, not part of Windows: a window and its descendants painted into the
// screen in z-order as the window manager would paint them on a real screen, and their area
// of the screen read back or written as a PNG file. Used by kolthost, tests and benchmarks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "winsub/user.h"

namespace winsub::host::ui {
// Paints the visible tree of the window into the screen: each window before its children,
// siblings bottom first, each with WM_NCPAINT, WM_ERASEBKGND and WM_PAINT (owner-drawn
// controls ask their parents to draw through their own paint); then the messages the paints
// posted. False for a window that does not exist or is hidden.
bool RenderWindow(HWND hwnd);
// The window's area of the screen as 8-bit RGB rows, top row first; clientOnly takes its
// client area. The part outside the screen is cut off; false when nothing is left.
bool ReadWindowPixels(HWND hwnd, bool clientOnly, uint32_t* width, uint32_t* height,
                      std::vector<uint8_t>* rgb);
// RenderWindow, then the window's pixels written as a PNG file; false when the window cannot be
// drawn or the file cannot be written.
bool WriteWindowPicture(HWND hwnd, const std::string& path, bool clientOnly);
}  // namespace winsub::host::ui
