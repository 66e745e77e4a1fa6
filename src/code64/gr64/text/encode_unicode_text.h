// The ANSI text encoder every name and path of the graphics DLL goes through: the Windows
// specials of 0x80 to 0x9F by table, everything else beyond ASCII by the engine's code page.
#pragma once
#include <cstdint>

#include "winsub/types.h"

// The Windows specials, sorted by their UTF-16 value.
struct AnsiSpecial {
  uint8_t byte;
  uint16_t unicode;
};
extern const AnsiSpecial AnsiSpecialTable[32];
// The Shift-JIS lead bytes 0x81 to 0x9F and 0xE0 to 0xFC, as flags.
extern const uint8_t LeadByteSet[256];

// Encodes byteLength bytes of UTF-16 text into out, which holds capacity bytes; a unit
// whose bytes would not fit ends the text. The output is not terminated; the answer is the
// number of bytes written.
uint32_t EncodeUnicodeText(char* out, const WCHAR* text, uint32_t byteLength, uint32_t capacity);
