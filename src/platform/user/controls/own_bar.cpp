// A window's own vertical scroll bar: values, showing and greying, painting, the pointer.
#include "user/controls/own_bar.h"

#include "user/controls/control_common.h"
#include "user/controls/control_frame.h"
#include "user/controls/scroll_parts.h"

namespace winsub::controls {
namespace {
const int kWheelNotch = 120;   // a wheel's delta for one notch
const int kLinesPerNotch = 3;  // the lines one notch scrolls

struct OwnBar {
  BarValues values;
  bool disabled = false;  // shown greyed: nothing to scroll
  UINT disabledArrows = ESB_ENABLE_BOTH;
  bool dragging = false;
  int trackPos = 0;
  int grab = 0;  // where along the thumb the pointer holds it
};

StateTable<OwnBar>& Bars() {
  static StateTable<OwnBar> bars;
  return bars;
}

OwnBar* BarOf(HWND hwnd) {
  OwnBar* bar = Bars().Find(hwnd);
  return bar != nullptr ? bar : Bars().Make(hwnd);
}

int Thickness() { return GetSystemMetrics(SM_CXVSCROLL); }

void SetShown(HWND hwnd, bool shown) {
  LONG style = Style(hwnd);
  LONG wanted = shown ? (style | WS_VSCROLL) : (style & ~static_cast<LONG>(WS_VSCROLL));
  if (wanted != style) SetWindowLongW(hwnd, GWL_STYLE, wanted);
}

void Tell(HWND hwnd, int code, int pos) { SendMessageW(hwnd, WM_VSCROLL, CommandParam(code, pos), 0); }

BarLayout LayOut(HWND hwnd, const OwnBar& bar) {
  RECT rect{};
  OwnBarRect(hwnd, &rect);
  return LayOutBar(rect.bottom - rect.top, Thickness(), bar.values);
}

bool ArrowMoves(const OwnBar& bar, int code) {
  if (bar.disabled) return false;
  bool first = code == SB_LINEUP || code == SB_PAGEUP || code == SB_TOP;
  return !(bar.disabledArrows & (first ? ESB_DISABLE_LTUP : ESB_DISABLE_RTDN));
}
}  // namespace

int SetOwnBarInfo(HWND hwnd, const SCROLLINFO* info, BOOL redraw) {
  OwnBar* bar = BarOf(hwnd);
  if (info == nullptr || bar == nullptr) return 0;
  if (info->fMask & SIF_RANGE) {
    bar->values.min = info->nMin;
    bar->values.max = info->nMax;
  }
  if (info->fMask & SIF_PAGE) bar->values.page = info->nPage;
  if (info->fMask & SIF_POS) bar->values.pos = info->nPos;
  bar->values.pos = ClampBarPosition(bar->values, bar->values.pos);
  int pos = bar->values.pos;
  if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
    bool travel = BarHasTravel(bar->values);
    bar->disabled = !travel;
    SetShown(hwnd, travel || (info->fMask & SIF_DISABLENOSCROLL));
  }
  if (redraw && IsWindowVisible(hwnd)) SendMessageW(hwnd, WM_NCPAINT, 1, 0);
  return pos;
}

