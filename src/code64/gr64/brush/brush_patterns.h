// The pattern helpers of brush realization: the hatch rows and the colour-pattern tests.
#pragma once
#include <cstdint>

#include "winsub/ddi.h"

struct Pdev;

// Rows of the six GDI hatch styles, 8 pixels each, bit 7 leftmost.
extern const uint8_t HatchTable[6][8];

// The 24-bit cell of an 8- or 24-bit pattern of any size but 8 x 8, stretched by the engine
// to a square of 4, 8, 16 or 32 pixels (by the pattern's width) and repeated; false for an
// 8 x 8 pattern or when the engine cannot do it.
bool ExpandColorPattern(Pdev* pdev, SURFOBJ* psoPattern, XLATEOBJ* pxlo, uint8_t* cell);
// Whether the first 64 3-byte pixels of bits hold at most two colours; colors[0] gets the
// first pixel's, colors[1] the other (0 when there is one).
bool IsTwoColorPattern(const uint8_t* bits, uint32_t colors[2]);
