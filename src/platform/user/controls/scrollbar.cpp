// SCROLLBAR: a range, a page and a position that only code moves. The person's arrows, pages
// and thumb tell the parent WM_HSCROLL or WM_VSCROLL with their SB_ code and end with
// SB_ENDSCROLL; dragging the thumb reports SB_THUMBTRACK and SB_THUMBPOSITION with the
// position. Arrows can be disabled (SBM_ENABLE_ARROWS, EnableScrollBar).
#include "user/controls/control_common.h"
#include "user/controls/control_frame.h"
#include "user/controls/control_procs.h"
#include "user/controls/own_bar.h"
#include "user/controls/scroll_parts.h"
#include "user/controls/user_actions.h"
#include "winsub/commctrl.h"
#include "winsub/errors.h"

namespace {
using winsub::controls::Style;

using winsub::controls::BarValues;

// Runs the SCROLLBAR control and answers the public scroll-bar calls for it and for windows' own
// bars. Each control's ScrollState is handed to OnMessage and OnPaint by the control frame;
// presses, moves, keys and scripted gestures become notices to the parent, and the stored position
// changes only through the SBM_ messages. A drag lives in dragging and trackPos from the press to
// the release or the loss of capture. The exported calls check the bar number and the window
// first, then send an SBM_ message to a control or call the own-bar functions directly.
const int kDefaultMax = 100;

struct ScrollState {
  // With no page the highest position is the maximum itself, so a new bar moves from 0 to 100.
  BarValues values{0, kDefaultMax, 0, 0};
  int trackPos = 0;
  UINT disabledArrows = ESB_ENABLE_BOTH;
  bool dragging = false;
};

bool IsVertical(HWND hwnd) { return (Style(hwnd) & SBS_VERT) != 0; }

int Clamp(const ScrollState& state, int pos) { return winsub::controls::ClampBarPosition(state.values, pos); }

void Redraw(HWND hwnd, bool redraw) {
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

void Tell(HWND hwnd, int code, int pos) {
  HWND parent = GetParent(hwnd);
  if (parent == nullptr) return;
  UINT message = IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
  // The handle in lParam lets the parent tell its controls apart, and tells them from its own
  // bars, which send 0.
  SendMessageW(parent, message, winsub::controls::CommandParam(code, pos), reinterpret_cast<LPARAM>(hwnd));
}

// Each arrow may be disabled on its own: the first (left or up) and the second (right or down).
bool ArrowEnabled(const ScrollState& state, int code) {
  bool first = code == SB_LINEUP || code == SB_PAGEUP || code == SB_TOP;
  return !(state.disabledArrows & (first ? ESB_DISABLE_LTUP : ESB_DISABLE_RTDN));
}

// A gesture of the person: its code, then SB_ENDSCROLL. The bar's own position stays for the
// parent to move.
LRESULT Gesture(HWND hwnd, ScrollState* state, int code, int pos) {
  if (!IsWindowEnabled(hwnd)) return 0;
  if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) {
    state->trackPos = Clamp(*state, pos);
    Tell(hwnd, SB_THUMBTRACK, state->trackPos);
    if (code == SB_THUMBPOSITION) Tell(hwnd, SB_THUMBPOSITION, state->trackPos);
  } else {
    // Codes above SB_BOTTOM, such as SB_ENDSCROLL, move nothing and are refused; a disabled arrow
    // also refuses the page and the jump in its direction.
    if (code > SB_BOTTOM || !ArrowEnabled(*state, code)) return 0;
    Tell(hwnd, code, 0);
  }
  Tell(hwnd, SB_ENDSCROLL, 0);
  return 1;
}

// A keyboard or pointer step; the window procedure answers 0 whatever came of it.
LRESULT Step(HWND hwnd, ScrollState* state, int code) {
  Gesture(hwnd, state, code, 0);
  return 0;
}

int Length(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  return IsVertical(hwnd) ? client.bottom - client.top : client.right - client.left;
}

winsub::controls::BarLayout LayOut(HWND hwnd, const ScrollState& state) {
  // The arrows' length comes from the system metric, not from how thick the control is; LayOutBar
  // halves the bar between them when both do not fit.
  int thickness = GetSystemMetrics(IsVertical(hwnd) ? SM_CYVSCROLL : SM_CXHSCROLL);
  return winsub::controls::LayOutBar(Length(hwnd), thickness, state.values);
}

// A press: on an arrow a line, beside the thumb a page, on the thumb the start of a drag.
LRESULT OnPress(HWND hwnd, ScrollState* state, LPARAM lParam) {
  SetFocus(hwnd);
  int at = IsVertical(hwnd) ? winsub::controls::PointY(lParam) : winsub::controls::PointX(lParam);
  int code = winsub::controls::BarPartAt(LayOut(hwnd, *state), at);
  if (code != SB_THUMBTRACK) return Step(hwnd, state, code);
  state->dragging = true;
  state->trackPos = state->values.pos;
  SetCapture(hwnd);
  return 0;
}

int PositionAt(HWND hwnd, const ScrollState& state, LPARAM lParam) {
  int at = IsVertical(hwnd) ? winsub::controls::PointY(lParam) : winsub::controls::PointX(lParam);
  // The layout gives the thumb's length, not its place, to this sum. For a bar 200 long with
  // arrows of 17, a range of 0 to 100 and no page, the thumb is 17 and leaves 200 - 34 - 17 = 149;
  // a point at 90 gives 73 * 100 / 149 = 48. Points past either end are clamped.
  return winsub::controls::BarPositionAt(LayOut(hwnd, state), state.values, at);
}

LRESULT OnDrag(HWND hwnd, ScrollState* state, LPARAM lParam) {
  if (!state->dragging) return 0;
  state->trackPos = PositionAt(hwnd, *state, lParam);
  Tell(hwnd, SB_THUMBTRACK, state->trackPos);
  return 0;
}

LRESULT OnRelease(HWND hwnd, ScrollState* state) {
  if (!state->dragging) return 0;
  // Cleared first, since releasing the capture brings WM_CAPTURECHANGED; trackPos survives for the
  // last report.
  state->dragging = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  Tell(hwnd, SB_THUMBPOSITION, state->trackPos);
  Tell(hwnd, SB_ENDSCROLL, 0);
  return 0;
}

LRESULT OnKey(HWND hwnd, ScrollState* state, WPARAM key) {
  switch (key) {
    case VK_LEFT:
    case VK_UP:
      // Both pairs of arrow keys work whichever way the bar lies, and a disabled arrow swallows
      // its key.
      return Step(hwnd, state, SB_LINEUP);
    case VK_RIGHT:
    case VK_DOWN:
      return Step(hwnd, state, SB_LINEDOWN);
    case VK_PRIOR:
      return Step(hwnd, state, SB_PAGEUP);
    case VK_NEXT:
      return Step(hwnd, state, SB_PAGEDOWN);
    case VK_HOME:
      return Step(hwnd, state, SB_TOP);
    case VK_END:
      return Step(hwnd, state, SB_BOTTOM);
    default:
      return 0;
  }
}

LRESULT SetInfo(HWND hwnd, ScrollState* state, WPARAM redraw, const SCROLLINFO* info) {
  if (info == nullptr) return state->values.pos;
  if (info->fMask & SIF_RANGE) {
    state->values.min = info->nMin;
    state->values.max = info->nMax;
  }
  if (info->fMask & SIF_PAGE) state->values.page = info->nPage;
  if (info->fMask & SIF_POS) state->values.pos = info->nPos;
  // The limit needs the new range and page, so this comes after them: with 0 to 100 and a page of
  // 21 the top is 100 - 20 = 80, and a position of 95 becomes 80.
  state->values.pos = Clamp(*state, state->values.pos);
  Redraw(hwnd, redraw != 0);
  return state->values.pos;
}

LRESULT GetInfo(const ScrollState& state, SCROLLINFO* info) {
  if (info == nullptr) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = state.values.min;
    info->nMax = state.values.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = state.values.page;
  if (info->fMask & SIF_POS) info->nPos = state.values.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = state.dragging ? state.trackPos : state.values.pos;
  return TRUE;
}

// A parent's own brush paints the channel as given. The default, the face colour, would leave
// the arrows and the thumb standing as loose buttons on the dialog, so the channel is lightened
// the way the system's checkered channel reads.
HBRUSH ChannelBrush(HWND hwnd, HDC dc) {
  HWND parent = GetParent(hwnd);
  auto brush =
      parent == nullptr
          ? nullptr
          : reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSCROLLBAR, reinterpret_cast<WPARAM>(dc),
                                                  reinterpret_cast<LPARAM>(hwnd)));
  // Null makes PaintBar create, and delete, its own light brush; a brush from the parent is used
  // but not deleted here.
  if (brush == GetSysColorBrush(COLOR_BTNFACE) || brush == GetSysColorBrush(COLOR_SCROLLBAR)) return nullptr;
  return brush;
}

