// A window's own scroll bars: values, showing and greying, painting, the pointer.
#include "user/controls/own_bar.h"

#include "user/controls/control_common.h"
#include "user/controls/control_frame.h"
#include "user/controls/scroll_parts.h"
#include "user/controls/user_actions.h"

namespace winsub::controls {
namespace {
// Holds the range, page, position and drag state of the two scroll bars in a window's frame, and
// lays out, paints and hit-tests them with the shared bar geometry. Pointer and scripted gestures
// leave the stored position alone: they send WM_VSCROLL or WM_HSCROLL, the window can turn that
// into a position with ScrolledPosition, and the bar moves when a position is set again. A drag
// runs from PressOwnBar through DragOwnBar to ReleaseOwnBar, sharing the record's drag fields and
// the mouse capture.
const int kWheelNotch = 120;   // a wheel's delta for one notch
const int kLinesPerNotch = 3;  // the lines one notch scrolls

struct Bar {
  BarValues values;
  bool disabled = false;  // shown greyed: nothing to scroll
  UINT disabledArrows = ESB_ENABLE_BOTH;
  bool dragging = false;
  int trackPos = 0;
  int grab = 0;  // where along the thumb the pointer holds it
};

// A window's two bars, indexed by SB_HORZ (0) and SB_VERT (1).
struct OwnBars {
  Bar bars[2];
};

StateTable<OwnBars>& Bars() {
  static StateTable<OwnBars> bars;
  return bars;
}

bool Known(int which) { return which == SB_HORZ || which == SB_VERT; }

Bar* Find(HWND hwnd, int which) {
  OwnBars* own = Bars().Find(hwnd);
  return own != nullptr && Known(which) ? &own->bars[which] : nullptr;
}

Bar* BarOf(HWND hwnd, int which) {
  if (!Known(which)) return nullptr;
  OwnBars* own = Bars().Find(hwnd);
  if (own == nullptr) own = Bars().Make(hwnd);
  return own != nullptr ? &own->bars[which] : nullptr;
}

LONG StyleBit(int which) { return which == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }
bool Vertical(int which) { return which == SB_VERT; }
int Thickness(int which) { return GetSystemMetrics(Vertical(which) ? SM_CXVSCROLL : SM_CYHSCROLL); }
// How far along the bar a client point stands.
int Along(int which, const RECT& rect, POINT p) { return Vertical(which) ? p.y - rect.top : p.x - rect.left; }

void SetShown(HWND hwnd, int which, bool shown) {
  LONG style = Style(hwnd);
  LONG wanted = shown ? (style | StyleBit(which)) : (style & ~StyleBit(which));
  if (wanted != style) SetWindowLongW(hwnd, GWL_STYLE, wanted);
}

// lParam is 0 for a window's own bar, where a SCROLLBAR control passes its handle.
void Tell(HWND hwnd, int which, int code, int pos) {
  SendMessageW(hwnd, Vertical(which) ? WM_VSCROLL : WM_HSCROLL, CommandParam(code, pos), 0);
}

BarLayout LayOut(HWND hwnd, int which, const Bar& bar) {
  RECT rect{};
  OwnBarRect(hwnd, which, &rect);
  int length = Vertical(which) ? rect.bottom - rect.top : rect.right - rect.left;
  return LayOutBar(length, Thickness(which), bar.values);
}

bool ArrowMoves(const Bar& bar, int code) {
  if (bar.disabled) return false;
  // Paging and jumping follow the arrow of the same direction: with the first arrow disabled,
  // SB_PAGEUP and SB_TOP are refused too.
  bool first = code == SB_LINEUP || code == SB_PAGEUP || code == SB_TOP;
  return !(bar.disabledArrows & (first ? ESB_DISABLE_LTUP : ESB_DISABLE_RTDN));
}

// The bar being dragged, if any.
int Dragged(HWND hwnd) {
  for (int which : {SB_HORZ, SB_VERT}) {
    Bar* bar = Find(hwnd, which);
    if (bar != nullptr && bar->dragging) return which;
  }
  return -1;
}

void PaintOne(HWND hwnd, HDC windowDc, int which, POINT offset) {
  RECT rect{};
  if (!OwnBarRect(hwnd, which, &rect)) return;
  OffsetRect(&rect, offset.x, offset.y);
  // A window can have the style bit before anything has set its bar. The default values run from 0
  // to 0, which gives no travel, so such a bar is painted greyed and without a thumb.
  Bar none;
  const Bar* bar = Find(hwnd, which);
  if (bar == nullptr) bar = &none;
  bool enabled = IsWindowEnabled(hwnd) && !bar->disabled && BarHasTravel(bar->values);
  BarLook look{Vertical(which), enabled && !(bar->disabledArrows & ESB_DISABLE_LTUP),
               enabled && !(bar->disabledArrows & ESB_DISABLE_RTDN), enabled};
  BarValues shown = bar->values;
  if (bar->dragging) shown.pos = bar->trackPos;
  int length = Vertical(which) ? rect.bottom - rect.top : rect.right - rect.left;
  PaintBar(windowDc, rect, LayOutBar(length, Thickness(which), shown), look, nullptr);
}
}  // namespace

int SetOwnBarInfo(HWND hwnd, int which, const SCROLLINFO* info, BOOL redraw) {
  Bar* bar = BarOf(hwnd, which);
  if (info == nullptr || bar == nullptr) return 0;
  const BarValues before = bar->values;
  const bool wasDisabled = bar->disabled;
  // Compared below because the style can change while the values do not, as when the same covered
  // range is set again with SIF_DISABLENOSCROLL.
  const LONG styleBefore = Style(hwnd);
  if (info->fMask & SIF_RANGE) {
    bar->values.min = info->nMin;
    bar->values.max = info->nMax;
  }
  if (info->fMask & SIF_PAGE) bar->values.page = info->nPage;
  if (info->fMask & SIF_POS) bar->values.pos = info->nPos;
  // Clamped after all the fields are in, because the limit depends on the new range and page: 0 to
  // 99 with a page of 10 lets the position reach 99 - 9 = 90.
  bar->values.pos = ClampBarPosition(bar->values, bar->values.pos);
  int pos = bar->values.pos;
  if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
    bool travel = BarHasTravel(bar->values);
    // A page of 100 over 0 to 99 gives a top of 0, so no travel: the bar is greyed, and its style
    // bit goes unless SIF_DISABLENOSCROLL is given.
    bar->disabled = !travel;
    SetShown(hwnd, which, travel || (info->fMask & SIF_DISABLENOSCROLL));
  }
  // A list fills its bar at each line it takes: the bar is painted again only when it changed.
  const bool changed = before.min != bar->values.min || before.max != bar->values.max ||
                       before.page != bar->values.page || before.pos != bar->values.pos ||
                       wasDisabled != bar->disabled || styleBefore != Style(hwnd);
  if (redraw && changed && IsWindowVisible(hwnd)) SendMessageW(hwnd, WM_NCPAINT, 1, 0);
  return pos;
}

