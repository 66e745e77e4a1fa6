// A window's own vertical scroll bar (WS_VSCROLL): its values, kept per window and set through
// SetScrollInfo(SB_VERT), shown in the strip the window manager leaves right of the client area.
// Setting a range the page covers hides the bar (drops WS_VSCROLL) or, with
// SIF_DISABLENOSCROLL, keeps it shown and greyed. A list box or a multi-line edit keeps its bar
// in step with its rows and scrolls itself at WM_VSCROLL.
#pragma once
#include "winsub/commctrl.h"
#include "winsub/user.h"

namespace winsub::controls {
int SetOwnBarInfo(HWND hwnd, const SCROLLINFO* info, BOOL redraw);
BOOL GetOwnBarInfo(HWND hwnd, SCROLLINFO* info);
BOOL EnableOwnBar(HWND hwnd, UINT arrows);
// Drops the window's bar with the window.
void ForgetOwnBar(HWND hwnd);

// The bar's rectangle in the window's client coordinates; false when the window shows none.
bool OwnBarRect(HWND hwnd, RECT* rect);
// Paints the bar into a DC whose origin is the window's top-left corner (WM_NCPAINT).
void PaintOwnBar(HWND hwnd, HDC windowDc);

// The person's pointer on the bar, at a client point. A press on an arrow or beside the thumb
// sends the window WM_VSCROLL with its code and SB_ENDSCROLL; a press on the thumb starts a
// drag that moves report SB_THUMBTRACK and the release SB_THUMBPOSITION and SB_ENDSCROLL. Each
// answers whether the bar took the message.
bool PressOwnBar(HWND hwnd, POINT client);
bool DragOwnBar(HWND hwnd, POINT client);
bool ReleaseOwnBar(HWND hwnd);
// A scripted gesture on the bar (an SB_ code, SB_THUMBPOSITION with its position), as the
// person's pointer would give it; false when the bar is not shown or cannot move that way.
bool GestureOnOwnBar(HWND hwnd, int code, int pos);

// The position a WM_VSCROLL moves the window's content to: a line, the bar's page, the thumb's
// position, the top or the bottom, kept in range.
int ScrolledPosition(HWND hwnd, WPARAM wParam);
// The lines a turn of the mouse wheel (WM_MOUSEWHEEL's wParam) moves: down positive.
int WheelLines(WPARAM wParam);
}  // namespace winsub::controls
