/*
 * Formats text as the Windows printf functions do, with one set of templates for UTF-16 and ANSI
 * output. FormatText walks the format, collects the flags, width, precision and size of a
 * conversion in a Spec, reads its argument and appends the result to a growing string. The
 * exported functions then copy that string into the caller's buffer under one of two truncation
 * rules, StoreLimited or StoreMicrosoft. Arguments have to be read in format order and with the
 * right width, because a va_list carries no types.
 */
#include "winsub/format.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "winsub/codepage.h"
#include "winsub/wtext.h"

namespace {
enum class Size { Default, Char, Short, Long32, Long64, Pointer };

struct Spec {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = 0;
  // -1 means that no precision was given, which differs from 0: an integer then gets at least one
  // digit and a string is not cut.
  int precision = -1;
  Size size = Size::Default;
  bool wideArg = false, narrowArg = false;  // from h / l / w on s and c
};

template <class C>
void Pad(std::basic_string<C>& out, int count, C fill) {
  for (int i = 0; i < count; ++i) out += fill;
}

// Appends body with the width of spec; zero padding goes after the sign or prefix.
template <class C>
void Emit(std::basic_string<C>& out, const Spec& spec, std::string_view prefix,
          const std::basic_string<C>& body, bool zeroPadAllowed) {
  int length = static_cast<int>(prefix.size() + body.size());
  int padding = spec.width > length ? spec.width - length : 0;
  if (!spec.left && !(spec.zero && zeroPadAllowed)) Pad(out, padding, static_cast<C>(' '));
  for (char c : prefix) out += static_cast<C>(c);
  // The zeros go between prefix and digits: -42 with width 6 has length 3, so three zeros give
  // "-00042". Left alignment overrides the zero flag.
  if (!spec.left && spec.zero && zeroPadAllowed) Pad(out, padding, static_cast<C>('0'));
  out += body;
  if (spec.left) Pad(out, padding, static_cast<C>(' '));
}

template <class C>
std::basic_string<C> Widen(const std::string& ascii) {
  return std::basic_string<C>(ascii.begin(), ascii.end());
}

template <class C>
void FormatInteger(std::basic_string<C>& out, const Spec& spec, char conv, unsigned long long magnitude,
                   bool negative) {
  unsigned base = conv == 'o' ? 8 : (conv == 'x' || conv == 'X' || conv == 'p') ? 16 : 10;
  const char* digitsOf = conv == 'X' || conv == 'p' ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string digits;
  // Zero yields no digits here. The default precision of 1 then turns it into "0", while an
  // explicit precision of 0 leaves it empty, as C requires.
  for (unsigned long long v = magnitude; v != 0; v /= base) digits.insert(digits.begin(), digitsOf[v % base]);
  int precision = spec.precision < 0 ? 1 : spec.precision;
  if (static_cast<int>(digits.size()) < precision)
    digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
  // A literal, not a string: GCC 12's optimiser reports false overlaps on short string copies.
  std::string_view prefix;
  if (negative)
    prefix = "-";
  else if ((conv == 'd' || conv == 'i') && spec.plus)
    prefix = "+";
  else if ((conv == 'd' || conv == 'i') && spec.space)
    prefix = " ";
  // Zero gets no prefix, so digits is not empty when digits[0] is read. Octal adds its 0 only when
  // the precision has not already supplied one.
  if (spec.alt && magnitude != 0) {
    if (conv == 'x') prefix = "0x";
    if (conv == 'X') prefix = "0X";
    if (conv == 'o' && digits[0] != '0') digits.insert(digits.begin(), '0');
  }
  // An explicit precision switches off zero padding: 5 under "%08.3d" becomes five spaces and
  // "005".
  Emit(out, spec, prefix, Widen<C>(digits), spec.precision < 0);
}

// Small types arrive promoted to int, so the cast cuts them back: 65535 under %hd prints -1.
// Long32 takes the default branch, since a Windows long has 32 bits even where the host's has 64.
long long SignedArg(const Spec& spec, va_list& args) {
  switch (spec.size) {
    case Size::Long64:
    case Size::Pointer:
      return va_arg(args, long long);
    case Size::Short:
      return static_cast<short>(va_arg(args, int));
    case Size::Char:
      return static_cast<signed char>(va_arg(args, int));
    default:
      return va_arg(args, int);
  }
}

unsigned long long UnsignedArg(const Spec& spec, va_list& args) {
  switch (spec.size) {
    case Size::Long64:
    case Size::Pointer:
      return va_arg(args, unsigned long long);
    case Size::Short:
      return static_cast<unsigned short>(va_arg(args, unsigned));
    case Size::Char:
      return static_cast<unsigned char>(va_arg(args, unsigned));
    default:
      return va_arg(args, unsigned);
  }
}

// Text of a string argument in the output's character type, cut to the precision.
template <class C>
std::basic_string<C> StringArg(const Spec& spec, bool wideArg, va_list& args) {
  std::u16string wide;
  std::string narrow;
  if (wideArg) {
    const char16_t* text = va_arg(args, const char16_t*);
    if (text == nullptr) text = u"(null)";
    // The precision counts units of the argument, UTF-16 units here and bytes below, before any
    // conversion to the output's type.
    size_t n = 0;
    while (text[n] != 0 && (spec.precision < 0 || n < static_cast<size_t>(spec.precision))) ++n;
    wide.assign(text, n);
  } else {
    const char* text = va_arg(args, const char*);
    if (text == nullptr) text = "(null)";
    size_t n = 0;
    while (text[n] != 0 && (spec.precision < 0 || n < static_cast<size_t>(spec.precision))) {
      // A double-byte character is taken whole or not at all.
      if (IsDBCSLeadByte(static_cast<BYTE>(text[n])) && text[n + 1] != 0) {
        // With precision 3 and two double-byte characters, the first brings n to 2 and the second
        // would need 4, so two bytes are kept. A lead byte right before the terminator counts as a
        // single byte, which keeps the scan from stepping over the end.
        if (spec.precision >= 0 && n + 2 > static_cast<size_t>(spec.precision)) break;
        n += 2;
      } else {
        ++n;
      }
    }
    narrow.assign(text, n);
  }
  if constexpr (std::is_same_v<C, char16_t>) {
    return wideArg ? wide : winsub::AnsiToUtf16(narrow);
  } else {
    return wideArg ? winsub::Utf16ToAnsi(wide) : narrow;
  }
}

// The argument arrives promoted to an integer and is cut to one unit of its own width before any
// conversion. Where no conversion is needed, a zero character still makes a string of length 1 and
// reaches the output.
template <class C>
std::basic_string<C> CharArg(bool wideArg, va_list& args) {
  unsigned value = va_arg(args, unsigned);
  if constexpr (std::is_same_v<C, char16_t>) {
    if (wideArg) return std::u16string(1, static_cast<char16_t>(value));
    return winsub::AnsiToUtf16(std::string(1, static_cast<char>(value)));
  } else {
    if (!wideArg) return std::string(1, static_cast<char>(value));
    return winsub::Utf16ToAnsi(std::u16string(1, static_cast<char16_t>(value)));
  }
}

template <class C>
void FormatFloat(std::basic_string<C>& out, const Spec& spec, char conv, va_list& args) {
  double value = va_arg(args, double);
  std::string pattern = "%";
  if (spec.left) pattern += '-';
  if (spec.plus) pattern += '+';
  if (spec.space) pattern += ' ';
  if (spec.alt) pattern += '#';
  if (spec.zero) pattern += '0';
  // Width and precision are passed to snprintf as arguments. It treats a negative precision as not
  // given, so the -1 of Spec yields the usual six decimals for %f.
  pattern += "*.*";
  pattern += conv;
  char buffer[512];
  int n = std::snprintf(buffer, sizeof(buffer), pattern.c_str(), spec.width, spec.precision, value);
  if (n < 0) return;
  // snprintf returns the length it wanted, not the length it stored, so n is clamped to the 511
  // characters that buffer really holds.
  if (n >= static_cast<int>(sizeof(buffer))) n = sizeof(buffer) - 1;
  for (int i = 0; i < n; ++i) out += static_cast<C>(buffer[i]);
}

template <class C>
std::basic_string<C> FormatText(const C* format, va_list incoming) {
  va_list args;
  // The copy leaves the caller's list where it was. It also gives the helpers a real va_list to
  // take by reference, which a parameter is not where va_list is an array type.
  va_copy(args, incoming);
  constexpr bool wideFormat = std::is_same_v<C, char16_t>;
  std::basic_string<C> out;
  for (const C* p = format; p != nullptr && *p != 0; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    Spec spec;
    // Flags may come in any order and repeat. A leading 0 is consumed here, so "%08d" sets zero
    // and then reads width 8.
    for (++p;; ++p) {
      if (*p == '-')
        spec.left = true;
      else if (*p == '+')
        spec.plus = true;
      else if (*p == ' ')
        spec.space = true;
      else if (*p == '#')
        spec.alt = true;
      else if (*p == '0')
        spec.zero = true;
      else
        break;
    }
    if (*p == '*') {
      spec.width = va_arg(args, int);
      // A negative width from an argument means left alignment: -8 acts like "%-8".
      if (spec.width < 0) {
        spec.left = true;
        spec.width = -spec.width;
      }
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') spec.width = spec.width * 10 + (*p++ - '0');
    }
    if (*p == '.') {
      ++p;
      // A point without digits means precision 0, while a negative precision from an argument
      // counts as none.
      spec.precision = 0;
      if (*p == '*') {
        spec.precision = va_arg(args, int);
        if (spec.precision < 0) spec.precision = -1;
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') spec.precision = spec.precision * 10 + (*p++ - '0');
      }
    }
    // Size prefixes.
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      spec.size = Size::Long64;
      p += 3;
    } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
      spec.size = Size::Long32;
      p += 3;
    } else if (p[0] == 'l' && p[1] == 'l') {
      spec.size = Size::Long64;
      p += 2;
    } else if (p[0] == 'h' && p[1] == 'h') {
      spec.size = Size::Char;
      p += 2;
    } else if (*p == 'I' || *p == 'z' || *p == 'j' || *p == 't') {
      // These are read as 64 bits. I64 and I32 have to be tested first, as they begin with the
      // same letter.
      spec.size = Size::Pointer;
      ++p;
    } else if (*p == 'l') {
      // On integers l means 32 bits, on s and c it means a wide argument; both are recorded
      // because the conversion is not known yet.
      spec.size = Size::Long32;
      spec.wideArg = true;
      ++p;
    } else if (*p == 'w') {
      spec.wideArg = true;
      ++p;
    } else if (*p == 'h') {
      spec.size = Size::Short;
      spec.narrowArg = true;
      ++p;
    } else if (*p == 'L') {
      // L changes nothing, because FormatFloat reads a double: on Windows long double has the same
      // size.
      ++p;
    }
    // The format ended inside a conversion. Going on would let the loop's increment step past the
    // terminator.
    if (*p == 0) break;
    char conv = static_cast<char>(*p);
    switch (conv) {
      case 'd':
      case 'i': {
        long long value = SignedArg(spec, args);
        // Negating after adding 1 avoids overflow for the lowest long long, whose magnitude has no
        // signed form. For -5 this gives 4, then 5.
        unsigned long long magnitude = value < 0 ? static_cast<unsigned long long>(-(value + 1)) + 1
                                                 : static_cast<unsigned long long>(value);
        FormatInteger(out, spec, conv, magnitude, value < 0);
        break;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X':
        FormatInteger(out, spec, conv, UnsignedArg(spec, args), false);
        break;
      case 'p': {
        Spec pointer = spec;
        // Pointers print as 16 upper-case digits without 0x: 0x1A2B becomes "0000000000001A2B".
        pointer.precision = 16;
        FormatInteger(out, pointer, 'p', reinterpret_cast<uintptr_t>(va_arg(args, void*)), false);
        break;
      }
      case 's':
      case 'S':
      case 'c':
      case 'C': {
        // Upper case means "the other width" than the format's.
        bool upper = conv == 'S' || conv == 'C';
        // In a wide format %s takes wide text and %S narrow; in a narrow format it is the reverse.
        // An l, w or h prefix decides regardless of the format.
        bool wideArg = spec.wideArg || (!spec.narrowArg && (wideFormat != upper));
        bool isString = conv == 's' || conv == 'S';
        std::basic_string<C> body = isString ? StringArg<C>(spec, wideArg, args) : CharArg<C>(wideArg, args);
        Emit(out, spec, "", body, false);
        break;
      }
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        FormatFloat(out, spec, conv, args);
        break;
      // The argument is still consumed, so that later conversions read their own.
      case 'n':
        (void)va_arg(args, void*);
        break;  // never writes through an argument
      default:
        out += *p;
        break;  // %% and unknown conversions
    }
  }
  va_end(args);
  return out;
}