// A span of 100 becomes the range 0 to 99, since the maximum is itself a position. An empty span
// gives 0 to -1, which has no travel, so the bar hides or greys.
void SetOwnBar(HWND hwnd, int which, const OwnBarSpan& bar) {
  UINT keep = bar.keep ? SIF_DISABLENOSCROLL : 0;
  SCROLLINFO info{sizeof info,
                  SIF_RANGE | SIF_PAGE | SIF_POS | keep,
                  0,
                  bar.span - 1,
                  static_cast<UINT>(bar.page),
                  bar.pos,
                  0};
  SetScrollInfo(hwnd, which, &info, TRUE);
}

BOOL GetOwnBarInfo(HWND hwnd, int which, SCROLLINFO* info) {
  Bar* bar = Find(hwnd, which);
  if (info == nullptr || bar == nullptr) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = bar->values.min;
    info->nMax = bar->values.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = bar->values.page;
  if (info->fMask & SIF_POS) info->nPos = bar->values.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = bar->dragging ? bar->trackPos : bar->values.pos;
  return TRUE;
}

BOOL EnableOwnBar(HWND hwnd, int which, UINT arrows) {
  Bar* bar = BarOf(hwnd, which);
  if (bar == nullptr) return FALSE;
  bar->disabledArrows = arrows & ESB_DISABLE_BOTH;
  if (IsWindowVisible(hwnd)) SendMessageW(hwnd, WM_NCPAINT, 1, 0);
  return TRUE;
}

void ForgetOwnBar(HWND hwnd) { Bars().Drop(hwnd); }

// The strips lie just outside the client area: with a 200 by 100 client and a thickness of 17, the
// vertical bar is 200,0 to 217,100 and the horizontal one 0,100 to 200,117. The rectangle is left
// unwritten when the answer is false.
bool OwnBarRect(HWND hwnd, int which, RECT* rect) {
  if (!Known(which) || !(Style(hwnd) & StyleBit(which))) return false;
  RECT client{};
  if (!GetClientRect(hwnd, &client)) return false;
  *rect = Vertical(which) ? RECT{client.right, client.top, client.right + Thickness(which), client.bottom}
                          : RECT{client.left, client.bottom, client.right, client.bottom + Thickness(which)};
  return true;
}

void PaintOwnBar(HWND hwnd, HDC windowDc) {
  // Client coordinates to the window's own: the client origin's offset in the window.
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  RECT whole{};
  GetWindowRect(hwnd, &whole);
  POINT offset{origin.x - whole.left, origin.y - whole.top};
  PaintOne(hwnd, windowDc, SB_VERT, offset);
  PaintOne(hwnd, windowDc, SB_HORZ, offset);
  RECT across{}, down{};
  if (!OwnBarRect(hwnd, SB_HORZ, &across) || !OwnBarRect(hwnd, SB_VERT, &down)) return;
  // The square where the two bars meet.
  RECT corner{down.left, across.top, down.right, across.bottom};
  OffsetRect(&corner, offset.x, offset.y);
  FillColour(windowDc, corner, COLOR_BTNFACE);
}