LRESULT OnPaint(HWND hwnd, const ScrollState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  if (dc == nullptr) return 0;
  RECT client{};
  GetClientRect(hwnd, &client);
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  // Unlike a window's own bar, the control asks for its thumb in every state; only the arrows
  // grey.
  winsub::controls::BarLook look{IsVertical(hwnd), enabled && !(state.disabledArrows & ESB_DISABLE_LTUP),
                                 enabled && !(state.disabledArrows & ESB_DISABLE_RTDN), true};
  winsub::controls::PaintBar(dc, client, LayOut(hwnd, state), look, ChannelBrush(hwnd, dc));
  EndPaint(hwnd, &paint);
  return 0;
}

LRESULT OnMessage(HWND hwnd, ScrollState* state, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == winsub::user::kUserScroll)
    return Gesture(hwnd, state, static_cast<int>(wParam), static_cast<int>(lParam));
  switch (message) {
    case SBM_SETPOS: {
      int old = state->values.pos;
      state->values.pos = Clamp(*state, static_cast<int>(wParam));
      Redraw(hwnd, lParam != 0);
      return old;
    }
    case SBM_GETPOS:
      return state->values.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      // The answer is the position before clamping: at 80, a new range of 0 to 50 without a page
      // moves the bar to 50 and answers 80.
      int old = state->values.pos;
      state->values.min = static_cast<int>(wParam);
      state->values.max = static_cast<int>(lParam);
      state->values.pos = Clamp(*state, state->values.pos);
      Redraw(hwnd, message == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE:
      if (wParam != 0) *reinterpret_cast<INT*>(wParam) = state->values.min;
      if (lParam != 0) *reinterpret_cast<INT*>(lParam) = state->values.max;
      return 0;
    case SBM_ENABLE_ARROWS:
      state->disabledArrows = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
      Redraw(hwnd, true);
      return TRUE;
    case SBM_SETSCROLLINFO:
      return SetInfo(hwnd, state, wParam, reinterpret_cast<const SCROLLINFO*>(lParam));
    case SBM_GETSCROLLINFO:
      return GetInfo(*state, reinterpret_cast<SCROLLINFO*>(lParam));
    case WM_LBUTTONDOWN:
    // The second press of a quick pair can arrive as a double click; taking it as a press lets
    // fast clicks on an arrow scroll a line each.
    case WM_LBUTTONDBLCLK:
      return OnPress(hwnd, state, lParam);
    case WM_MOUSEMOVE:
      return OnDrag(hwnd, state, lParam);
    case WM_LBUTTONUP:
      return OnRelease(hwnd, state);
    case WM_CAPTURECHANGED:
      // lParam names the window that gains the capture. Once another has it the drag is over, and
      // a later release finds dragging false and tells nothing.
      if (reinterpret_cast<HWND>(lParam) != hwnd) state->dragging = false;
      return 0;
    case WM_KEYDOWN:
      return OnKey(hwnd, state, wParam);
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// DLGC_WANTARROWS has a dialog leave the arrow keys to the bar instead of moving the focus with
// them. Enabling needs a repaint because OnPaint greys both arrows by the window's state.
winsub::controls::ControlFrame<ScrollState> gBars{
    .own = OnMessage,
    .paint = OnPaint,
    .dialogCode = winsub::controls::FixedDialogCode<DLGC_WANTARROWS>,
    .enable = winsub::controls::EnableRepaint::kWhole};
}  // namespace

namespace winsub::controls {
LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl(gBars, hwnd, message, wParam, lParam);
}
}  // namespace winsub::controls

