#include "status/item_texts.h"

#include <cstring>

#include "winsub/codepage.h"

namespace {

bool IsLead(CHAR c) { return IsDBCSLeadByte(static_cast<BYTE>(c)) != 0; }

}  // namespace

size_t ReadItemField(const BYTE* data, DWORD at, DWORD width, CHAR* out) {
  const auto* field = reinterpret_cast<const CHAR*>(data + at);
  size_t limit = width < kItemTextRoom ? width : kItemTextRoom - 1;
  size_t length = strnlen(field, limit);
  // A lead byte whose trail byte lies beyond the text is cut with it.
  size_t kept = 0;
  while (kept < length) {
    size_t step = IsLead(field[kept]) ? 2 : 1;
    if (kept + step > length) break;
    kept += step;
  }
  std::memcpy(out, field, kept);
  out[kept] = '\0';
  return kept;
}

void WriteItemField(BYTE* data, DWORD at, DWORD width, const CHAR* text, size_t length) {
  std::memset(data + at, 0, width);
  if (text && length < width) std::memcpy(data + at, text, length);
}

int IsItemTextAlphanumeric(const CHAR* text) {
  for (; *text; ++text) {
    CHAR c = *text;
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return 0;
  }
  return 1;
}

int IsItemTextDigits(const CHAR* text) {
  for (; *text; ++text) {
    if (*text < '0' || *text > '9') return 0;
  }
  return 1;
}

int ItemTextHasChar(const CHAR* text, CHAR character) {
  while (*text) {
    if (IsLead(*text) && text[1]) {
      text += 2;
      continue;
    }
    if (*text == character) return 1;
    ++text;
  }
  return 0;
}
