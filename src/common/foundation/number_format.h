// Scaled numbers with a fixed count of decimals and the language's decimal separator.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// value / scale with as many decimals as the scale has tens (10 -> 1 ... 10000 -> 4; any
// other scale writes the plain integer); ',' for '.' in a comma-decimal language. The
// buffer holds at least 1025 characters.
void FormatDecimal(WCHAR* buffer, LONG scale, LONG value, PrinterContext* context);
// FormatDecimal with the separator given instead of read from the context's language.
void FormatDecimalText(WCHAR* buffer, LONG scale, LONG value, int commaDecimal);
// Every '.' after the last '(' (or in the whole text when there is none) becomes ','.
void CommaDecimal(WCHAR* text);
