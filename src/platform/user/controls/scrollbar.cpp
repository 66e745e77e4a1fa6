// SCROLLBAR: a range, a page and a position that only code moves. The person's arrows, pages
// and thumb tell the parent WM_HSCROLL or WM_VSCROLL with their SB_ code and end with
// SB_ENDSCROLL; dragging the thumb reports SB_THUMBTRACK and SB_THUMBPOSITION with the
// position. Arrows can be disabled (SBM_ENABLE_ARROWS, EnableScrollBar).
#include "user/controls/control_common.h"
#include "user/controls/control_frame.h"
#include "user/controls/control_procs.h"
#include "user/controls/user_actions.h"
#include "winsub/commctrl.h"
#include "winsub/errors.h"

namespace {
using winsub::controls::Style;

const int kDefaultMax = 100;
const int kMinimumThumb = 8;
// Half face, half highlight: how the checkered channel looks.
const COLORREF kChannelColour = 234u | (232u << 8) | (228u << 16);

struct ScrollState {
  int min = 0;
  int max = kDefaultMax;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  UINT disabledArrows = ESB_ENABLE_BOTH;
  bool dragging = false;
};

bool IsVertical(HWND hwnd) { return (Style(hwnd) & SBS_VERT) != 0; }

// The highest position the thumb can take: the page covers the last positions.
int TopPosition(const ScrollState& state) {
  int top = state.max - (state.page > 0 ? static_cast<int>(state.page) - 1 : 0);
  return top > state.min ? top : state.min;
}

int Clamp(const ScrollState& state, int pos) {
  if (pos < state.min) return state.min;
  int top = TopPosition(state);
  return pos > top ? top : pos;
}

void Redraw(HWND hwnd, bool redraw) {
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

void Tell(HWND hwnd, int code, int pos) {
  HWND parent = GetParent(hwnd);
  if (parent == nullptr) return;
  UINT message = IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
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

struct Layout {
  int length;  // along the bar
  int arrow;   // each arrow's length
  int thumbStart, thumbEnd;
};

Layout LayOut(HWND hwnd, const ScrollState& state) {
  RECT client{};
  GetClientRect(hwnd, &client);
  Layout layout{};
  layout.length = IsVertical(hwnd) ? client.bottom - client.top : client.right - client.left;
  layout.arrow = GetSystemMetrics(IsVertical(hwnd) ? SM_CYVSCROLL : SM_CXHSCROLL);
  if (2 * layout.arrow > layout.length) layout.arrow = layout.length / 2;
  int track = layout.length - 2 * layout.arrow;
  int span = state.max - state.min + 1;
  int thumb = state.page > 0 && span > 0 ? track * static_cast<int>(state.page) / span : layout.arrow;
  thumb = thumb < kMinimumThumb ? kMinimumThumb : (thumb > track ? track : thumb);
  int travel = TopPosition(state) - state.min;
  int offset = travel > 0 ? (track - thumb) * (state.pos - state.min) / travel : 0;
  layout.thumbStart = layout.arrow + offset;
  layout.thumbEnd = layout.thumbStart + thumb;
  return layout;
}

// A press: on an arrow a line, beside the thumb a page, on the thumb the start of a drag.
LRESULT OnPress(HWND hwnd, ScrollState* state, LPARAM lParam) {
  SetFocus(hwnd);
  Layout layout = LayOut(hwnd, *state);
  int at = IsVertical(hwnd) ? winsub::controls::PointY(lParam) : winsub::controls::PointX(lParam);
  if (at < layout.arrow) return Step(hwnd, state, SB_LINEUP);
  if (at >= layout.length - layout.arrow) return Step(hwnd, state, SB_LINEDOWN);
  if (at < layout.thumbStart) return Step(hwnd, state, SB_PAGEUP);
  if (at >= layout.thumbEnd) return Step(hwnd, state, SB_PAGEDOWN);
  state->dragging = true;
  state->trackPos = state->pos;
  SetCapture(hwnd);
  return 0;
}

int PositionAt(HWND hwnd, const ScrollState& state, LPARAM lParam) {
  Layout layout = LayOut(hwnd, state);
  int at = IsVertical(hwnd) ? winsub::controls::PointY(lParam) : winsub::controls::PointX(lParam);
  int track = layout.length - 2 * layout.arrow - (layout.thumbEnd - layout.thumbStart);
  if (track <= 0) return state.pos;
  int travel = TopPosition(state) - state.min;
  return Clamp(state, state.min + (at - layout.arrow) * travel / track);
}

LRESULT OnDrag(HWND hwnd, ScrollState* state, LPARAM lParam) {
  if (!state->dragging) return 0;
  state->trackPos = PositionAt(hwnd, *state, lParam);
  Tell(hwnd, SB_THUMBTRACK, state->trackPos);
  return 0;
}

LRESULT OnRelease(HWND hwnd, ScrollState* state) {
  if (!state->dragging) return 0;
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
  if (info == nullptr) return state->pos;
  if (info->fMask & SIF_RANGE) {
    state->min = info->nMin;
    state->max = info->nMax;
  }
  if (info->fMask & SIF_PAGE) state->page = info->nPage;
  if (info->fMask & SIF_POS) state->pos = info->nPos;
  state->pos = Clamp(*state, state->pos);
  Redraw(hwnd, redraw != 0);
  return state->pos;
}

LRESULT GetInfo(const ScrollState& state, SCROLLINFO* info) {
  if (info == nullptr) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = state.min;
    info->nMax = state.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = state.page;
  if (info->fMask & SIF_POS) info->nPos = state.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = state.dragging ? state.trackPos : state.pos;
  return TRUE;
}

// A parent's own brush paints the channel as given. The default, the face colour, would leave
// the arrows and the thumb standing as loose buttons on the dialog, so the channel is lightened
// the way the system's checkered channel reads.
void PaintChannel(HWND hwnd, HDC dc, const RECT& client) {
  HWND parent = GetParent(hwnd);
  auto brush =
      parent == nullptr
          ? nullptr
          : reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSCROLLBAR, reinterpret_cast<WPARAM>(dc),
                                                  reinterpret_cast<LPARAM>(hwnd)));
  if (brush != nullptr && brush != GetSysColorBrush(COLOR_BTNFACE) &&
      brush != GetSysColorBrush(COLOR_SCROLLBAR)) {
    winsub::controls::FillWithBrush(dc, client, brush);
    return;
  }
  HBRUSH light = CreateSolidBrush(kChannelColour);
  winsub::controls::FillWithBrush(dc, client, light);
  DeleteObject(light);
}

LRESULT OnPaint(HWND hwnd, const ScrollState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  if (dc == nullptr) return 0;
  RECT client{};
  GetClientRect(hwnd, &client);
  PaintChannel(hwnd, dc, client);
  Layout layout = LayOut(hwnd, state);
  auto span = [&](int from, int to) {
    return IsVertical(hwnd) ? RECT{client.left, from, client.right, to}
                            : RECT{from, client.top, to, client.bottom};
  };
  RECT parts[] = {span(0, layout.arrow), span(layout.length - layout.arrow, layout.length),
                  span(layout.thumbStart, layout.thumbEnd)};
  for (const RECT& part : parts) {
    winsub::controls::FillColour(dc, part, COLOR_BTNFACE);
    winsub::controls::DrawEdge3d(dc, part, false);
  }
  EndPaint(hwnd, &paint);
  return 0;
}

LRESULT OnMessage(HWND hwnd, ScrollState* state, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == winsub::user::kUserScroll)
    return Gesture(hwnd, state, static_cast<int>(wParam), static_cast<int>(lParam));
  switch (message) {
    case SBM_SETPOS: {
      int old = state->pos;
      state->pos = Clamp(*state, static_cast<int>(wParam));
      Redraw(hwnd, lParam != 0);
      return old;
    }
    case SBM_GETPOS:
      return state->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      int old = state->pos;
      state->min = static_cast<int>(wParam);
      state->max = static_cast<int>(lParam);
      state->pos = Clamp(*state, state->pos);
      Redraw(hwnd, message == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE:
      if (wParam != 0) *reinterpret_cast<INT*>(wParam) = state->min;
      if (lParam != 0) *reinterpret_cast<INT*>(lParam) = state->max;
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
    case WM_LBUTTONDBLCLK:
      return OnPress(hwnd, state, lParam);
    case WM_MOUSEMOVE:
      return OnDrag(hwnd, state, lParam);
    case WM_LBUTTONUP:
      return OnRelease(hwnd, state);
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd) state->dragging = false;
      return 0;
    case WM_KEYDOWN:
      return OnKey(hwnd, state, wParam);
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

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
// The scroll-bar calls reach a SCROLLBAR control (SB_CTL) through its messages; a window's own
// bars are not kept.
bool IsBarControl(HWND hwnd, int bar) {
  if (bar != SB_CTL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  return true;
}
}  // namespace

WINSUB_API BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (!IsBarControl(hwnd, static_cast<int>(bar))) return FALSE;
  return static_cast<BOOL>(SendMessageW(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
}

WINSUB_API INT SetScrollInfo(HWND hwnd, INT bar, const SCROLLINFO* info, BOOL redraw) {
  if (!IsBarControl(hwnd, bar)) return 0;
  return static_cast<INT>(
      SendMessageW(hwnd, SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw), reinterpret_cast<LPARAM>(info)));
}

WINSUB_API BOOL GetScrollInfo(HWND hwnd, INT bar, SCROLLINFO* info) {
  if (!IsBarControl(hwnd, bar)) return FALSE;
  return static_cast<BOOL>(SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

WINSUB_API INT SetScrollPos(HWND hwnd, INT bar, INT pos, BOOL redraw) {
  if (!IsBarControl(hwnd, bar)) return 0;
  return static_cast<INT>(SendMessageW(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
}

WINSUB_API INT GetScrollPos(HWND hwnd, INT bar) {
  if (!IsBarControl(hwnd, bar)) return 0;
  return static_cast<INT>(SendMessageW(hwnd, SBM_GETPOS, 0, 0));
}

WINSUB_API BOOL SetScrollRange(HWND hwnd, INT bar, INT min, INT max, BOOL redraw) {
  if (!IsBarControl(hwnd, bar)) return FALSE;
  SendMessageW(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(min), max);
  return TRUE;
}
