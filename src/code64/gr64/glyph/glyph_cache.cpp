/*
 * Records which glyphs were downloaded, in hash chains on the instance. The caller computes the
 * bucket and passes it along with the key, so adding and finding must use the same values or an
 * entry is missed.
 */
#include "glyph/glyph_cache.h"

#include "pdev/pdev.h"

uint32_t GlyphCacheBucket(uint32_t fontId, uint16_t generation, uint32_t code) {
  // Font 1000, generation 1 and code 65 add up to 1066, which gives bucket 42.
  return (fontId + generation + code) & 0x3FF;
}

GlyphCacheEntry* AddGlyphCacheEntry(Pdev* pdev, uint32_t bucket, uint32_t fontId, uint16_t generation,
                                    uint32_t code, uint16_t glyphIndexKind) {
  if (bucket >= kGlyphCacheBuckets) return nullptr;
  auto* entry = static_cast<GlyphCacheEntry*>(PrivateAlloc(pdev->heap, sizeof(GlyphCacheEntry)));
  if (!entry) return nullptr;
  *entry = GlyphCacheEntry{nullptr, fontId, generation, glyphIndexKind, code};
  // Walking the links rather than the entries lets an empty bucket and a chain's tail be handled
  // alike. Duplicates are not checked for.
  GlyphCacheEntry** link = &pdev->glyphCache[bucket];
  while (*link) link = &(*link)->next;
  *link = entry;
  return entry;
}

int FindGlyphCacheEntry(const Pdev* pdev, uint32_t bucket, uint32_t fontId, uint16_t generation,
                        uint32_t code, uint16_t glyphIndexKind) {
  if (bucket >= kGlyphCacheBuckets) return 0;
  for (const GlyphCacheEntry* e = pdev->glyphCache[bucket]; e; e = e->next)
    if (e->fontId == fontId && e->generation == generation && e->code == code &&
        e->glyphIndexKind == glyphIndexKind)
      return 1;
  return 0;
}
