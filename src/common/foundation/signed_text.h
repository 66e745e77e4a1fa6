// A signed number as decimal text, the form stored numbers take in INI files and images.
#pragma once
#include <cstdint>

#include "winsub/types.h"

// Room for the longest 64-bit number, its sign and the terminator.
inline constexpr int kSignedTextChars = 21;

// Writes value's digits, '-' first when negative, and a terminator into out, which has room
// for them (12 characters for any 32-bit value).
void FormatSigned(int64_t value, WCHAR* out);
