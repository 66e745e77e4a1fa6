// winsub-internal: what the spooler's dialog calls share, the printer's configuration file and
// the common property sheet UI that runs their sheets.
#pragma once
#include "winsub/prsht.h"

namespace winsub::internal {
// The configuration file of the printer's driver, loaded; null (last error 127) when the
// printer has none or it cannot be loaded.
HMODULE LoadPrinterConfigFile(HANDLE printer);
// compstui's CommonPropertySheetUIW with the four arguments; ERR_CPSUI_GETLASTERROR when the
// library or its export is missing.
LONG RunCommonPropertySheetUi(HWND owner, PFNPROPSHEETUI ui, LPARAM lParam, DWORD* result);
}  // namespace winsub::internal
