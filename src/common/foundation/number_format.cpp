#include "foundation/number_format.h"

#include "settings/derived_settings.h"

void CommaDecimal(WCHAR* text) {
  if (!text) return;
  // Backwards, so that appended dimensions are converted and a caption before them is not.
  for (int i = lstrlenW(text) - 1; i >= 0 && text[i] != u'('; --i)
    if (text[i] == u'.') text[i] = u',';
}

void FormatDecimalText(WCHAR* buffer, LONG scale, LONG value, int commaDecimal) {
  if (!buffer) return;
  // The magnitude is formatted and the sign put in front, so that -5 tenths reads -0.5 and
  // not as an unsigned wrap of the quotient.
  bool negative = value < 0;
  DWORD magnitude = negative ? 0u - static_cast<DWORD>(value) : static_cast<DWORD>(value);
  int decimals = 0;
  for (LONG rest = scale; rest > 1; rest /= 10) ++decimals;
  WCHAR* out = buffer;
  if (negative) *out++ = u'-';
  switch (decimals) {
    case 1:
      wsprintfW(out, u"%lu.%01lu", magnitude / 10, magnitude % 10);
      break;
    case 2:
      wsprintfW(out, u"%lu.%02lu", magnitude / 100, magnitude % 100);
      break;
    case 3:
      wsprintfW(out, u"%lu.%03lu", magnitude / 1000, magnitude % 1000);
      break;
    case 4:
      wsprintfW(out, u"%lu.%04lu", magnitude / 10000, magnitude % 10000);
      break;
    default:
      wsprintfW(out, u"%lu", magnitude);
      break;
  }
  if (commaDecimal) CommaDecimal(buffer);
}

void FormatDecimal(WCHAR* buffer, LONG scale, LONG value, PrinterContext* context) {
  FormatDecimalText(buffer, scale, value, IsCommaDecimalLanguage(context));
}
