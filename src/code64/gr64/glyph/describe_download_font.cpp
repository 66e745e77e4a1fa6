// The font of the bitmap routes: downloaded glyphs, except for the printer's own resident
// faces, which the character route draws.
#include <cstring>

#include "glyph/glyph_routes.h"
#include "pdev/font_description.h"
#include "pdev/pdev.h"

namespace {

// 明朝, ｺﾞｼｯｸ, @明朝 and @ｺﾞｼｯｸ as code page 932 text, compared byte for byte.
const char* const kResidentFontNames[] = {
    "\x96\xBE\x92\xA9",
    "\xBA\xDE\xBC\xAF\xB8",
    "\x40\x96\xBE\x92\xA9",
    "\x40\xBA\xDE\xBC\xAF\xB8",
};

bool ResidentFont(const char* field) {
  for (const char* name : kResidentFontNames)
    if (std::strcmp(field, name) == 0) return true;
  return false;
}
}  // namespace

BOOL DescribeDownloadFont(Pdev* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ*, const IFIMETRICS* pifi,
                          const FontTransform& transform, const TextMetrics& metrics, FontDescription* font) {
  DescribeCommonFields(pstro, pfo, pifi, transform, metrics, font);
  uint32_t units = 0;
  const WCHAR* family = IfiName(pifi, pifi->dpwszFamilyName, &units);
  EncodeFontName(font->familyName, family, units);
  const WCHAR* face = IfiName(pifi, pifi->dpwszFaceName, &units);
  EncodeFontName(font->faceName, face, units);
  font->kind =
      ResidentFont(font->familyName) || ResidentFont(font->faceName) ? kCharacterKind : kDownloadKind;
  font->fontId = pfo->iUniq;
  font->cacheGeneration = pdev->glyphCacheGeneration;
  return SelectFontRecord(pdev, pfo, font, false);
}