// limit counts the terminator and must be at least 1, or limit - 1 would wrap. With limit 4,
// "abcd" is stored as "abc" and 3 is returned.
template <class C>
int StoreLimited(C* output, const std::basic_string<C>& text, size_t limit) {
  size_t n = text.size() < limit ? text.size() : limit - 1;
  std::memcpy(output, text.data(), n * sizeof(C));
  output[n] = 0;
  return static_cast<int>(n);
}

// An exact fit gets no terminator. With count 3, "ab" is terminated and returns 2, "abc" fills the
// buffer and returns 3, and "abcd" stores "abc" and returns -1. A null output with count 0 only
// measures.
template <class C>
int StoreMicrosoft(C* output, size_t count, const std::basic_string<C>& text) {
  if (output == nullptr) return count == 0 ? static_cast<int>(text.size()) : -1;
  if (text.size() > count) {
    std::memcpy(output, text.data(), count * sizeof(C));
    return -1;
  }
  std::memcpy(output, text.data(), text.size() * sizeof(C));
  if (text.size() < count) output[text.size()] = 0;
  return static_cast<int>(text.size());
}

// In characters, terminator included, so at most 1023 are stored. The wsprintf functions get no
// buffer size, so the caller must provide the room.
constexpr size_t kWsprintfLimit = 1024;
}  // namespace

