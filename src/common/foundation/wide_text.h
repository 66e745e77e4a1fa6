// Small UTF-16 helpers for the path and name builders. Each bounded copy answers whether
// the whole text fitted, so that a builder can give an empty result instead of a cut one.
#pragma once
#include "winsub/types.h"

inline size_t WideLength(const WCHAR* text) {
  size_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

inline WCHAR WideFoldAscii(WCHAR c) { return (c >= u'a' && c <= u'z') ? WCHAR(c - 32) : c; }

// Copies text and its terminator when they fit in capacity characters; else leaves the
// buffer empty (when it has room for a terminator) and answers false.
inline bool WideCopy(WCHAR* dst, size_t capacity, const WCHAR* text) {
  if (!dst || capacity == 0) return false;
  size_t n = WideLength(text);
  if (n + 1 > capacity) {
    dst[0] = 0;
    return false;
  }
  for (size_t i = 0; i < n; ++i) dst[i] = text[i];
  dst[n] = 0;
  return true;
}

// Copies at most capacity - 1 characters and always terminates.
inline void WideCopyCut(WCHAR* dst, size_t capacity, const WCHAR* text) {
  if (!dst || capacity == 0) return;
  size_t i = 0;
  if (text)
    for (; i + 1 < capacity && text[i]; ++i) dst[i] = text[i];
  dst[i] = 0;
}

// Appends when the result fits; otherwise leaves dst as it was and answers false.
inline bool WideAppend(WCHAR* dst, size_t capacity, const WCHAR* text) {
  size_t used = WideLength(dst);
  size_t n = WideLength(text);
  if (!dst || used + n + 1 > capacity) return false;
  for (size_t i = 0; i < n; ++i) dst[used + i] = text[i];
  dst[used + n] = 0;
  return true;
}

inline bool WideEqual(const WCHAR* a, const WCHAR* b) {
  if (!a || !b) return a == b;
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

inline bool WideEqualNoCase(const WCHAR* a, const WCHAR* b) {
  if (!a || !b) return a == b;
  while (*a && WideFoldAscii(*a) == WideFoldAscii(*b)) ++a, ++b;
  return WideFoldAscii(*a) == WideFoldAscii(*b);
}

inline bool WideStartsWithNoCase(const WCHAR* text, const WCHAR* prefix) {
  if (!text || !prefix) return false;
  for (; *prefix; ++text, ++prefix)
    if (WideFoldAscii(*text) != WideFoldAscii(*prefix)) return false;
  return true;
}

// Decimal conversion as the C library's _wtoi does it: leading blanks, a sign, digits.
inline int WideToInt(const WCHAR* text) {
  if (!text) return 0;
  while (*text == u' ' || *text == u'\t') ++text;
  bool negative = false;
  if (*text == u'-' || *text == u'+') negative = (*text++ == u'-');
  long long value = 0;
  for (; *text >= u'0' && *text <= u'9' && value <= 0x80000000LL; ++text) value = value * 10 + (*text - u'0');
  if (negative) value = -value;
  if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
  if (value < -0x80000000LL) value = -0x80000000LL;
  return static_cast<int>(value);
}
