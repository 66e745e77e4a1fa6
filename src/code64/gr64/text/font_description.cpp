// What both font descriptions share: the common fields, the names and the font change.
#include <cstring>
#include <limits>

#include "pdev/pdev.h"
#include "records/display_records.h"
#include "text/encode_unicode_text.h"
#include "text/text_math.h"
#include "text/text_output.h"

namespace {
constexpr uint32_t kNameUnits = 128;
}  // namespace

int16_t Saturate16(int64_t value) {
  if (value > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (value < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(value);
}

bool MirroredTransform(const FontTransform& transform) {
  const int32_t x = ScaleFloat(transform.eM11, 5000);
  const int32_t y = ScaleFloat(transform.eM22, 5000);
  return (x > 0 && y < 0) || (x < 0 && y > 0);
}

void DescribeCommonFields(STROBJ* pstro, FONTOBJ* pfo, const IFIMETRICS* pifi, const FontTransform& transform,
                          const TextMetrics& metrics, FontDescription* font) {
  std::memset(font, 0, sizeof *font);
  font->italic = (pfo->flFontType & FO_SIM_ITALIC) ? 1 : 0;
  font->bold = font->bold2 = (pfo->flFontType & FO_SIM_BOLD) ? 1 : 0;
  font->vertical = (pstro->flAccel & SO_VERTICAL) ? 1 : 0;
  font->charSet = pifi->jWinCharSet;
  font->pitchAndFamily = pifi->jWinPitchAndFamily;
  font->weight = pifi->usWinWeight;
  font->defaultChar = pifi->wcDefaultChar;
  font->escapement = static_cast<int16_t>(EscapementOfTransform(transform.eM11, transform.eM12));
  font->emWidth = Saturate16(metrics.emWidth);
  font->emHeight = Saturate16(metrics.emHeight);
  font->leading = Saturate16(metrics.leading);
  font->glyphIndexKind = (pstro->flAccel & SO_GLYPHINDEX_TEXTOUT) ? 3 : 2;
}

const WCHAR* IfiName(const IFIMETRICS* pifi, PTRDIFF offset, uint32_t* units) {
  *units = 0;
  // A name outside the block GDI says it filled is no name.
  if (offset < static_cast<PTRDIFF>(sizeof(IFIMETRICS)) || static_cast<ULONG>(offset) >= pifi->cjThis)
    return nullptr;
  const auto* name = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(pifi) + offset);
  const uint32_t room = (pifi->cjThis - static_cast<ULONG>(offset)) / 2;
  uint32_t n = 0;
  while (n < kNameUnits && n < room && name[n]) ++n;
  *units = n;
  return name;
}

void EncodeFontName(char* field, const WCHAR* name, uint32_t units) {
  std::memset(field, 0, kFontNameBytes);
  if (!name || !units) return;
  // 128 characters take at most 256 bytes: the terminator always has its place.
  const uint32_t n = EncodeUnicodeText(field, name, 2 * units, kFontNameBytes - 1);
  field[n] = 0;
}

BOOL SelectFontRecord(Pdev* pdev, FONTOBJ* pfo, const FontDescription* font, bool forget) {
  LastFontState& last = pdev->lastFont;
  if (!forget && last.selected && last.fontId == pfo->iUniq && last.glyphIndexKind == font->glyphIndexKind)
    return TRUE;
  const BYTE* record =
      font->kind == 5 ? WriteDownloadedFontRecord(&pdev->stream, font) : WriteFontRecord(&pdev->stream, font);
  // The font counts as selected only once its record is in the stream: a failed record must
  // be sent again by the next call.
  last.selected = record && !forget ? 1 : 0;
  last.fontId = pfo->iUniq;
  last.glyphIndexKind = font->glyphIndexKind;
  return record ? TRUE : FALSE;
}
