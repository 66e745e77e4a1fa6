/*
 * Collects decimal digits lowest first, then writes them reversed after the sign.
 */
#include "foundation/signed_text.h"

void FormatSigned(int64_t value, WCHAR* out) {
  char digits[24];
  int n = 0;
  // Unsigned negation also handles the lowest 64-bit value, whose magnitude int64_t cannot hold.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  int at = 0;
  if (value < 0) out[at++] = u'-';
  while (n) out[at++] = static_cast<WCHAR>(digits[--n]);
  out[at] = 0;
}
