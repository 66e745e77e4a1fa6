// What kolthost ui check reads off a window as a person sees it drawn: a drop-down combo box
// whose button shows no arrow, a ticked check box that shows no tick (a filled square reads as
// "partly set"), both from the window's pixels after it was painted; a number field showing
// 0 where 0 is no value (its spin or slider cannot reach 0, or no unit beside it says 0 of what);
// a text the paint draws with characters its font cannot draw (empty boxes); a list's text
// that touches the list's edge or a rule drawn beside it; and a slider whose thumb stands
// elsewhere than the number beside it says.
#pragma once
#include <string>
#include <vector>

#include "winsub/user.h"

enum DrawnClass {
  kDrawnNoArrow,
  kDrawnNoTick,
  kDrawnZeroNumber,
  kDrawnNoGlyph,
  kDrawnTextOnEdge,
  kDrawnThumbOff,
  kDrawnClassCount,
};

struct DrawnFault {
  DrawnClass drawn;
  int control;
  std::string text;
};

// The faults of the window's visible controls (a file dialog's template part included); the
// window is painted first.
std::vector<DrawnFault> FindDrawnFaults(HWND window);
