// Whether a custom paper size lies within the model's range. Below API level 16 the range
// comes as 16-bit {width, length} pairs and the size is compared in its low 16 bits; from level
// 16 as 32-bit pairs.
#pragma once
#include "winsub/types.h"

constexpr int kCustomSizeWideLevel = 16;

struct CustomSizeCapabilities {
  DWORD minimum;
  DWORD maximum;
  DWORD pairBytes;  // 4 (two i16) or 8 (two i32)
};

// The capabilities that answer the minimum and maximum pair at an API level.
CustomSizeCapabilities CustomSizeCapabilitiesAt(int level);

// 1 when width and length are non-zero and lie, inclusive and signed, between the minimum and
// maximum pairs as the capabilities of the level lay them out; else 0.
int IsSizeWithinPairs(int level, LONG width, LONG length, const BYTE* minimum, const BYTE* maximum);

struct PrinterContext;
// The custom size in 0.1 mm against the model's range as the capabilities of the current API
// level give it.
int isCustomSizeInRange(PrinterContext* context, LONG width, LONG length);
