/*
 * Reads, checks and writes ANSI texts in fixed-width fields of a raw byte structure, where the
 * width, not a terminator, bounds each access.
 */
#include "status/item_texts.h"

#include <cstring>

#include "foundation/text_checks.h"
#include "winsub/codepage.h"

size_t ReadItemField(const BYTE* data, DWORD at, DWORD width, CHAR* out) {
  size_t limit = width < kItemTextRoom ? width : kItemTextRoom - 1;
  return CopyAnsiAtMost(out, reinterpret_cast<const CHAR*>(data + at), limit);
}

int IsItemFieldUnfit(const BYTE* data, DWORD at, DWORD width) {
  const BYTE* text = data + at;
  for (DWORD i = 0; i < width && text[i];) {
    if (text[i] < 0x20 || text[i] == 0x7F) return 1;
    if (!IsDBCSLeadByte(text[i])) {
      ++i;
      continue;
    }
    if (i + 1 >= width || text[i + 1] == 0) return 1;
    i += 2;
  }
  return 0;
}

void WriteItemField(BYTE* data, DWORD at, DWORD width, const CHAR* text, size_t length) {
  std::memset(data + at, 0, width);
  // Strictly less than the width leaves a zero byte from the memset as terminator: width 9 takes
  // at most 8 bytes.
  if (text && length < width) std::memcpy(data + at, text, length);
}

int IsItemTextDigits(const CHAR* text) {
  for (; *text; ++text) {
    if (*text < '0' || *text > '9') return 0;
  }
  return 1;
}
