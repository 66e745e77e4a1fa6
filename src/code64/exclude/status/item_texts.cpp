#include "status/item_texts.h"

#include <cstring>

#include "foundation/text_checks.h"

size_t ReadItemField(const BYTE* data, DWORD at, DWORD width, CHAR* out) {
  size_t limit = width < kItemTextRoom ? width : kItemTextRoom - 1;
  return CopyAnsiAtMost(out, reinterpret_cast<const CHAR*>(data + at), limit);
}

void WriteItemField(BYTE* data, DWORD at, DWORD width, const CHAR* text, size_t length) {
  std::memset(data + at, 0, width);
  if (text && length < width) std::memcpy(data + at, text, length);
}

int IsItemTextDigits(const CHAR* text) {
  for (; *text; ++text) {
    if (*text < '0' || *text > '9') return 0;
  }
  return 1;
}
