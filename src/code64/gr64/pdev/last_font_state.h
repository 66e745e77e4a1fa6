// The font an instance last selected in the page: a text call that uses the same font and
// glyph-index kind again needs no font record.
#pragma once
#include <cstdint>

struct LastFontState {
  uint16_t selected;  // cleared at every page start
  uint32_t fontId;    // the FONTOBJ's iUniq
  uint8_t glyphIndexKind;
};
