/*
 * Converts UTF-16 to UTF-8 for messages, joining surrogate pairs and escaping lone halves so that
 * no unit is lost.
 */
#include "wide_text.h"

#include <cstdio>

namespace {
// Picks the length by range: U+20AC falls in the third and becomes E2 82 AC. Narrow keeps
// surrogate halves away from here.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsLead(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsTrail(char16_t c) { return c >= 0xDC00 && c < 0xE000; }
}  // namespace

std::string Narrow(const WCHAR* text) {
  if (!text) return "<null>";
  std::string out;
  for (; *text; ++text) {
    char16_t c = *text;
    // Reading text[1] stays in bounds: at worst it is the terminating null, which is no trail.
    if (IsLead(c) && IsTrail(text[1])) {
      // D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600, all in hex.
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[1] - 0xDC00));
      ++text;
    } else if (IsLead(c) || IsTrail(c)) {
      // Holds the backslash, the u, four digits and the null, 7 characters in all.
      char escape[8];
      std::snprintf(escape, sizeof(escape), "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}
