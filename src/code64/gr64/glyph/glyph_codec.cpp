/*
 * Packs glyph bitmaps into tokens and unpacks them again. Each token byte holds a repeat flag in
 * bit 7, a count of leading zero bytes in bits 3 to 6 and a length in bits 0 to 2. Extensions
 * follow for a zero count of 15 or more, then for a length of 7 or more, and last the data.
 * Encoder and decoder must agree on this order and on the length offsets.
 */
#include "glyph/glyph_codec.h"

#include <cstring>

namespace {
// Writes a token's count extension: 0xFF bytes of 255 each, then the rest. False when the
// output is full.
bool PutExtension(size_t value, uint8_t* out, size_t capacity, size_t& used) {
  // The last byte is always below 255, which is how the reader finds the end: 255 is written as
  // 0xFF, 0x00.
  for (;;) {
    if (used >= capacity) return false;
    if (value >= 255) {
      out[used++] = 0xFF;
      value -= 255;
    } else {
      out[used++] = static_cast<uint8_t>(value);
      return true;
    }
  }
}

// Adds to the 15 or 7 already in value, mirroring PutExtension.
bool GetExtension(const uint8_t* code, size_t length, size_t& pos, size_t& value) {
  for (;;) {
    if (pos >= length) return false;
    uint8_t b = code[pos++];
    value += b;
    if (b != 0xFF) return true;
  }
}
}  // namespace

int32_t CompressGlyphBits(const uint8_t* in, size_t n, uint8_t* out, size_t capacity) {
  size_t used = 0;
  size_t q = 0;
  while (q < n) {
    size_t zeros = 0;
    while (q < n && in[q] == 0) {
      ++zeros;
      ++q;
    }
    if (q >= n) break;
    const size_t s = q;
    size_t repeats = 0;
    while (s + 1 + repeats < n && in[s + 1 + repeats] == in[s]) ++repeats;
    // A repeat needs at least three equal bytes, the first one included.
    bool repeat = repeats >= 2;
    size_t lengthValue = 0;
    size_t literal = 0;
    if (repeat) {
      // The decoder adds 2 back: a run of 5 has repeats 4 and is stored as 3.
      lengthValue = repeats - 1;
      q = s + repeats + 1;
    } else {
      // A literal runs until a zero byte, or until a run long enough to pay as a repeat:
      // four equal bytes, or three followed by a zero.
      size_t t = s;
      // Counts the bytes equal to the one at t, where the current run inside the literal began.
      // Ending at t leaves that run to the next token.
      size_t equal = 0;
      size_t p = s + 1;
      size_t end = n;
      while (p < n) {
        uint8_t b = in[p];
        if (b == in[t]) {
          if (++equal == 3) {
            end = t;
            break;
          }
        } else {
          if (b == 0 && equal == 2) {
            end = t;
            break;
          }
          if (b == 0) {
            end = p;
            break;
          }
          t = p;
          equal = 0;
        }
        ++p;
      }
      if (p >= n) end = n;
      // At least 1, because three equal bytes at s would have been taken as a repeat, so the next
      // line cannot wrap.
      literal = end - s;
      lengthValue = literal - 1;
      q = end;
    }
    if (used >= capacity) return -1;
    uint8_t token = repeat ? 0x80 : 0x00;
    // Two zeros and then three literal bytes give the token 0x12; 20 zeros store 15 here and 5 in
    // the extension.
    token = static_cast<uint8_t>(token | ((zeros < 15 ? zeros : 15) << 3));
    token = static_cast<uint8_t>(token | (lengthValue < 7 ? lengthValue : 7));
    out[used++] = token;
    if (zeros >= 15 && !PutExtension(zeros - 15, out, capacity, used)) return -1;
    if (lengthValue >= 7 && !PutExtension(lengthValue - 7, out, capacity, used)) return -1;
    if (repeat) {
      if (used >= capacity) return -1;
      out[used++] = in[s];
    } else {
      if (used + literal > capacity) return -1;
      std::memcpy(out + used, in + s, literal);
      used += literal;
    }
  }
  return static_cast<int32_t>(used);
}

bool DecompressGlyphBits(const uint8_t* code, size_t length, uint8_t* bitmap, size_t size) {
  if (size) std::memset(bitmap, 0, size);
  size_t pos = 0;
  size_t at = 0;
  while (pos < length) {
    uint8_t token = code[pos++];
    size_t zeros = (token >> 3) & 0x0F;
    size_t lengthValue = token & 0x07;
    if (zeros == 15 && !GetExtension(code, length, pos, zeros)) return false;
    if (lengthValue == 7 && !GetExtension(code, length, pos, lengthValue)) return false;
    // at never exceeds size, so comparing with what is left cannot wrap, whereas adding a huge
    // count to at could.
    if (zeros > size - at) return false;
    at += zeros;
    if (token & 0x80) {
      if (pos >= length) return false;
      size_t run = lengthValue + 2;
      if (run > size - at) return false;
      std::memset(bitmap + at, code[pos++], run);
      at += run;
    } else {
      size_t literal = lengthValue + 1;
      if (literal > length - pos || literal > size - at) return false;
      std::memcpy(bitmap + at, code + pos, literal);
      pos += literal;
      at += literal;
    }
  }
  return true;
}
