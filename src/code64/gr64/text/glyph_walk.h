// The glyphs of a string in order, batch by batch as the engine hands them out, never more
// than the string's cGlyphs (its character codes end there).
#pragma once
#include <cstdint>

#include "winsub/ddi.h"

struct GlyphStep {
  GLYPHPOS* glyph;
  uint32_t index;         // in the whole string
  uint32_t indexInBatch;  // 0 for a batch's first glyph
  POINTL batchFirst;      // the position of the batch's first glyph
};

// Calls visit(const GlyphStep&) for each glyph; visit answers false to stop the walk. False
// when it was stopped.
template <class Visit>
bool WalkGlyphs(STROBJ* pstro, Visit visit) {
  STROBJ_vEnumStart(pstro);
  uint32_t index = 0;
  for (bool more = true; more && index < pstro->cGlyphs;) {
    ULONG count = 0;
    GLYPHPOS* batch = nullptr;
    more = STROBJ_bEnum(pstro, &count, &batch) != FALSE;
    if (!batch) count = 0;
    for (ULONG i = 0; i < count && index < pstro->cGlyphs; ++i, ++index)
      if (!visit(GlyphStep{&batch[i], index, i, batch[0].ptl})) return false;
    if (!count) break;  // an engine that hands out nothing more is done
  }
  return true;
}

// The position of a glyph, with fixed pitch (default placement and a character increment)
// taken from the batch's first glyph and the increment along the line.
inline POINTL GlyphPosition(const STROBJ* pstro, const GlyphStep& step) {
  if (!(pstro->flAccel & SO_FLAG_DEFAULT_PLACEMENT) || !pstro->ulCharInc || step.indexInBatch == 0)
    return step.glyph->ptl;
  const int64_t move = int64_t{step.indexInBatch} * pstro->ulCharInc;
  POINTL p = step.batchFirst;
  if (pstro->flAccel & SO_HORIZONTAL)
    p.x = static_cast<LONG>(p.x + move);
  else
    p.y = static_cast<LONG>(p.y + move);
  return p;
}
