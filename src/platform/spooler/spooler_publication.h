// winsub-internal: SetPrinterW's directory-publication level, which the spooler accepts and
// notes without a directory to publish to.
#pragma once
#include <string>

#include "winsub/spooler.h"

namespace winsub::internal {
// Level 7 for the printer of that name through a handle with granted access.
BOOL SetPrinterPublication(const std::u16string& printerName, ACCESS_MASK granted, const BYTE* info);
}  // namespace winsub::internal