WINSUB_API int wvsprintfW(LPWSTR output, LPCWSTR format, va_list args) {
  if (output == nullptr) return 0;
  return StoreLimited(output, FormatText(format, args), kWsprintfLimit);
}

WINSUB_API int wsprintfW(LPWSTR output, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvsprintfW(output, format, args);
  va_end(args);
  return n;
}

WINSUB_API int wvsprintfA(LPSTR output, LPCSTR format, va_list args) {
  if (output == nullptr) return 0;
  return StoreLimited(output, FormatText(format, args), kWsprintfLimit);
}

WINSUB_API int wsprintfA(LPSTR output, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvsprintfA(output, format, args);
  va_end(args);
  return n;
}

WINSUB_API int _vsnwprintf(WCHAR* output, size_t count, const WCHAR* format, va_list args) {
  return StoreMicrosoft(output, count, FormatText(format, args));
}

WINSUB_API int _snwprintf(WCHAR* output, size_t count, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int n = _vsnwprintf(output, count, format, args);
  va_end(args);
  return n;
}

WINSUB_API int _vsnprintf(char* output, size_t count, const char* format, va_list args) {
  return StoreMicrosoft(output, count, FormatText(format, args));
}

WINSUB_API int _snprintf(char* output, size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = _vsnprintf(output, count, format, args);
  va_end(args);
  return n;
}

namespace winsub {
// Unlike _vsnwprintf, this terminates the text even when it is cut. A text of exactly count
// characters is cut too and returns -1, as its terminator needs a place.
WINSUB_CXX_API int FormatBounded(WCHAR* output, size_t count, const WCHAR* format, va_list args) {
  if (output == nullptr || count == 0) return -1;
  std::u16string text = FormatText(format, args);
  StoreLimited(output, text, count);
  return text.size() < count ? static_cast<int>(text.size()) : -1;
}
}  // namespace winsub