namespace {
// The scroll-bar calls reach a SCROLLBAR control (SB_CTL) through its messages and a window's own
// bars (SB_VERT, SB_HORZ) through their records.
bool IsKnownBar(HWND hwnd, int bar) {
  if (bar != SB_CTL && bar != SB_VERT && bar != SB_HORZ) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  return true;
}

bool IsOwn(int bar) { return bar == SB_VERT || bar == SB_HORZ; }
}  // namespace

WINSUB_API BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  // SB_BOTH has to be taken here because IsKnownBar refuses it. It means the window's own two
  // bars, not a control.
  if (bar == SB_BOTH && IsWindow(hwnd))
    return winsub::controls::EnableOwnBar(hwnd, SB_VERT, arrows) &&
           winsub::controls::EnableOwnBar(hwnd, SB_HORZ, arrows);
  if (!IsKnownBar(hwnd, static_cast<int>(bar))) return FALSE;
  if (IsOwn(static_cast<int>(bar)))
    return winsub::controls::EnableOwnBar(hwnd, static_cast<int>(bar), arrows);
  return static_cast<BOOL>(SendMessageW(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
}

// Own bars answer 0 for null info, while a control answers its present position.
WINSUB_API INT SetScrollInfo(HWND hwnd, INT bar, const SCROLLINFO* info, BOOL redraw) {
  if (!IsKnownBar(hwnd, bar)) return 0;
  if (IsOwn(bar)) return winsub::controls::SetOwnBarInfo(hwnd, bar, info, redraw);
  return static_cast<INT>(
      SendMessageW(hwnd, SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw), reinterpret_cast<LPARAM>(info)));
}

