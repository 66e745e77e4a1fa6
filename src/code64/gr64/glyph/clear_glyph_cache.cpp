/*
 * Empties the instance's glyph cache and steps its generation, which is part of both the bucket
 * sum and the match key.
 */
#include "glyph/glyph_cache.h"
#include "pdev/pdev.h"

int ClearGlyphCache(Pdev* pdev) {
  for (GlyphCacheEntry*& head : pdev->glyphCache) {
    for (GlyphCacheEntry* entry = head; entry;) {
      // Read before the entry is freed, since the link lies inside it.
      GlyphCacheEntry* next = entry->next;
      PrivateFree(pdev->heap, entry);
      entry = next;
    }
    head = nullptr;
  }
  pdev->glyphCacheGeneration = static_cast<uint16_t>(pdev->glyphCacheGeneration + 1);
  return 1;
}
