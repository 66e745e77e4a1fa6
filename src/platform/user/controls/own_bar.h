// A window's own scroll bars: the vertical one (WS_VSCROLL, SB_VERT) in the strip the window
// manager leaves right of the client area, the horizontal one (WS_HSCROLL, SB_HORZ) in the strip
// under it. Their values are kept per window and set through SetScrollInfo. Setting a range the
// page covers hides the bar (drops its style bit) or, with SIF_DISABLENOSCROLL, keeps it shown
// and greyed. A list box or a multi-line edit keeps its bars in step with its content and
// scrolls itself at WM_VSCROLL and WM_HSCROLL.
#pragma once
#include "winsub/commctrl.h"
#include "winsub/user.h"

namespace winsub::controls {
// which: SB_VERT or SB_HORZ.
int SetOwnBarInfo(HWND hwnd, int which, const SCROLLINFO* info, BOOL redraw);
BOOL GetOwnBarInfo(HWND hwnd, int which, SCROLLINFO* info);
// What a control keeps its bar at: positions 0 to span - 1, a page, where it stands; with keep,
// shown greyed while the page covers the span.
struct OwnBarSpan {
  int span;
  int page;
  int pos;
  bool keep;
};
void SetOwnBar(HWND hwnd, int which, const OwnBarSpan& bar);
BOOL EnableOwnBar(HWND hwnd, int which, UINT arrows);
// Drops the window's bars with the window.
void ForgetOwnBar(HWND hwnd);

// The bar's rectangle in the window's client coordinates; false when the window shows none.
bool OwnBarRect(HWND hwnd, int which, RECT* rect);
// Paints the bars (and the corner between them) into a DC whose origin is the window's top-left
// corner (WM_NCPAINT).
void PaintOwnBar(HWND hwnd, HDC windowDc);

// The person's pointer on a bar, at a client point. A press on an arrow or beside the thumb
// sends the window WM_VSCROLL (WM_HSCROLL) with its code and SB_ENDSCROLL; a press on the thumb
// starts a drag that moves report SB_THUMBTRACK and the release SB_THUMBPOSITION and
// SB_ENDSCROLL. Each answers whether a bar took the message.
bool PressOwnBar(HWND hwnd, POINT client);
bool DragOwnBar(HWND hwnd, POINT client);
bool ReleaseOwnBar(HWND hwnd);
// A scripted gesture on a bar (an SB_ code, SB_THUMBPOSITION with its position), as the
// person's pointer would give it; false when the bar is not shown or cannot move that way.
bool GestureOnOwnBar(HWND hwnd, int which, int code, int pos);
// The kUserScroll message's wParam: the SB_ code, and the horizontal bar's flag in its high word.
bool GestureOnOwnBar(HWND hwnd, WPARAM wParam, LPARAM lParam);

// The position a WM_VSCROLL (WM_HSCROLL) moves the window's content to: a line (lineStep
// positions), the bar's page, the thumb's position, the top or the bottom, kept in range.
int ScrolledPosition(HWND hwnd, int which, WPARAM wParam, int lineStep = 1);
// The lines a turn of the mouse wheel (WM_MOUSEWHEEL's wParam) moves: down positive.
int WheelLines(WPARAM wParam);
}  // namespace winsub::controls
