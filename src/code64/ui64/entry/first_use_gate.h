// The gate every entry point passes before it builds a printer context: a printer's first use,
// a connection's first installation and each user's own installation; and the first sheet's
// merge of a relayed connection's lists, which a new user reaches through the gate.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

// 1 when the printer is ready for work (flag 1 includes the client-connection checks).
int EnsurePrinterInitialized(HANDLE printer, int flag, const PRINTER_INFO_2W* printerInfo,
                             const DRIVER_INFO_3W* driverInfo);
// The merge of a relayed connection's downloaded lists at the first sheet: a user who has no
// installation yet passes the gate first, a user whose installation is being refreshed gets
// no merge. 1 when merged and the queue's marker records it.
int SyncServerIniData(PrinterContext* context, const PRINTER_INFO_2W* printerInfo,
                      const DRIVER_INFO_3W* driverInfo);
