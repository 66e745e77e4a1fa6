// Texts of the caller's item structures. A structure comes from outside: a text is read within
// its field only, and a field without a terminator is the whole field, cut so that no lead
// byte of a double-byte pair is left without its trail byte. The other checks of caller texts
// are the foundation's (foundation/text_checks.h).
#pragma once
#include <cstddef>

#include "foundation/text_checks.h"
#include "winsub/types.h"

// Room for the widest field of a status item and its terminator.
constexpr size_t kItemTextRoom = 262;

// Copies the text of the field at data + at (width bytes) into out (kItemTextRoom), terminated;
// its length.
size_t ReadItemField(const BYTE* data, DWORD at, DWORD width, CHAR* out);
// 1 when the field's text would not come back as given: it ends in the lead byte of a
// double-byte character whose trail byte would be its terminator (or past the field), which a
// read drops, or it holds a control character, whose line break ends the INI line or job line
// that carries the text. A set refuses such a text (code 11) rather than store it cut.
int IsItemFieldUnfit(const BYTE* data, DWORD at, DWORD width);
// Writes text into the field, terminated within it; a text that does not fit is not written
// and the field is left zeroed.
void WriteItemField(BYTE* data, DWORD at, DWORD width, const CHAR* text, size_t length);

// 1 when every character is an ASCII digit (the empty text too).
int IsItemTextDigits(const CHAR* text);
