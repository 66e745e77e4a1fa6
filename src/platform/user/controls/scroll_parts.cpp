// The parts of a scroll bar and their painting, for the SCROLLBAR control and a window's own bar.
#include "user/controls/scroll_parts.h"

#include "user/controls/control_common.h"

namespace winsub::controls {
namespace {
const int kMinimumThumb = 8;
const int kGlyphRows = 4;  // the arrow's triangle: rows of 7, 5, 3 and 1 pixels
// Half face, half highlight: how the checkered channel looks.
const COLORREF kChannelColour = 234u | (232u << 8) | (228u << 16);
}  // namespace

// A filled triangle pointing up or down (left or right), centred in the arrow box: row 0 is
// the tip, nearest the end the arrow points to.
namespace {
void PaintTriangle(HDC dc, int cx, int cy, bool vertical, bool first, int colour) {
  for (int row = 0; row < kGlyphRows; ++row) {
    int step = first ? row : kGlyphRows - 1 - row;
    int along = (vertical ? cy : cx) - kGlyphRows / 2 + step;
    RECT line = vertical ? RECT{cx - row, along, cx + row + 1, along + 1}
                         : RECT{along, cy - row, along + 1, cy + row + 1};
    FillColour(dc, line, colour);
  }
}
}  // namespace

void PaintArrowGlyph(HDC dc, const RECT& box, bool vertical, bool first, bool enabled) {
  int cx = (box.left + box.right) / 2;
  int cy = (box.top + box.bottom) / 2;
  if (enabled) {
    PaintTriangle(dc, cx, cy, vertical, first, COLOR_BTNTEXT);
    return;
  }
  // A plain grey triangle still reads as a live arrow on the button face: a greyed one is etched,
  // grey over a highlight one pixel down and right, as every greyed glyph of the system is.
  PaintTriangle(dc, cx + 1, cy + 1, vertical, first, COLOR_BTNHIGHLIGHT);
  PaintTriangle(dc, cx, cy, vertical, first, COLOR_GRAYTEXT);
}

int BarTopPosition(const BarValues& values) {
  int top = values.max - (values.page > 0 ? static_cast<int>(values.page) - 1 : 0);
  return top > values.min ? top : values.min;
}

int ClampBarPosition(const BarValues& values, int pos) {
  if (pos < values.min) return values.min;
  int top = BarTopPosition(values);
  return pos > top ? top : pos;
}

bool BarHasTravel(const BarValues& values) { return BarTopPosition(values) > values.min; }

BarLayout LayOutBar(int length, int thickness, const BarValues& values) {
  BarLayout layout{};
  layout.length = length;
  layout.arrow = thickness;
  if (2 * layout.arrow > layout.length) layout.arrow = layout.length / 2;
  int track = layout.length - 2 * layout.arrow;
  // A track shorter than an arrow button leaves no room to move a thumb: a thumb squeezed in
  // there reads as a stray sliver, so the bar shows its arrows alone.
  if (track < layout.arrow) {
    layout.thumbStart = layout.thumbEnd = layout.arrow;
    return layout;
  }
  int span = values.max - values.min + 1;
  int thumb = values.page > 0 && span > 0 ? track * static_cast<int>(values.page) / span : layout.arrow;
  thumb = thumb < kMinimumThumb ? kMinimumThumb : (thumb > track ? track : thumb);
  int travel = BarTopPosition(values) - values.min;
  int offset = travel > 0 ? (track - thumb) * (values.pos - values.min) / travel : 0;
  layout.thumbStart = layout.arrow + offset;
  layout.thumbEnd = layout.thumbStart + thumb;
  return layout;
}

int BarPartAt(const BarLayout& layout, int at) {
  if (at < layout.arrow) return SB_LINEUP;
  if (at >= layout.length - layout.arrow) return SB_LINEDOWN;
  if (at < layout.thumbStart) return SB_PAGEUP;
  if (at >= layout.thumbEnd) return SB_PAGEDOWN;
  return SB_THUMBTRACK;
}

int BarPositionAt(const BarLayout& layout, const BarValues& values, int at) {
  int track = layout.length - 2 * layout.arrow - (layout.thumbEnd - layout.thumbStart);
  if (track <= 0) return values.pos;
  int travel = BarTopPosition(values) - values.min;
  return ClampBarPosition(values, values.min + (at - layout.arrow) * travel / track);
}

void PaintBar(HDC dc, const RECT& bar, const BarLayout& layout, const BarLook& look, HBRUSH channel) {
  HBRUSH light = channel == nullptr ? CreateSolidBrush(kChannelColour) : nullptr;
  FillWithBrush(dc, bar, channel != nullptr ? channel : light);
  if (light != nullptr) DeleteObject(light);
  auto span = [&](int from, int to) {
    return look.vertical ? RECT{bar.left, bar.top + from, bar.right, bar.top + to}
                         : RECT{bar.left + from, bar.top, bar.left + to, bar.bottom};
  };
  RECT first = span(0, layout.arrow), second = span(layout.length - layout.arrow, layout.length);
  RECT parts[] = {first, second, span(layout.thumbStart, layout.thumbEnd)};
  for (int i = 0; i < (look.thumb ? 3 : 2); ++i) {
    if (IsRectEmpty(&parts[i])) continue;
    FillColour(dc, parts[i], COLOR_BTNFACE);
    DrawEdge3d(dc, parts[i], false);
  }
  PaintArrowGlyph(dc, first, look.vertical, true, look.firstArrowEnabled);
  PaintArrowGlyph(dc, second, look.vertical, false, look.secondArrowEnabled);
}
}  // namespace winsub::controls
