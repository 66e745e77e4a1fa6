// Texts of the caller's item structures. A structure comes from outside: a text is read within
// its field only, and a field without a terminator is the whole field, cut so that no lead
// byte of a double-byte pair is left without its trail byte. The checks here are this
// folder's own until the shared text checks of the foundation land.
#pragma once
#include <cstddef>

#include "winsub/types.h"

// Room for the widest field of a status item and its terminator.
constexpr size_t kItemTextRoom = 262;

// Copies the text of the field at data + at (width bytes) into out (kItemTextRoom), terminated;
// its length.
size_t ReadItemField(const BYTE* data, DWORD at, DWORD width, CHAR* out);
// Writes text into the field, terminated within it; a text that does not fit is not written
// and the field is left zeroed.
void WriteItemField(BYTE* data, DWORD at, DWORD width, const CHAR* text, size_t length);

// 1 when every character is an ASCII letter or digit (the empty text too).
int IsItemTextAlphanumeric(const CHAR* text);
// 1 when every character is an ASCII digit (the empty text too).
int IsItemTextDigits(const CHAR* text);
// 1 when the single-byte character occurs outside double-byte pairs.
int ItemTextHasChar(const CHAR* text, CHAR character);
