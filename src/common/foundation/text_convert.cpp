/*
 * Converts terminated texts between the ANSI code page and UTF-16 through the Rtl routines, which
 * take and report lengths in bytes. Both converters return destination, untouched when either
 * pointer is null.
 */
#include "foundation/text_convert.h"

#include <cstring>

#include "foundation/wide_text.h"
#include "winsub/windows.h"

WCHAR* AnsiToWide(WCHAR* destination, const CHAR* source, int size) {
  if (!destination || !source) return destination;
  size_t sourceBytes = std::strlen(source) + 1;
  // size counts characters here, hence the multiplication for the byte length below.
  size_t chars = size < 1 ? sourceBytes : static_cast<size_t>(size);
  ULONG written = 0;
  RtlMultiByteToUnicodeN(destination, static_cast<ULONG>(chars * sizeof(WCHAR)), &written, source,
                         static_cast<ULONG>(sourceBytes));
  destination[chars - 1] = 0;
  return destination;
}

CHAR* WideToAnsi(CHAR* destination, const WCHAR* source, int size) {
  if (!destination || !source) return destination;
  size_t sourceChars = WideLength(source) + 1;
  size_t bytes = size <= 0 ? sourceChars : static_cast<size_t>(size);
  std::memset(destination, 0, bytes);
  ULONG written = 0;
  RtlUnicodeToMultiByteN(destination, static_cast<ULONG>(bytes), &written, source,
                         static_cast<ULONG>(sourceChars * sizeof(WCHAR)));
  // A cut may not leave a lead byte without its trail byte: drop the lone lead byte.
  UINT codePage = GetACP();
  // Walks from the start, since a trail byte can look like a lead byte. With size 4 and bytes a,
  // lead, trail, lead, i goes 0, 1, 3, and the last byte becomes 0.
  for (size_t i = 0; i < written && i < bytes && destination[i];) {
    if (IsDBCSLeadByteEx(codePage, static_cast<BYTE>(destination[i]))) {
      if (i + 1 >= written || i + 1 >= bytes || !destination[i + 1]) {
        destination[i] = 0;
        break;
      }
      i += 2;
    } else {
      ++i;
    }
  }
  return destination;
}
