// Wide text for the services' test messages and comparisons.
#pragma once
#include <string>

#include "winsub/types.h"

// ASCII view of a wide text for failure messages; "<null>" for null.
inline std::string Narrow(const WCHAR* text) {
  if (!text) return "<null>";
  std::string out;
  for (; *text; ++text) out += (*text < 0x80) ? static_cast<char>(*text) : '?';
  return out;
}

inline std::string Narrow(const char* text) { return text ? text : "<null>"; }

inline std::u16string Wide(const WCHAR* text) {
  return text ? std::u16string(text) : std::u16string(u"<null>");
}
