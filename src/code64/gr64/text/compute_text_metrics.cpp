/*
 * Measures a font in device pixels by scaling both components of a matrix row by a design-unit
 * size and taking the vector's length, so rotated text keeps its size.
 */
#include "text/text_math.h"
#include "text/text_output.h"

namespace {
// f x n rounded to the nearest pixel through one decimal.
int32_t Round10(float f, int32_t n) { return (ScaleFloat(f, 10 * n) + 5) / 10; }
}  // namespace

TextMetrics ComputeTextMetrics(const IFIMETRICS* pifi, const FontTransform& t) {
  const int32_t units = pifi->fwdUnitsPerEm;
  const int32_t ascender = pifi->fwdWinAscender;
  const int32_t descender = pifi->fwdWinDescender;
  TextMetrics m;
  m.emWidth = IntegerHypotenuse(Round10(t.eM11, units), Round10(t.eM12, units));
  m.emHeight = IntegerHypotenuse(Round10(t.eM21, units), Round10(t.eM22, units));
  m.ascent = IntegerHypotenuse(Round10(t.eM21, ascender), Round10(t.eM22, ascender));
  m.descent = IntegerHypotenuse(Round10(t.eM21, descender), Round10(t.eM22, descender));
  // Ascent 900 and descent 250 over an em height of 1000 leave 150; a sum below the em height
  // gives 0.
  const int64_t leading = int64_t{m.ascent} + m.descent - m.emHeight;
  m.leading = leading < 0 ? 0 : static_cast<int32_t>(leading > INT32_MAX ? INT32_MAX : leading);
  return m;
}
