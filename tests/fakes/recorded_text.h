// What the recording graphics DLL keeps of each DrvTextOut call besides its log line: the
// string's flags, positions and background, and the font's type and transform.
#pragma once
#include <vector>

#include "winsub/ddi.h"

struct RecordedText {
  FLONG accel = 0;
  FLONG fontType = 0;
  FLOATL eM11 = 0, eM12 = 0, eM21 = 0, eM22 = 0;
  RECTL background = {};
  bool opaque = false;
  RECTL opaqueBox = {};
  std::vector<POINTL> positions;
};
