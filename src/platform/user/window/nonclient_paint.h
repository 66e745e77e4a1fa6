// The default painting of a window's frame and caption (WM_NCPAINT of DefWindowProcW).
#pragma once
#include "winsub/user.h"

namespace winsub::user {
// Paints the frame and caption into the window's whole-window DC; 0 as WM_NCPAINT answers.
LRESULT PaintNonClient(HWND hwnd);
}  // namespace winsub::user
