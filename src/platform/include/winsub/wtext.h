// UTF-16 text helpers over WCHAR (char16_t): the C library's wide functions are not used
// because wchar_t is 32 bits here.
#pragma once
#include <string>

#include "winsub/types.h"

namespace winsub {
// UTF-8 <-> UTF-16, for host paths and messages only (never the system's ANSI text).
WINSUB_API std::string Utf16ToUtf8(const std::u16string& text);
WINSUB_API std::u16string Utf8ToUtf16(const std::string& text);
}  // namespace winsub
