// msctls_trackbar32: a slider that moves itself. Each step of the person (arrow keys, a click
// beside the thumb, a drag, a scripted SB_/TB_ code) moves the position and then tells the
// parent WM_HSCROLL (WM_VSCROLL when vertical) with the code, ending with TB_ENDTRACK. TBM_
// messages from code notify nothing.
#include "user/controls/control_common.h"
#include "user/controls/control_frame.h"
#include "user/controls/control_procs.h"
#include "user/controls/user_actions.h"
#include "winsub/commctrl.h"

namespace {
using winsub::controls::Style;

// Keeps a position within a range, draws it as a thumb on a channel, and turns keys, mouse input
// and scripted codes into moves that the parent hears about. Keys, presses beside the thumb and
// scripted codes go through Gesture, while a drag runs from OnPress through OnDrag to OnRelease
// with `dragging` set and the mouse captured. Other messages reach OnTrackMessage, which changes
// the state silently. New positions are clamped to the range, and ThumbAt and PositionAt convert
// between positions and pixels.
const int kDefaultMax = 100;
const int kDefaultPage = 20;
const int kThumbWidth = 11;
const int kChannelThickness = 4;

struct TrackState {
  int min = 0;
  int max = kDefaultMax;
  int pos = 0;
  int line = 1;
  int page = kDefaultPage;
  bool dragging = false;
};

bool IsVertical(HWND hwnd) { return (static_cast<DWORD>(Style(hwnd)) & TBS_VERT) != 0; }

// This relies on min not exceeding max, which SetRange maintains.
int Clamp(const TrackState& state, int pos) {
  return pos < state.min ? state.min : (pos > state.max ? state.max : pos);
}

void Redraw(HWND hwnd, bool redraw) {
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

void Tell(HWND hwnd, int code, int pos) {
  HWND parent = GetParent(hwnd);
  if (parent == nullptr) return;
  // Only the two thumb codes carry the position. For the others the parent gets 0 and can ask with
  // TBM_GETPOS, which already answers the new value because callers move the thumb before telling.
  bool withPos = code == TB_THUMBPOSITION || code == TB_THUMBTRACK;
  SendMessageW(parent, IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
               winsub::controls::CommandParam(code, withPos ? pos : 0), reinterpret_cast<LPARAM>(hwnd));
}

// The result may lie outside the range, and Gesture clamps it. `pos` matters only for codes
// without a case of their own, which from Gesture are the thumb codes.
int Target(const TrackState& state, int code, int pos) {
  switch (code) {
    case TB_LINEUP:
      return state.pos - state.line;
    case TB_LINEDOWN:
      return state.pos + state.line;
    case TB_PAGEUP:
      return state.pos - state.page;
    case TB_PAGEDOWN:
      return state.pos + state.page;
    case TB_TOP:
      return state.min;
    case TB_BOTTOM:
      return state.max;
    default:
      return pos;
  }
}

// One step of the person: the thumb moves, then the parent hears the code and TB_ENDTRACK.
LRESULT Gesture(HWND hwnd, TrackState* state, int code, int pos) {
  // The bounds admit the codes from TB_LINEUP (0) to TB_BOTTOM (7) and so keep out TB_ENDTRACK
  // (8), which this method sends itself.
  if (!IsWindowEnabled(hwnd) || code < TB_LINEUP || code > TB_BOTTOM) return 0;
  // At position 95 with a page of 20 and a maximum of 100, a page down aims at 115 and ends at
  // 100. The parent is told even when clamping leaves the position where it was.
  state->pos = Clamp(*state, Target(*state, code, pos));
  Redraw(hwnd, true);
  // A jump to a position is announced first as tracking and then as final, the same order of codes
  // that a drag produces.
  if (code == TB_THUMBPOSITION) Tell(hwnd, TB_THUMBTRACK, state->pos);
  Tell(hwnd, code, state->pos);
  Tell(hwnd, TB_ENDTRACK, 0);
  return 1;
}

int Length(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  return IsVertical(hwnd) ? client.bottom - client.top : client.right - client.left;
}

int ThumbAt(HWND hwnd, const TrackState& state) {
  int travel = Length(hwnd) - kThumbWidth;
  int span = state.max - state.min;
  // A control 211 pixels long leaves 200 of travel, so position 25 in 0 to 100 puts the thumb at
  // 50. Multiplying first keeps the fraction until the end, and the test avoids dividing by an
  // empty range.
  return span > 0 && travel > 0 ? travel * (state.pos - state.min) / span : 0;
}

int PositionAt(HWND hwnd, const TrackState& state, int at) {
  int travel = Length(hwnd) - kThumbWidth;
  if (travel <= 0) return state.pos;
  // Taking off half the thumb puts its middle under the pointer: with 200 of travel and a range of
  // 0 to 100, pixel 55 gives (55 - 5) * 100 / 200 = 25. Pointers beyond either end are clamped.
  return Clamp(state, state.min + (at - kThumbWidth / 2) * (state.max - state.min) / travel);
}

int Along(HWND hwnd, LPARAM lParam) {
  return IsVertical(hwnd) ? winsub::controls::PointY(lParam) : winsub::controls::PointX(lParam);
}

LRESULT OnPress(HWND hwnd, TrackState* state, LPARAM lParam) {
  SetFocus(hwnd);
  int at = Along(hwnd, lParam);
  int thumb = ThumbAt(hwnd, *state);
  // The thumb covers its first pixel but not the one past its end: at 50 it takes presses from 50
  // to 60, and a press at 61 pages down.
  if (at < thumb || at >= thumb + kThumbWidth) {
    Gesture(hwnd, state, at < thumb ? TB_PAGEUP : TB_PAGEDOWN, 0);
    return 0;
  }
  // Pressing the thumb neither moves it nor tells the parent. The capture keeps mouse moves and
  // the release coming here even when the pointer leaves the window.
  state->dragging = true;
  SetCapture(hwnd);
  return 0;
}

LRESULT OnDrag(HWND hwnd, TrackState* state, LPARAM lParam) {
  if (!state->dragging) return 0;
  state->pos = PositionAt(hwnd, *state, Along(hwnd, lParam));
  Redraw(hwnd, true);
  Tell(hwnd, TB_THUMBTRACK, state->pos);
  return 0;
}

LRESULT OnRelease(HWND hwnd, TrackState* state) {
  if (!state->dragging) return 0;
  // The flag is cleared before the capture is released, because ReleaseCapture itself sends
  // WM_CAPTURECHANGED to this window. The position reported next is the one the last move left.
  state->dragging = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  Tell(hwnd, TB_THUMBPOSITION, state->pos);
  Tell(hwnd, TB_ENDTRACK, 0);
  return 0;
}

LRESULT OnKey(HWND hwnd, TrackState* state, WPARAM key) {
  // TB_LINEUP is 0, so "no code" has to be -1 and the test below has to admit zero.
  int code = -1;
  if (key == VK_LEFT || key == VK_UP) code = TB_LINEUP;
  if (key == VK_RIGHT || key == VK_DOWN) code = TB_LINEDOWN;
  if (key == VK_PRIOR) code = TB_PAGEUP;
  if (key == VK_NEXT) code = TB_PAGEDOWN;
  if (key == VK_HOME) code = TB_TOP;
  if (key == VK_END) code = TB_BOTTOM;
  if (code >= 0) Gesture(hwnd, state, code, 0);
  return 0;
}

LRESULT OnPaint(HWND hwnd, const TrackState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  if (dc == nullptr) return 0;
  RECT client{};
  GetClientRect(hwnd, &client);
  winsub::controls::FillColour(dc, client, COLOR_BTNFACE);
  int thumb = ThumbAt(hwnd, state);
  RECT channel{};
  RECT knob{};
  if (IsVertical(hwnd)) {
    int middle = (client.left + client.right) / 2;
    channel = {middle - kChannelThickness / 2, client.top, middle + kChannelThickness / 2, client.bottom};
    knob = {client.left + 2, thumb, client.right - 2, thumb + kThumbWidth};
  } else {
    int middle = (client.top + client.bottom) / 2;
    channel = {client.left, middle - kChannelThickness / 2, client.right, middle + kChannelThickness / 2};
    knob = {thumb, client.top + 2, thumb + kThumbWidth, client.bottom - 2};
  }
  winsub::controls::DrawEdge3d(dc, channel, true);
  // The knob is filled after the channel is drawn, so that it covers the part of the channel
  // beneath it.
  winsub::controls::FillColour(dc, knob, COLOR_BTNFACE);
  winsub::controls::DrawEdge3d(dc, knob, false);
  EndPaint(hwnd, &paint);
  return 0;
}

LRESULT SetRange(HWND hwnd, TrackState* state, int min, int max, WPARAM redraw) {
  state->min = min;
  // The minimum wins when the ends are crossed: asking for 50 to 10 gives 50 to 50. The position
  // is then pulled into the new range, and the parent is not told.
  state->max = max < min ? min : max;
  state->pos = Clamp(*state, state->pos);
  Redraw(hwnd, redraw != 0);
  return 0;
}

LRESULT OnTrackMessage(HWND hwnd, TrackState* state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TBM_GETPOS:
      return state->pos;
    case TBM_SETPOS:
      state->pos = Clamp(*state, static_cast<int>(lParam));
      Redraw(hwnd, wParam != 0);
      return 0;
    case TBM_SETRANGE:
      // Both ends travel as 16-bit halves, and the cast to SHORT restores their sign: 0xFFF6
      // becomes -10, not 65526. The two messages below take a full-width value instead.
      return SetRange(hwnd, state,
                      static_cast<SHORT>(winsub::controls::LowWord(static_cast<ULONG_PTR>(lParam))),
                      static_cast<SHORT>(winsub::controls::HighWord(static_cast<ULONG_PTR>(lParam))), wParam);
    case TBM_SETRANGEMIN:
      return SetRange(hwnd, state, static_cast<int>(lParam), state->max, wParam);
    case TBM_SETRANGEMAX:
      return SetRange(hwnd, state, state->min, static_cast<int>(lParam), wParam);
    case TBM_GETRANGEMIN:
      return state->min;
    case TBM_GETRANGEMAX:
      return state->max;
    case TBM_SETPAGESIZE: {
      int old = state->page;
      state->page = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETPAGESIZE:
      return state->page;
    case TBM_SETLINESIZE: {
      int old = state->line;
      state->line = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETLINESIZE:
      return state->line;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT OnMessage(HWND hwnd, TrackState* state, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == winsub::user::kUserScroll)
    return Gesture(hwnd, state, static_cast<int>(wParam), static_cast<int>(lParam));
  switch (message) {
    case WM_LBUTTONDOWN:
      return OnPress(hwnd, state, lParam);
    case WM_MOUSEMOVE:
      return OnDrag(hwnd, state, lParam);
    case WM_LBUTTONUP:
      return OnRelease(hwnd, state);
    case WM_CAPTURECHANGED:
      // When the capture goes elsewhere the drag is over, and clearing the flag stops later moves
      // from shifting the thumb. If the window captures the mouse again itself, the drag goes on.
      if (reinterpret_cast<HWND>(lParam) != hwnd) state->dragging = false;
      return 0;
    case WM_KEYDOWN:
      return OnKey(hwnd, state, wParam);
    default:
      return OnTrackMessage(hwnd, state, message, wParam, lParam);
  }
}

// No font member is named, because the painting here draws no text.
winsub::controls::ControlFrame<TrackState> gTracks{
    .own = OnMessage,
    .paint = OnPaint,
    .dialogCode = winsub::controls::FixedDialogCode<DLGC_WANTARROWS>,
    .enable = winsub::controls::EnableRepaint::kWhole};
}  // namespace

namespace winsub::controls {
LRESULT CALLBACK TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl(gTracks, hwnd, message, wParam, lParam);
}
}  // namespace winsub::controls