bool PressOwnBar(HWND hwnd, POINT client) {
  for (int which : {SB_VERT, SB_HORZ}) {
    RECT rect{};
    if (!OwnBarRect(hwnd, which, &rect) || !PtInRect(&rect, client)) continue;
    Bar* bar = BarOf(hwnd, which);
    if (bar == nullptr || !IsWindowEnabled(hwnd)) return true;
    BarLayout layout = LayOut(hwnd, which, *bar);
    int code = BarPartAt(layout, Along(which, rect, client));
    if (code != SB_THUMBTRACK) {
      GestureOnOwnBar(hwnd, which, code, 0);
      return true;
    }
    bar->dragging = true;
    bar->trackPos = bar->values.pos;
    // A press at 46 on a thumb that starts at 40 gives 6; with the pointer later at 66, the
    // leading edge is asked for at 60.
    bar->grab = Along(which, rect, client) - layout.thumbStart;
    SetCapture(hwnd);
    return true;
  }
  return false;
}

// For a bar 200 long with arrows of 17, a range of 0 to 99 and a page of 10, the thumb is 166 * 10
// / 100 = 16 long and has 150 to move in over 90 positions. A leading edge at 67 gives (67 - 17) *
// 90 / 150 = 30.
bool DragOwnBar(HWND hwnd, POINT client) {
  int which = Dragged(hwnd);
  if (which < 0) return false;
  Bar* bar = Find(hwnd, which);
  RECT rect{};
  OwnBarRect(hwnd, which, &rect);
  // The thumb's leading edge follows the pointer, held where it was grabbed.
  bar->trackPos =
      BarPositionAt(LayOut(hwnd, which, *bar), bar->values, Along(which, rect, client) - bar->grab);
  Tell(hwnd, which, SB_THUMBTRACK, bar->trackPos);
  return true;
}

bool ReleaseOwnBar(HWND hwnd) {
  int which = Dragged(hwnd);
  if (which < 0) return false;
  Bar* bar = Find(hwnd, which);
  // Cleared before the capture goes, so a capture message sent on release finds no drag; trackPos
  // keeps the position to report.
  bar->dragging = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  Tell(hwnd, which, SB_THUMBPOSITION, bar->trackPos);
  Tell(hwnd, which, SB_ENDSCROLL, 0);
  return true;
}

bool GestureOnOwnBar(HWND hwnd, int which, int code, int pos) {
  Bar* bar = Find(hwnd, which);
  if (bar == nullptr || !(Style(hwnd) & StyleBit(which)) || !IsWindowEnabled(hwnd)) return false;
  if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) {
    if (bar->disabled) return false;
    int to = ClampBarPosition(bar->values, pos);
    Tell(hwnd, which, SB_THUMBTRACK, to);
    if (code == SB_THUMBPOSITION) Tell(hwnd, which, SB_THUMBPOSITION, to);
  } else {
    if (code > SB_BOTTOM || !ArrowMoves(*bar, code)) return false;
    Tell(hwnd, which, code, 0);
  }
  Tell(hwnd, which, SB_ENDSCROLL, 0);
  return true;
}

bool GestureOnOwnBar(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  int which = (wParam & winsub::user::kUserScrollAcross) ? SB_HORZ : SB_VERT;
  return GestureOnOwnBar(hwnd, which, LowWord(wParam), static_cast<int>(lParam));
}

// Only computes; the caller must set the position. With 0 to 99, a page of 10 and the position at
// 85, SB_PAGEDOWN asks for 95 and gets 90. SB_ENDSCROLL reaches the default and answers the
// present position.
int ScrolledPosition(HWND hwnd, int which, WPARAM wParam, int lineStep) {
  Bar* bar = Find(hwnd, which);
  if (bar == nullptr) return 0;
  const BarValues& v = bar->values;
  int page = v.page > 0 ? static_cast<int>(v.page) : 1;
  int to = v.pos;
  switch (LowWord(wParam)) {
    case SB_LINEUP:
      to = v.pos - lineStep;
      break;
    case SB_LINEDOWN:
      to = v.pos + lineStep;
      break;
    case SB_PAGEUP:
      to = v.pos - page;
      break;
    case SB_PAGEDOWN:
      to = v.pos + page;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      to = LowWord(wParam >> 16);
      break;
    case SB_TOP:
      to = v.min;
      break;
    case SB_BOTTOM:
      to = BarTopPosition(v);
      break;
    default:
      break;
  }
  return ClampBarPosition(v, to);
}

int WheelLines(WPARAM wParam) {
  // The delta is signed, so the cast to SHORT keeps a turn down negative. One notch up, 120, gives
  // -3; multiplying before dividing lets a third of a notch down, -40, still count as one line.
  int delta = static_cast<SHORT>(LowWord(wParam >> 16));
  return -delta * kLinesPerNotch / kWheelNotch;
}
}  // namespace winsub::controls
