// Fuzz entry of the glyph bitmap code: the first two bytes are the capacity (little-endian),
// the rest the bitmap. The code never exceeds the capacity, a bitmap of only zero bytes codes
// to nothing, and what codes decodes to the bitmap again.
#include <cstring>
#include <vector>

#include "fuzz_entries.h"
#include "glyph/glyph_codec.h"

void PrepareGlyphCodec() {}

void RunGlyphCodec(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const size_t capacity = data[0] | (size_t{data[1]} << 8);
  const uint8_t* bitmap = data + 2;
  const size_t n = size - 2;
  // A guard byte past the capacity shows any write beyond it.
  std::vector<uint8_t> out(capacity + 1, 0xA5);
  const int32_t length = CompressGlyphBits(n ? bitmap : nullptr, n, out.data(), capacity);
  FUZZ_CHECK(length >= -1);
  FUZZ_CHECK(out[capacity] == 0xA5);
  if (length < 0) return;
  FUZZ_CHECK(static_cast<size_t>(length) <= capacity);
  bool blank = true;
  for (size_t i = 0; i < n; ++i) blank = blank && bitmap[i] == 0;
  FUZZ_CHECK((length == 0) == blank);
  std::vector<uint8_t> back(n + 1, 0xEE);
  FUZZ_CHECK(DecompressGlyphBits(out.data(), static_cast<size_t>(length), back.data(), n));
  FUZZ_CHECK(n == 0 || std::memcmp(back.data(), bitmap, n) == 0);
  FUZZ_CHECK(back[n] == 0xEE);
}
