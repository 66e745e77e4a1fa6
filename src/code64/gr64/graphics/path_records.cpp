#include "entry/pdev.h"
#include "graphics/graphics_state.h"

BYTE* EncodePathRecord(Pdev*, PATHOBJ*, uint8_t) { return nullptr; }
uint32_t EncodePathIntoBuffer(Pdev*, PATHOBJ*, int*, BYTE*, uint32_t, int32_t, int32_t) { return 0; }
BYTE* AllocPathBuffer(Pdev*, uint32_t, uint32_t*) { return nullptr; }
