// The bitmap routes of text: glyphs downloaded once per page and drawn by a glyph run, or
// sent one positioned bitmap at a time; the font record of these routes.
#pragma once
#include <cstdint>

#include "text/text_output.h"

// Fills the description for the bitmap routes (kind 5, or 2 for a printer-resident face)
// and sends its font record when the font changed.
BOOL DescribeDownloadFont(Pdev* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, const IFIMETRICS* pifi,
                          const FontTransform& transform, const TextMetrics& metrics, FontDescription* font);
// Per-glyph bitmaps for mirrored, private, rotated or vertical text; else the download route.
BOOL ChooseGlyphRoute(Pdev* pdev, FONTOBJ* pfo, STROBJ* pstro, int32_t ascent, int32_t descent,
                      const FontTransform& transform, const FontDescription* font);
// Each glyph as a positioned bitmap: 0x53 records (a cached glyph by reference) or, with
// caching off, 0x57 records with bits.
BOOL EmitGlyphBitmaps(Pdev* pdev, FONTOBJ* pfo, STROBJ* pstro, int32_t ascent, bool caching,
                      const FontDescription* font);
// Downloads the string's glyphs the page has not seen; FALSE when a buffer or cache entry
// could not be had.
BOOL DownloadGlyphs(Pdev* pdev, FONTOBJ* pfo, STROBJ* pstro, const FontDescription* font);
// The download route: the downloads, then one glyph run.
BOOL EmitGlyphRun(Pdev* pdev, FONTOBJ* pfo, STROBJ* pstro, int32_t ascent, const FontDescription* font);
// CompressGlyphBits over rows x bytesPerRow bytes; 0 when the code does not fit capacity.
int32_t CompressGlyph(Pdev* pdev, const uint8_t* bits, uint8_t* out, uint32_t capacity, uint32_t rows,
                      uint32_t bytesPerRow);
