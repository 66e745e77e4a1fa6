#include "entry/pdev.h"
#include "graphics/graphics_state.h"

int ConvertLineAttributes(Pdev*, const LINEATTRS*, uint32_t, XFORMOBJ*, PenAttributes*, int* geometric) {
  *geometric = 0;
  return 0;
}
