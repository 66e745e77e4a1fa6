// Bounded UTF-16 copies for the path and name builders, over the platform's text helpers.
// Each copy answers whether the whole text fitted, so that a builder can give an empty
// result instead of a cut one.
#pragma once
#include "winsub/wtext.h"

inline size_t WideLength(const WCHAR* text) { return static_cast<size_t>(lstrlenW(text)); }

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
  if (!text) text = u"";
  lstrcpynW(dst, text, static_cast<int>(capacity));
}

// Appends when the result fits; otherwise leaves dst as it was and answers false.
inline bool WideAppend(WCHAR* dst, size_t capacity, const WCHAR* text) {
  if (!dst) return false;
  size_t used = WideLength(dst);
  size_t n = WideLength(text);
  if (used + n + 1 > capacity) return false;
  for (size_t i = 0; i < n; ++i) dst[used + i] = text[i];
  dst[used + n] = 0;
  return true;
}

// Exact comparison, as printer and driver names are matched.
inline bool WideEqual(const WCHAR* a, const WCHAR* b) {
  if (!a || !b) return a == b;
  return lstrcmpW(a, b) == 0;
}

// Comparisons without regard to case, as the file system compares names.
inline bool WideEqualNoCase(const WCHAR* a, const WCHAR* b) {
  if (!a || !b) return a == b;
  return lstrcmpiW(a, b) == 0;
}

inline bool WideStartsWithNoCase(const WCHAR* text, const WCHAR* prefix) {
  if (!text || !prefix) return false;
  size_t n = WideLength(prefix);
  return WideLength(text) >= n && _wcsnicmp(text, prefix, n) == 0;
}

// Directory of length `length` already in buffer, then a backslash and the name; the
// buffer is emptied when the directory was not read or the whole does not fit.
inline WCHAR* AppendToDirectory(WCHAR* buffer, DWORD capacity, DWORD length, const WCHAR* fileName) {
  size_t need = static_cast<size_t>(length) + 1 + WideLength(fileName) + 1;
  if (length == 0 || length >= capacity || need > capacity) {
    buffer[0] = 0;
    return buffer;
  }
  buffer[length] = u'\\';
  buffer[length + 1] = 0;
  WideAppend(buffer, capacity, fileName);
  return buffer;
}
