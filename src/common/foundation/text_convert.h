// Text converters between the system ANSI code page and UTF-16, used wherever ANSI text
// meets the system's wide text.
#pragma once
#include "winsub/types.h"

// Converts a terminated ANSI text with its terminator. A size below 1 means the source
// length + 1. The last character of the buffer is always 0, so a text that does not fit
// is cut at size - 1 characters.
WCHAR* AnsiToWide(WCHAR* destination, const CHAR* source, int size);
// Zero-fills size bytes, then converts the text with its terminator. A size of 0 or
// below means the source length + 1. A text that does not fit is cut at size bytes and
// then has no terminator; a double-byte pair is never split by the cut.
CHAR* WideToAnsi(CHAR* destination, const WCHAR* source, int size);