WINSUB_API BOOL GetScrollInfo(HWND hwnd, INT bar, SCROLLINFO* info) {
  if (!IsKnownBar(hwnd, bar)) return FALSE;
  if (IsOwn(bar)) return winsub::controls::GetOwnBarInfo(hwnd, bar, info);
  return static_cast<BOOL>(SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

WINSUB_API INT SetScrollPos(HWND hwnd, INT bar, INT pos, BOOL redraw) {
  if (!IsKnownBar(hwnd, bar)) return 0;
  if (IsOwn(bar)) {
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, pos, 0};
    // Read before the set, which answers the new position and not the old one the caller is owed.
    INT old = GetScrollPos(hwnd, bar);
    winsub::controls::SetOwnBarInfo(hwnd, bar, &info, redraw);
    return old;
  }
  return static_cast<INT>(SendMessageW(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
}

WINSUB_API INT GetScrollPos(HWND hwnd, INT bar) {
  if (!IsKnownBar(hwnd, bar)) return 0;
  if (IsOwn(bar)) {
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    return winsub::controls::GetOwnBarInfo(hwnd, bar, &info) ? info.nPos : 0;
  }
  return static_cast<INT>(SendMessageW(hwnd, SBM_GETPOS, 0, 0));
}

WINSUB_API BOOL SetScrollRange(HWND hwnd, INT bar, INT min, INT max, BOOL redraw) {
  if (!IsKnownBar(hwnd, bar)) return FALSE;
  if (IsOwn(bar)) {
    // The stored page stays and counts against the new range, and with no SIF_DISABLENOSCROLL a
    // covered range hides the bar: a page of 10 over 0 to 5 leaves no travel.
    SCROLLINFO info{sizeof info, SIF_RANGE, min, max, 0, 0, 0};
    winsub::controls::SetOwnBarInfo(hwnd, bar, &info, redraw);
    return TRUE;
  }
  // Both ends travel as message parameters and OnMessage casts them back to int, so a negative
  // minimum survives.
  SendMessageW(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(min), max);
  return TRUE;
}
