// Stub until the glyph codec: compressed glyph bits are not expanded; dumps show them as stored.
#include "job_decoder.h"

namespace jobstream {
int64_t ExpandGlyphBits(const uint8_t*, size_t, uint8_t*, size_t) { return kGlyphCodecMissing; }
}  // namespace jobstream
