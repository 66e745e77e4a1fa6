// winsub-internal conversion between UTF-16 and the machine's active code page, for the
// ANSI forms of the registry calls. A stopgap until the code-page tables serve them.
#pragma once
#include <string>

namespace winsub::internal {
std::string WideToAnsi(const std::u16string& text);
std::u16string AnsiToWide(const std::string& text);
}  // namespace winsub::internal
