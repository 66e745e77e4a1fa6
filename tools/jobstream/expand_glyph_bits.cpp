/*
 * Adapts the glyph codec's success flag to the decoder's result: the full bitmap size, or
 * kGlyphCodeOverrun.
 */
#include "glyph/glyph_codec.h"
#include "job_decoder.h"

namespace jobstream {
int64_t ExpandGlyphBits(const uint8_t* code, size_t length, uint8_t* out, size_t outSize) {
  if (!DecompressGlyphBits(code, length, out, outSize)) return kGlyphCodeOverrun;
  return static_cast<int64_t>(outSize);
}
}  // namespace jobstream
