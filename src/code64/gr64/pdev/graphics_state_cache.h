// What the instance last sent in the page of each attribute, each group with its own valid
// flag, and the record that stands for a solid brush.
#pragma once
#include <cstdint>

#include "pdev/realized_brush.h"

struct GraphicsStateCache {
  int32_t penValid;
  uint16_t penWidth;
  uint32_t penDash;
  uint16_t penDashUnit;
  uint8_t penDashOffset;
  int16_t penCap;
  int16_t penJoin;
  uint32_t penMiterLimit;

  int32_t ropValid;
  uint8_t rop;

  int32_t modeValid;
  uint16_t mode;

  int32_t brushValid;
  uint16_t brushKind;
  uint16_t brushOriginX, brushOriginY;

  int32_t colorsValid;
  int16_t colorsKind;
  uint16_t colorsMode;
  int16_t colorsStrokeFlag;
  uint32_t colorsBackground;
  uint32_t colorsForeground;
  uint32_t colorsStroke;
  uint32_t colorsHostIcm;
};
