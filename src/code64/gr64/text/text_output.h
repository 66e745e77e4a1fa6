// The steps of a text call shared by the character, outline, download and per-glyph routes:
// the font's metrics in device pixels, the font description with its record, and the
// character and outline routes themselves.
#pragma once
#include <cstdint>

#include "pdev/font_description.h"
#include "winsub/ddi.h"

struct Pdev;

struct FontTransform {
  float eM11, eM12, eM21, eM22;
};

struct TextMetrics {
  int32_t emWidth, emHeight, ascent, descent, leading;  // device pixels
};

// From the notional-to-device transform and the font's design units.
TextMetrics ComputeTextMetrics(const IFIMETRICS* pifi, const FontTransform& transform);

// Fills the description for the character and outline routes and sends the font record when
// the font changed. FALSE when the record could not be made.
BOOL DescribeTextFont(Pdev* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, const IFIMETRICS* pifi,
                      const FontTransform& transform, const TextMetrics& metrics, FontDescription* font);

// The character route: one run when the glyphs keep to one line, else one cell per glyph.
BOOL EmitCharacterRun(Pdev* pdev, STROBJ* pstro, const TextMetrics& metrics, const FontDescription* font);
// One character record per glyph at its cell origin (the position moved up by the ascent
// along the text direction).
BOOL EmitCharacterCells(Pdev* pdev, STROBJ* pstro, const POINTL* positions, uint32_t count,
                        const TextMetrics& metrics, const FontDescription* font);
// The outline route: one character record with path data per glyph.
BOOL EmitGlyphOutlines(Pdev* pdev, FONTOBJ* pfo, STROBJ* pstro);

// ---- Shared by both font descriptions --------------------------------------------------------
// The fields every route fills alike: simulations, vertical, weight, character set, pitch,
// default character, escapement, em size and leading, and the glyph-index kind.
void DescribeCommonFields(STROBJ* pstro, FONTOBJ* pfo, const IFIMETRICS* pifi, const FontTransform& transform,
                          const TextMetrics& metrics, FontDescription* font);
// The UTF-16 name at offset of the IFIMETRICS, at most 128 characters and never past the
// block; *units gets its length. Null for none.
const WCHAR* IfiName(const IFIMETRICS* pifi, PTRDIFF offset, uint32_t* units);
// The name into a zero-filled field of kFontNameBytes, terminated.
void EncodeFontName(char* field, const WCHAR* name, uint32_t units);
// True when ScaleFloat(eM11, 5000) and ScaleFloat(eM22, 5000) have opposite signs.
bool MirroredTransform(const FontTransform& transform);
// Sends the font record unless the instance's last font is this one; a forgotten font is
// described again at the next call. FALSE when the record could not be made.
BOOL SelectFontRecord(Pdev* pdev, FONTOBJ* pfo, const FontDescription* font, bool forget);
// A value saturated to 16 bits.
int16_t Saturate16(int64_t value);
