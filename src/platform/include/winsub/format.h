// printf-style formatting with the Microsoft C library's rules, for WCHAR and char:
//   %ld and %lu are 32 bits (LONG, DWORD); %lld, %I64d and %Id/%zd are 64 bits;
//   in a wide format %s and %c are wide and %S and %C narrow; %hs/%hc are always narrow and
//   %ls/%ws/%lc/%wc always wide (narrow text is taken in the active code page);
//   flags - + space # 0, widths and precisions (also *), %p as 16 upper-case hex digits.
// %n writes nothing. %Lf takes a double, as there long double is double.
#pragma once
#include <cstdarg>

#include "winsub/types.h"

// At most 1024 characters with the terminator, as the Windows functions; the count stored.
WINSUB_API int wsprintfW(LPWSTR output, LPCWSTR format, ...);
WINSUB_API int wvsprintfW(LPWSTR output, LPCWSTR format, va_list args);
WINSUB_API int wsprintfA(LPSTR output, LPCSTR format, ...);
WINSUB_API int wvsprintfA(LPSTR output, LPCSTR format, va_list args);

// The count stored when it fits (terminated only when there is room for the terminator);
// -1 with count characters stored and no terminator when it does not fit.
WINSUB_API int _snwprintf(WCHAR* output, size_t count, const WCHAR* format, ...);
WINSUB_API int _vsnwprintf(WCHAR* output, size_t count, const WCHAR* format, va_list args);
WINSUB_API int _snprintf(char* output, size_t count, const char* format, ...);
WINSUB_API int _vsnprintf(char* output, size_t count, const char* format, va_list args);

namespace winsub {
// The count stored, always terminated when count > 0; -1 (with the output cut and
// terminated) when it does not fit.
WINSUB_CXX_API int FormatBounded(WCHAR* output, size_t count, const WCHAR* format, va_list args);
}  // namespace winsub

// The Microsoft C library's swprintf for WCHAR text (an overload, not the C library's).
inline int swprintf(WCHAR* output, size_t count, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int n = winsub::FormatBounded(output, count, format, args);
  va_end(args);
  return n;
}
inline int vswprintf(WCHAR* output, size_t count, const WCHAR* format, va_list args) {
  return winsub::FormatBounded(output, count, format, args);
}
