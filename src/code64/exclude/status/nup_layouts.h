// The N-up kind a set of the N-up item derives from the layout it asks for.
#pragma once
#include "winsub/types.h"

struct NupLayoutKind {
  DWORD firstLayout;
  DWORD lastLayout;  // inclusive; the rows list single layouts as ranges of one
  DWORD kind;
  int minLevel;  // a layout of this row below this API level refuses the set
};

// The row of a layout, or null when the layout leaves the kind unchanged.
const NupLayoutKind* FindNupLayoutKind(DWORD layout);
