// winsub-internal: what the spooler's dialog calls share, the printer's configuration file and
// the common property sheet UI that runs its sheets.
#pragma once
#include <string>

#include "winsub/prsht.h"
#include "winsub/spooler.h"

namespace winsub::internal {
// The configuration file of the printer's driver as a Windows path; empty when unknown.
std::u16string PrinterConfigFile(HANDLE printer);
// The configuration file of the printer's driver, loaded; null (last error 127) when the
// printer has none or it cannot be loaded.
HMODULE LoadPrinterConfigFile(HANDLE printer);
// compstui's CommonPropertySheetUIW with the four arguments; ERR_CPSUI_GETLASTERROR when the
// library or its export is missing.
LONG RunCommonPropertySheetUi(HWND owner, PFNPROPSHEETUI ui, LPARAM lParam, DWORD* result);
// The printer's name as its handle reads it (level 2); empty when unknown.
std::u16string PrinterNameOfHandle(HANDLE printer);
}  // namespace winsub::internal
