// What a SCROLLBAR control and a window's own scroll bar share: the range, page and position,
// where the arrows and the thumb stand along the bar, and how the bar is painted.
#pragma once
#include "winsub/user.h"

namespace winsub::controls {
struct BarValues {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
};

// The highest position the thumb can take: the page covers the last positions.
int BarTopPosition(const BarValues& values);
int ClampBarPosition(const BarValues& values, int pos);
// Whether the range is longer than the page, so that there is something to scroll.
bool BarHasTravel(const BarValues& values);

struct BarLayout {
  int length;  // along the bar
  int arrow;   // each arrow's length
  int thumbStart, thumbEnd;
};
// Where the parts of a bar of that length stand, the arrows as long as the bar is thick.
BarLayout LayOutBar(int length, int thickness, const BarValues& values);
// The SB_ code of a press at a distance along the bar: an arrow's line, the channel's page
// beside the thumb, SB_THUMBTRACK on the thumb.
int BarPartAt(const BarLayout& layout, int at);
// The position a point along the bar stands for while the thumb is dragged.
int BarPositionAt(const BarLayout& layout, const BarValues& values, int at);

// Paints the bar in its rectangle over a channel of that brush (null: the light channel that
// reads as one bar with the arrows). Each arrow is drawn greyed when it cannot move; a bar with
// thumb false shows none (nothing to scroll).
struct BarLook {
  bool vertical;
  bool firstArrowEnabled;
  bool secondArrowEnabled;
  bool thumb;
};
// An arrow button's triangle, centred in its box, greyed when the arrow cannot move: first
// points up (vertical) or left, else down or right. A drop-down combo's button shows it too.
void PaintArrowGlyph(HDC dc, const RECT& box, bool vertical, bool first, bool enabled);
void PaintBar(HDC dc, const RECT& bar, const BarLayout& layout, const BarLook& look, HBRUSH channel);
}  // namespace winsub::controls
