/*
 * Converts between UTF-16 and UTF-8, compares text without regard to case, and provides the
 * Windows string and number helpers on UTF-16 text. Both the string-object comparison and the
 * null-terminated one fold case through UpperChar, a fixed mapping independent of locale. That
 * mapping turns one code unit into one code unit, so folding never changes a length.
 */
#include "winsub/wtext.h"

#include <cstdint>

namespace winsub {
WINSUB_CXX_API std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    // Joins a high and a low surrogate: D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600, written as F0 9F 98 80. A surrogate without its partner keeps its own value and
    // takes the three-byte form below.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

WINSUB_CXX_API std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  // The six payload bits of the continuation byte at k.
  auto tail = [&text](size_t k) { return uint32_t{static_cast<unsigned char>(text[k])} & 0x3Fu; };
  for (size_t i = 0; i < text.size();) {
    const uint32_t b = static_cast<unsigned char>(text[i]);
    // These defaults stand when no branch below matches: one U+FFFD is emitted and one byte
    // skipped. A text ending in the cut sequence E2 82 therefore yields two U+FFFD.
    uint32_t c = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b >> 5) == 6 && i + 1 < text.size()) {
      c = ((b & 0x1F) << 6) | tail(i + 1);
      len = 2;
    } else if ((b >> 4) == 14 && i + 2 < text.size()) {
      c = ((b & 0x0F) << 12) | (tail(i + 1) << 6) | tail(i + 2);
      len = 3;
    } else if ((b >> 3) == 30 && i + 3 < text.size()) {
      c = ((b & 0x07) << 18) | (tail(i + 1) << 12) | (tail(i + 2) << 6) | tail(i + 3);
      len = 4;
    }
    i += len;
    if (c >= 0x10000) {
      // Code points above 0xFFFF need two units: less 0x10000, the upper ten bits go into the high
      // surrogate and the lower ten into the low one.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}
}  // namespace winsub

namespace winsub {
WINSUB_CXX_API char16_t UpperChar(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
  // 0xF7 is the division sign, which sits among the small letters but has no capital.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  // The capital of this letter lies outside Latin-1, so subtracting 0x20 would not reach it.
  if (c == 0xFF) return 0x178;
  // Latin Extended-A pairs the capital on the even code point, except in 0x139..0x148 and
  // 0x179..0x17E where the capital is odd; the dotless i and long s stand alone.
  if (c >= 0x100 && c <= 0x17F && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    // So 0x101 becomes 0x100, while 0x13A becomes 0x139. Without the exclusions above, 0x131 would
    // turn into 0x130 and 0x17F into 0x17E, which are other letters.
    bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    bool isSmall = oddCapital ? (c % 2 == 0) : (c % 2 == 1);
    return isSmall ? static_cast<char16_t>(c - 1) : c;
  }
  // 0x3C2, the final sigma, stays as it is: no capital exists at 0x3A2.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
  if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 0x20);
  return c;
}

WINSUB_CXX_API std::u16string FoldCase(const std::u16string& text) {
  std::u16string out(text);
  for (char16_t& c : out) c = UpperChar(c);
  return out;
}

WINSUB_CXX_API bool EqualNoCase(const std::u16string& a, const std::u16string& b) {
  // Enough to rule out a match, because folding keeps the length.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}
}  // namespace winsub

