// The integer trigonometry of text and glyph output: the printer takes directions in whole
// degrees and positions in device pixels, so angles come from a tangent search and sines from
// a table in 1/16384 units.
#pragma once
#include <cstdint>

// 32767 x tan(i / 10 degrees), rounded, for i = 0 to 449.
extern const int16_t TangentTable[450];
// 16384 x sin(n degrees), rounded, for n = 0 to 90; entry 21 holds 5871 (the printer's table).
extern const int32_t SineTable[91];

// The angle of (x, y) in whole degrees, -179 to 180.
int16_t AngleOfVector(int16_t x, int16_t y);
// Sine and cosine of 0 to 359 degrees, scaled by 16384.
int32_t SineOf(int32_t degrees);
int32_t CosineOf(int32_t degrees);
// The smallest r >= 0 with r * r >= a * a + b * b.
int32_t IntegerHypotenuse(int32_t a, int32_t b);
// f x n in single precision, truncated toward zero (saturated at the 32-bit range).
int32_t ScaleFloat(float f, int32_t n);
// The text direction of a font transform in whole degrees, 0 to 359: the angle of
// (eM11, eM12) x 5000, both scaled down together until they fit 16 bits.
int32_t EscapementOfTransform(float eM11, float eM12);
