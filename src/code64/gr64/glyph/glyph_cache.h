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

// The bucket of a glyph: (font id + generation + code) & 0x3FF.
uint32_t GlyphCacheBucket(uint32_t fontId, uint16_t generation, uint32_t code);
// Appends an entry to the bucket's chain: the entry, or null when the bucket is out of range
// or the block cannot be had.
GlyphCacheEntry* AddGlyphCacheEntry(Pdev* pdev, uint32_t bucket, uint32_t fontId, uint16_t generation,
                                    uint32_t code, uint16_t glyphIndexKind);
// 1 when an entry with all four values is in the bucket's chain, else 0.
int FindGlyphCacheEntry(const Pdev* pdev, uint32_t bucket, uint32_t fontId, uint16_t generation,
                        uint32_t code, uint16_t glyphIndexKind);
// Frees every entry, empties the 1024 heads and moves the generation on by 1 (wrapping at
// 16 bits); 1.
int ClearGlyphCache(Pdev* pdev);
