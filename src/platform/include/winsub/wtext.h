// UTF-16 text helpers over WCHAR (char16_t): the C library's wide functions are not used
// because wchar_t is 32 bits here.
#pragma once
#include <string>

#include "winsub/types.h"

// Length in characters; 0 for null.
WINSUB_API int lstrlenW(LPCWSTR text);
WINSUB_API LPWSTR lstrcpyW(LPWSTR target, LPCWSTR source);
// Copies at most maxChars - 1 characters and always terminates (when maxChars > 0).
WINSUB_API LPWSTR lstrcpynW(LPWSTR target, LPCWSTR source, int maxChars);
WINSUB_API LPWSTR lstrcatW(LPWSTR target, LPCWSTR source);
// Ordinal comparisons: < 0, 0 or > 0. Null sorts before every text.
WINSUB_API int lstrcmpW(LPCWSTR a, LPCWSTR b);
// Ordinal comparison after simple upper-casing (ASCII, Latin-1, Latin Extended-A, Greek,
// Cyrillic, full-width Latin), as the file system and the profile functions compare names.
WINSUB_API int lstrcmpiW(LPCWSTR a, LPCWSTR b);
WINSUB_API int _wcsicmp(LPCWSTR a, LPCWSTR b);
WINSUB_API int _wcsnicmp(LPCWSTR a, LPCWSTR b, size_t count);
// Decimal text to a number: leading blanks, an optional sign, digits; clamped on overflow.
WINSUB_API int _wtoi(LPCWSTR text);
WINSUB_API LONG _wtol(LPCWSTR text);
// Number to text in radix 2..36 (a minus sign only in radix 10); returns target.
WINSUB_API LPWSTR _itow(int value, LPWSTR target, int radix);
WINSUB_API LPWSTR _ultow(ULONG value, LPWSTR target, int radix);

namespace winsub {
// UTF-8 <-> UTF-16, for host paths and messages only (never the system's ANSI text).
WINSUB_CXX_API std::string Utf16ToUtf8(const std::u16string& text);
WINSUB_CXX_API std::u16string Utf8ToUtf16(const std::string& text);
// The upper-case form used by every comparison without regard to case.
WINSUB_CXX_API char16_t UpperChar(char16_t c);
WINSUB_CXX_API bool EqualNoCase(const std::u16string& a, const std::u16string& b);
// The text with every character upper-cased by UpperChar: a key that compares without case.
WINSUB_CXX_API std::u16string FoldCase(const std::u16string& text);
}  // namespace winsub