BOOL GetOwnBarInfo(HWND hwnd, SCROLLINFO* info) {
  OwnBar* bar = Bars().Find(hwnd);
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

BOOL EnableOwnBar(HWND hwnd, UINT arrows) {
  OwnBar* bar = BarOf(hwnd);
  if (bar == nullptr) return FALSE;
  bar->disabledArrows = arrows & ESB_DISABLE_BOTH;
  if (IsWindowVisible(hwnd)) SendMessageW(hwnd, WM_NCPAINT, 1, 0);
  return TRUE;
}

void ForgetOwnBar(HWND hwnd) { Bars().Drop(hwnd); }

bool OwnBarRect(HWND hwnd, RECT* rect) {
  if (!(Style(hwnd) & WS_VSCROLL)) return false;
  RECT client{};
  if (!GetClientRect(hwnd, &client)) return false;
  *rect = RECT{client.right, client.top, client.right + Thickness(), client.bottom};
  return true;
}

void PaintOwnBar(HWND hwnd, HDC windowDc) {
  RECT rect{};
  if (!OwnBarRect(hwnd, &rect)) return;
  // Client coordinates to the window's own: the client origin's offset in the window.
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  RECT whole{};
  GetWindowRect(hwnd, &whole);
  OffsetRect(&rect, origin.x - whole.left, origin.y - whole.top);
  OwnBar none;
  const OwnBar* bar = Bars().Find(hwnd);
  if (bar == nullptr) bar = &none;
  bool enabled = IsWindowEnabled(hwnd) && !bar->disabled && BarHasTravel(bar->values);
  BarLook look{true, enabled && !(bar->disabledArrows & ESB_DISABLE_LTUP),
               enabled && !(bar->disabledArrows & ESB_DISABLE_RTDN), enabled};
  BarValues shown = bar->values;
  if (bar->dragging) shown.pos = bar->trackPos;
  PaintBar(windowDc, rect, LayOutBar(rect.bottom - rect.top, Thickness(), shown), look, nullptr);
}

bool PressOwnBar(HWND hwnd, POINT client) {
  RECT rect{};
  if (!OwnBarRect(hwnd, &rect) || !PtInRect(&rect, client)) return false;
  OwnBar* bar = BarOf(hwnd);
  if (bar == nullptr || !IsWindowEnabled(hwnd)) return true;
  BarLayout layout = LayOut(hwnd, *bar);
  int code = BarPartAt(layout, client.y - rect.top);
  if (code != SB_THUMBTRACK) {
    GestureOnOwnBar(hwnd, code, 0);
    return true;
  }
  bar->dragging = true;
  bar->trackPos = bar->values.pos;
  bar->grab = client.y - rect.top - layout.thumbStart;
  SetCapture(hwnd);
  return true;
}

bool DragOwnBar(HWND hwnd, POINT client) {
  OwnBar* bar = Bars().Find(hwnd);
  if (bar == nullptr || !bar->dragging) return false;
  RECT rect{};
  OwnBarRect(hwnd, &rect);
  // The thumb's top follows the pointer, held where it was grabbed.
  bar->trackPos = BarPositionAt(LayOut(hwnd, *bar), bar->values, client.y - rect.top - bar->grab);
  Tell(hwnd, SB_THUMBTRACK, bar->trackPos);
  return true;
}

bool ReleaseOwnBar(HWND hwnd) {
  OwnBar* bar = Bars().Find(hwnd);
  if (bar == nullptr || !bar->dragging) return false;
  bar->dragging = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  Tell(hwnd, SB_THUMBPOSITION, bar->trackPos);
  Tell(hwnd, SB_ENDSCROLL, 0);
  return true;
}

bool GestureOnOwnBar(HWND hwnd, int code, int pos) {
  OwnBar* bar = Bars().Find(hwnd);
  if (bar == nullptr || !(Style(hwnd) & WS_VSCROLL) || !IsWindowEnabled(hwnd)) return false;
  if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) {
    if (bar->disabled) return false;
    int to = ClampBarPosition(bar->values, pos);
    Tell(hwnd, SB_THUMBTRACK, to);
    if (code == SB_THUMBPOSITION) Tell(hwnd, SB_THUMBPOSITION, to);
  } else {
    if (code > SB_BOTTOM || !ArrowMoves(*bar, code)) return false;
    Tell(hwnd, code, 0);
  }
  Tell(hwnd, SB_ENDSCROLL, 0);
  return true;
}

int ScrolledPosition(HWND hwnd, WPARAM wParam) {
  OwnBar* bar = Bars().Find(hwnd);
  if (bar == nullptr) return 0;
  const BarValues& v = bar->values;
  int page = v.page > 0 ? static_cast<int>(v.page) : 1;
  int to = v.pos;
  switch (LowWord(wParam)) {
    case SB_LINEUP:
      to = v.pos - 1;
      break;
    case SB_LINEDOWN:
      to = v.pos + 1;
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
  int delta = static_cast<SHORT>(LowWord(wParam >> 16));
  return -delta * kLinesPerNotch / kWheelNotch;
}
}  // namespace winsub::controls
