// A brush as the driver realizes it for the pattern record: a 32 x 32 cell of 1 or 24 bits
// per pixel with its colours.
#pragma once
#include <cstdint>

#include "winsub/ddi.h"

constexpr uint16_t kBrushSolid = 0;
constexpr uint16_t kBrushMonochrome = 2;
constexpr uint16_t kBrushColor = 3;
constexpr int kBrushCell = 32;
constexpr int kBrushCellBytes = kBrushCell * kBrushCell * 3;  // room for 24 bits per pixel

struct RealizedBrush {
  uint16_t kind;  // kBrushSolid, kBrushMonochrome or kBrushColor
  uint16_t originX, originY;
  uint32_t foregroundColor, backgroundColor;
  uint16_t bitsPerPixel;  // 1 or 24
  uint16_t cellSize;      // pixels a side
  uint32_t hostIcm;
  uint8_t cell[kBrushCellBytes];  // top row first; 1 bit: bit 7 of a row's first byte is leftmost
};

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