// Null sorts before any text and equals only null. Units are compared by number, after folding to
// capitals if asked, so "a" (0x41 once folded) sorts before "_" (0x5F). The loop ends at a shared
// terminator, which is why callers can pass SIZE_MAX for no limit.
static int CompareTexts(LPCWSTR a, LPCWSTR b, size_t count, bool ignoreCase) {
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  for (size_t i = 0; i < count; ++i) {
    char16_t x = ignoreCase ? winsub::UpperChar(a[i]) : a[i];
    char16_t y = ignoreCase ? winsub::UpperChar(b[i]) : b[i];
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

WINSUB_API int lstrlenW(LPCWSTR text) {
  if (text == nullptr) return 0;
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

WINSUB_API LPWSTR lstrcpyW(LPWSTR target, LPCWSTR source) {
  if (target == nullptr || source == nullptr) return nullptr;
  size_t i = 0;
  // The test follows the copy, so the terminator is copied too. The target must have room for the
  // whole source.
  do target[i] = source[i];
  while (source[i++] != 0);
  return target;
}

// maxChars includes the terminator: with 4, "printer" becomes "pri". A null source gives an empty
// string, and a limit of zero or less writes nothing.
WINSUB_API LPWSTR lstrcpynW(LPWSTR target, LPCWSTR source, int maxChars) {
  if (target == nullptr || maxChars <= 0) return target;
  int i = 0;
  if (source != nullptr)
    for (; i < maxChars - 1 && source[i] != 0; ++i) target[i] = source[i];
  target[i] = 0;
  return target;
}

WINSUB_API LPWSTR lstrcatW(LPWSTR target, LPCWSTR source) {
  if (target == nullptr) return nullptr;
  lstrcpyW(target + lstrlenW(target), source != nullptr ? source : u"");
  return target;
}

WINSUB_API int lstrcmpW(LPCWSTR a, LPCWSTR b) { return CompareTexts(a, b, SIZE_MAX, false); }
WINSUB_API int lstrcmpiW(LPCWSTR a, LPCWSTR b) { return CompareTexts(a, b, SIZE_MAX, true); }
WINSUB_API int _wcsicmp(LPCWSTR a, LPCWSTR b) { return CompareTexts(a, b, SIZE_MAX, true); }
WINSUB_API int _wcsnicmp(LPCWSTR a, LPCWSTR b, size_t count) { return CompareTexts(a, b, count, true); }

WINSUB_API LONG _wtol(LPCWSTR text) {
  if (text == nullptr) return 0;
  while (*text == u' ' || (*text >= u'\t' && *text <= u'\r')) ++text;
  bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  long long value = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) {
    value = value * 10 + (*text - u'0');
    // Clamping at each digit keeps long input from overflowing. The limit is one above the largest
    // positive result, so "-2147483648" stays exact and "2147483648" ends as 2147483647.
    if (value > 0x80000000LL) value = 0x80000000LL;  // clamp; the sign decides the end
  }
  if (negative) return static_cast<LONG>(-value);
  return value > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<LONG>(value);
}

WINSUB_API int _wtoi(LPCWSTR text) { return _wtol(text); }

static LPWSTR FormatUnsigned(unsigned long long value, bool negative, LPWSTR target, int radix) {
  if (target == nullptr) return nullptr;
  if (radix < 2 || radix > 36) {
    target[0] = 0;
    return target;
  }
  const auto base = static_cast<unsigned long long>(radix);
  // The longest case, 64 bits in base 2, takes 64 digits. They are produced lowest first and
  // copied out in reverse.
  char16_t digits[72];
  int n = 0;
  // Running the body once before the test makes zero come out as "0".
  do {
    int d = static_cast<int>(value % base);
    digits[n++] = static_cast<char16_t>(d < 10 ? u'0' + d : u'a' + d - 10);
    value /= base;
  } while (value != 0);
  int out = 0;
  if (negative) target[out++] = u'-';
  while (n > 0) target[out++] = digits[--n];
  target[out] = 0;
  return target;
}

WINSUB_API LPWSTR _itow(int value, LPWSTR target, int radix) {
  // Only base 10 shows a sign; in base 16, -1 becomes "ffffffff". Widening before the negation
  // matters for the smallest int, whose positive counterpart doesn't fit in an int.
  if (radix == 10 && value < 0)
    return FormatUnsigned(static_cast<unsigned long long>(-static_cast<long long>(value)), true, target,
                          radix);
  return FormatUnsigned(static_cast<uint32_t>(value), false, target, radix);
}

WINSUB_API LPWSTR _ultow(ULONG value, LPWSTR target, int radix) {
  return FormatUnsigned(value, false, target, radix);
}
