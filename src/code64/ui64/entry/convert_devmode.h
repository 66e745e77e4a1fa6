// DEVMODE conversion for the spooler: the size checks and copies, the driver default, and the
// installation work a conversion of a printer's stored DEVMODE starts.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

// 1 converted or built, 0 failed (the last error is set only by the size checks), 2 when the
// mode is not one of conversion's. The export answers TRUE only for 1.
int ConvertDevModeWorker(LPWSTR printerName, const DEVMODEW* input, DEVMODEW* output, LONG* needed,
                         DWORD mode);
// 1 when the name opens for reading and its printer information carries a server name.
int IsRemotePrinter(LPWSTR printerName);
