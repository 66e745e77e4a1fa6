// The glyph bitmap code: zero bytes are skipped by count, runs of one byte are sent once,
// other bytes literally. Trailing zero bytes are not encoded: the reader knows the bitmap's
// size and fills the rest with zeros. The decoder side serves the job-stream reader.
#pragma once
#include <cstddef>
#include <cstdint>

// Encodes n bytes into out; the output length, 0 when the input holds only zero bytes, or -1
// when the code would not fit in capacity bytes (nothing beyond capacity is written).
int32_t CompressGlyphBits(const uint8_t* in, size_t n, uint8_t* out, size_t capacity);

// Decodes length bytes of code into a bitmap of size bytes (zero-filled first). False when
// the code is malformed or describes more than size bytes; nothing is written beyond size.
bool DecompressGlyphBits(const uint8_t* code, size_t length, uint8_t* bitmap, size_t size);
