/*
 * Converts UTF-16 to ANSI bytes one unit at a time. ASCII is copied, a unit found in the special
 * table is written directly unless its byte is a lead byte, and the rest goes to the engine. The
 * lead-byte flags are computed at compile time and copied into the exported array.
 */
#include "text/encode_unicode_text.h"

#include <array>

#include "winsub/ddi.h"

const AnsiSpecial AnsiSpecialTable[32] = {
    {0x80, 0x0080}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8E, 0x008E}, {0x8F, 0x008F}, {0x90, 0x0090},
    {0x9D, 0x009D}, {0x9E, 0x009E}, {0x8C, 0x0152}, {0x9C, 0x0153}, {0x8A, 0x0160}, {0x9A, 0x0161},
    {0x9F, 0x0178}, {0x83, 0x0192}, {0x88, 0x02C6}, {0x98, 0x02DC}, {0x96, 0x2013}, {0x97, 0x2014},
    {0x91, 0x2018}, {0x92, 0x2019}, {0x82, 0x201A}, {0x93, 0x201C}, {0x94, 0x201D}, {0x84, 0x201E},
    {0x86, 0x2020}, {0x87, 0x2021}, {0x95, 0x2022}, {0x85, 0x2026}, {0x89, 0x2030}, {0x8B, 0x2039},
    {0x9B, 0x203A}, {0x99, 0x2122},
};

namespace {
constexpr std::array<uint8_t, 256> MakeLeadBytes() {
  std::array<uint8_t, 256> set{};
  for (int b = 0x81; b <= 0x9F; ++b) set[static_cast<size_t>(b)] = 1;
  for (int b = 0xE0; b <= 0xFC; ++b) set[static_cast<size_t>(b)] = 1;
  return set;
}
constexpr std::array<uint8_t, 256> kLeadBytes = MakeLeadBytes();

const AnsiSpecial* FindSpecial(uint16_t unicode) {
  // The binary search relies on the table staying sorted by unicode, and the upper bound of 31 on
  // its having 32 entries.
  int lo = 0, hi = 31;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (AnsiSpecialTable[mid].unicode == unicode) return &AnsiSpecialTable[mid];
    if (AnsiSpecialTable[mid].unicode < unicode)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return nullptr;
}
}  // namespace

const uint8_t LeadByteSet[256] = {
#define ROW(n) kLeadBytes[(n)], kLeadBytes[(n) + 1], kLeadBytes[(n) + 2], kLeadBytes[(n) + 3]
#define ROW16(n) ROW(n), ROW((n) + 4), ROW((n) + 8), ROW((n) + 12)
    ROW16(0),   ROW16(16),  ROW16(32),  ROW16(48),  ROW16(64),  ROW16(80),  ROW16(96),  ROW16(112),
    ROW16(128), ROW16(144), ROW16(160), ROW16(176), ROW16(192), ROW16(208), ROW16(224), ROW16(240),
#undef ROW16
#undef ROW
};

uint32_t EncodeUnicodeText(char* out, const WCHAR* text, uint32_t byteLength, uint32_t capacity) {
  if (!out || !text) return 0;
  uint32_t written = 0;
  // An odd last byte is ignored.
  for (uint32_t i = 0; i < byteLength / 2; ++i) {
    WCHAR c = text[i];
    if (c < 0x80) {
      if (written + 1 > capacity) break;
      out[written++] = static_cast<char>(c);
      continue;
    }
    // Units 0xA0 to 0xFF have no entry in the table and go straight to the engine.
    if (c >= 0x100 || c <= 0x9F) {
      const AnsiSpecial* special = FindSpecial(c);
      // U+2018 has the byte 0x91, a lead byte, so the engine converts it; U+0080 has 0x80, which
      // is not one, and is written here.
      if (special && !LeadByteSet[special->byte]) {
        if (written + 1 > capacity) break;
        out[written++] = static_cast<char>(special->byte);
        continue;
      }
    }
    char bytes[2];
    ULONG produced = 0;
    EngUnicodeToMultiByteN(bytes, sizeof bytes, &produced, &c, sizeof(WCHAR));
    // A two-byte character is written whole or not at all: with capacity 5 and 4 bytes written,
    // the text ends at 4.
    if (produced > sizeof bytes || written + produced > capacity) break;
    for (ULONG k = 0; k < produced; ++k) out[written++] = bytes[k];
  }
  return written;
}
