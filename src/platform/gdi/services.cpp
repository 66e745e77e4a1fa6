// The engine's small services: code pages and text conversion, local time, MulDiv.
#include "winsub/clock.h"
#include "winsub/codepage.h"
#include "winsub/ddi.h"

// Answers through the platform's own code page, text conversion and clock calls, and works out
// MulDiv in 64 bits. No call keeps state for the next, so they can run in any order. The code page
// and byte count outputs are optional, and a null text buffer skips the conversion.
WINSUB_API ULONG EngGetCurrentCodePage(PUSHORT OemCodePage, PUSHORT AnsiCodePage) {
  UINT ansi = GetACP();
  if (OemCodePage) *OemCodePage = static_cast<USHORT>(GetOEMCP());
  if (AnsiCodePage) *AnsiCodePage = static_cast<USHORT>(ansi);
  return ansi;
}

// Both conversions stop where the output is full, never inside a double-byte character.
WINSUB_API void EngUnicodeToMultiByteN(LPSTR MultiByteString, ULONG MaxBytesInMultiByteString,
                                       PULONG BytesInMultiByteString, LPWSTR UnicodeString,
                                       ULONG BytesInUnicodeString) {
  // Set first, so a skipped conversion reports 0 bytes.
  ULONG written = 0;
  if (MultiByteString && UnicodeString)
    RtlUnicodeToMultiByteN(MultiByteString, MaxBytesInMultiByteString, &written, UnicodeString,
                           BytesInUnicodeString);
  if (BytesInMultiByteString) *BytesInMultiByteString = written;
}

WINSUB_API void EngMultiByteToUnicodeN(LPWSTR UnicodeString, ULONG MaxBytesInUnicodeString,
                                       PULONG BytesInUnicodeString, LPSTR MultiByteString,
                                       ULONG BytesInMultiByteString) {
  ULONG written = 0;
  if (UnicodeString && MultiByteString)
    RtlMultiByteToUnicodeN(UnicodeString, MaxBytesInUnicodeString, &written, MultiByteString,
                           BytesInMultiByteString);
  if (BytesInUnicodeString) *BytesInUnicodeString = written;
}

WINSUB_API void EngQueryLocalTime(PENG_TIME_FIELDS ptf) {
  if (!ptf) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  *ptf = ENG_TIME_FIELDS{now.wYear,   now.wMonth,  now.wDay,          now.wHour,
                         now.wMinute, now.wSecond, now.wMilliseconds, now.wDayOfWeek};
}

// Rounds half away from zero, as the Windows function does.
WINSUB_API INT MulDiv(INT nNumber, INT nNumerator, INT nDenominator) {
  if (nDenominator == 0) return -1;
  long long product = static_cast<long long>(nNumber) * nNumerator;
  // Widened before the sign change, since negating -2147483648 does not fit an INT.
  long long d = nDenominator;
  if (d < 0) d = -d, product = -product;
  // Half the divisor is added to the magnitude, because integer division truncates: 7 * 1 / 2
  // gives (7 + 1) / 2 = 4, and -7 gives -4.
  long long result = product >= 0 ? (product + d / 2) / d : -((-product + d / 2) / d);
  // An out-of-range quotient shares its -1 with a zero divisor and with a true result of -1.
  if (result > 2147483647LL || result < -2147483648LL) return -1;
  return static_cast<INT>(result);
}
