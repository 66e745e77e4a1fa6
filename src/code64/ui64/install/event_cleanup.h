// The clean-ups printer events and entry points run, and the carrying of a batch
// installation's lists into the per-user settings INI.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

// 0 on success or with nothing to copy, 1 on failure.
int CopyPresetListsToConnection(HANDLE printer, const PRINTER_INFO_2W* printerInfo,
                                const DRIVER_INFO_3W* driverInfo);
// The clean-up of a printer event's type; 0 when it ran. The last two types are the end of an
// entry point whose DsSpooler name was missing, and the end of one on a client-side rendering
// queue.
enum : int {
  kCleanupAddConnection = 0,
  kCleanupInitialize = 1,
  kCleanupUpgrade = 2,
  kCleanupConvert = 3,
  kCleanupEntryEnd = 4,
  kCleanupCsrQueue = 5,
};
int CleanupForPrinterEvent(HANDLE printer, const PRINTER_INFO_2W* printerInfo, int mark, int eventType);
// The end-of-entry clean-ups: under the global mutex when the DsSpooler name was missing, and
// of a client-side rendering queue's values. 0 when they ran.
int RunCsrCleanupLocked(HANDLE printer, const PRINTER_INFO_2W* printerInfo);
int RunCsrQueueCleanup(HANDLE printer, const PRINTER_INFO_2W* printerInfo);
