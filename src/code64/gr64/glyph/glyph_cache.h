// The downloaded-glyph cache of an instance: 1024 chains of entries in its private heap
// and a generation number that tells one page's downloads from the next.
#pragma once
#include <cstdint>

struct Pdev;

struct GlyphCacheEntry {
  GlyphCacheEntry* next;
  uint32_t fontId;
  uint16_t generation;
  uint16_t glyphIndexKind;
  uint32_t code;
};

// Frees every entry, empties the 1024 heads and moves the generation on by 1 (wrapping at
// 16 bits); 1.
int ClearGlyphCache(Pdev* pdev);
