// The character route: the printer draws the codes with its own font. A line of glyphs goes
// out as one run with the advance of each character; anything else as one cell per glyph.
#include <cstring>

#include "pdev/pdev.h"
#include "records/display_records.h"
#include "text/glyph_walk.h"
#include "text/text_math.h"
#include "text/text_output.h"
#include "winsub/errors.h"

namespace {
const uint16_t* Codes(const STROBJ* pstro) { return reinterpret_cast<const uint16_t*>(pstro->pwszOrg); }

POINTL TopLeft(const RECTL& r) { return POINTL{r.left, r.top}; }

template <class T>
T* HeapArray(Pdev* pdev, uint32_t count) {
  const size_t bytes = sizeof(T) * (count ? count : 1);
  auto* block = static_cast<T*>(PrivateAlloc(pdev->heap, bytes));
  if (block) std::memset(block, 0, bytes);
  return block;
}

// The positions of the glyphs: pgp when the string carries it, else the enumeration. The
// number found, at most cGlyphs.
uint32_t CollectPositions(STROBJ* pstro, POINTL* positions) {
  if (pstro->pgp) {
    for (ULONG i = 0; i < pstro->cGlyphs; ++i) positions[i] = pstro->pgp[i].ptl;
    return pstro->cGlyphs;
  }
  uint32_t n = 0;
  WalkGlyphs(pstro, [&](const GlyphStep& step) {
    positions[n++] = step.glyph->ptl;
    return true;
  });
  return n;
}

// One delta per character along the line, the last 0; false when a glyph leaves the line or
// an advance does not fit the record's 16 bits.
bool LineDeltas(const STROBJ* pstro, const POINTL* positions, uint32_t count, int16_t* deltas) {
  if (count != pstro->cGlyphs) return false;
  const bool vertical = (pstro->flAccel & SO_VERTICAL) != 0;
  for (uint32_t i = 0; i + 1 < count; ++i) {
    const POINTL& a = positions[i];
    const POINTL& b = positions[i + 1];
    if (vertical ? b.x != a.x : b.y != a.y) return false;
    const int64_t delta = vertical ? int64_t{b.y} - a.y : int64_t{b.x} - a.x;
    if (delta > INT16_MAX || delta < INT16_MIN) return false;
    deltas[i] = static_cast<int16_t>(delta);
  }
  if (count) deltas[count - 1] = 0;
  return true;
}

BOOL OutOfMemory() {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return FALSE;
}
}  // namespace

BOOL EmitCharacterCells(Pdev* pdev, STROBJ* pstro, const POINTL* positions, uint32_t count,
                        const TextMetrics& metrics, const FontDescription* font) {
  const int64_t up = (int64_t{metrics.ascent} * SineOf(font->escapement)) >> 14;
  const int64_t back = (int64_t{metrics.ascent} * CosineOf(font->escapement)) >> 14;
  for (uint32_t i = 0; i < count && i < pstro->cGlyphs; ++i) {
    const auto x = static_cast<int32_t>(positions[i].x - up);
    const auto y = static_cast<int32_t>(positions[i].y - back);
    const RECTL cell = {x, y, static_cast<LONG>(x + int64_t{metrics.emWidth}),
                        static_cast<LONG>(y + int64_t{metrics.emHeight})};
    if (!WriteCharacterRecord(&pdev->stream, &cell, x, y, Codes(pstro)[i])) return FALSE;
  }
  return TRUE;
}

BOOL EmitCharacterRun(Pdev* pdev, STROBJ* pstro, const TextMetrics& metrics, const FontDescription* font) {
  // Nothing to place: no glyphs, or no codes to send for them.
  if (!pstro->cGlyphs || !pstro->pwszOrg) return TRUE;
  const FLONG accel = pstro->flAccel;
  if ((accel & SO_FLAG_DEFAULT_PLACEMENT) && pstro->ulCharInc) {
    auto delta = static_cast<int16_t>(pstro->ulCharInc);
    if (accel & SO_REVERSED) delta = static_cast<int16_t>(-delta);
    const POINTL start = TopLeft(pstro->rclBkGround);
    return WriteCharacterRunRecord(&pdev->stream, &pstro->rclBkGround, start.x, start.y, Codes(pstro),
                                   pstro->cGlyphs, &delta, 1)
               ? TRUE
               : FALSE;
  }
  auto* positions = HeapArray<POINTL>(pdev, pstro->cGlyphs);
  if (!positions) return OutOfMemory();
  const uint32_t count = CollectPositions(pstro, positions);
  BOOL result = FALSE;
  bool done = false;
  if (font->escapement == 0 && (accel & (SO_HORIZONTAL | SO_VERTICAL))) {
    auto* deltas = HeapArray<int16_t>(pdev, pstro->cGlyphs);
    if (!deltas) {
      PrivateFree(pdev->heap, positions);
      return OutOfMemory();
    }
    if (LineDeltas(pstro, positions, count, deltas)) {
      const POINTL start = {positions[0].x, static_cast<LONG>(int64_t{positions[0].y} - metrics.ascent)};
      result = WriteCharacterRunRecord(&pdev->stream, &pstro->rclBkGround, start.x, start.y, Codes(pstro),
                                       count, deltas, count)
                   ? TRUE
                   : FALSE;
      done = true;
    }
    PrivateFree(pdev->heap, deltas);
  }
  if (!done) result = EmitCharacterCells(pdev, pstro, positions, count, metrics, font);
  PrivateFree(pdev->heap, positions);
  return result;
}
