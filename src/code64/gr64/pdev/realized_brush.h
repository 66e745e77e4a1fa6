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
