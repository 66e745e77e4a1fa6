// GDI foreground mixes as the printer's ROP3 codes.
#pragma once
#include <cstdint>

// Indexed by the R2 code 0 to 16. R2_BLACK gives 0xFF and R2_WHITE 0x00: the printer reads
// the codes that way round.
extern const uint8_t MixRopTable[17];

// MixRopTable[mix] for mix <= 16, else 0xCC (source copy).
uint8_t MixToRop3(uint8_t mix);
