// The colours of one drawing call, as the hooks and the mix decoding make them and the
// colour record carries them.
#pragma once
#include <cstdint>

struct DrawingColors {
  uint16_t rop2;            // the foreground mix
  uint16_t backgroundMode;  // 1 transparent, 2 opaque
  uint32_t backgroundColor;
  uint32_t foregroundColor;
  uint32_t strokeColor;  // only with the stroke flag
  int16_t strokeFlag;
  int16_t operationKind;  // 0 fill, 1 stroke, 2 text, 3 stroke and fill, 4 image
  uint32_t hostIcm;       // 1 when the brush's colours were matched by the host
};

// The colour of a call that brings none of its own.
inline constexpr uint32_t kWhite = 0xFFFFFF;
