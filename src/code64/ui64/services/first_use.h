// First use of a printer, renamed queues, the server relay and the clean-ups of client-side
// rendering at the end of an entry point or a printer event.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

// 1 when the printer is ready for work (flag 1 includes the client-connection checks).
int EnsurePrinterInitialized(HANDLE printer, int flag, const PRINTER_INFO_2W* printerInfo,
                             const DRIVER_INFO_3W* driverInfo);
// 1 when a local queue was renamed or copied since its first use.
int IsPrinterRenamed(HANDLE printer, const PRINTER_INFO_2W* printerInfo);
// 1 when the settings were carried over to the queue's new name.
int HandlePrinterRename(PrinterContext* context);
// The merge of a relayed connection's downloaded lists at the first sheet; 1 when merged and
// the queue's marker records it.
int SyncServerIniData(PrinterContext* context, const PRINTER_INFO_2W* printerInfo,
                      const DRIVER_INFO_3W* driverInfo);
// The install stamps of a first use (only under terminal services); 1 when written or not
// needed. iniKind: 0 the shared settings INI, 1 the per-user one, 2 the shared one with the
// first-install time.
int WriteInstallStamps(HANDLE printer, const PRINTER_INFO_2W* printerInfo, const DRIVER_INFO_3W* driverInfo,
                       int installType, int iniKind);
// 1 when the printer's per-user data folder is ready.
int PrepareUserDataFolder(HANDLE printer, const PRINTER_INFO_2W* printerInfo);
// 1 when the per-user settings were brought up to this driver's version; eventKind is the
// user's install kind (1 and 3 reinstall in full, others refresh by the lists' versions).
int UpgradeUserSettings(HANDLE printer, const PRINTER_INFO_2W* printerInfo, int eventKind);
// 0 on success or with nothing to copy, 1 on failure.
int CopyPresetListsToConnection(HANDLE printer, const PRINTER_INFO_2W* printerInfo,
                                const DRIVER_INFO_3W* driverInfo);
// The clean-up of a printer event's type; 0 when it ran.
enum : int {
  kCleanupAddConnection = 0,
  kCleanupInitialize = 1,
  kCleanupUpgrade = 2,
  kCleanupConvert = 3,
};
int CleanupForPrinterEvent(HANDLE printer, const PRINTER_INFO_2W* printerInfo, int mark, int eventType);
// The end-of-entry clean-ups: under the global mutex when the DsSpooler name was missing, and
// of a client-side rendering queue's values. 0 when they ran.
int RunCsrCleanupLocked(HANDLE printer, const PRINTER_INFO_2W* printerInfo);
int RunCsrQueueCleanup(HANDLE printer, const PRINTER_INFO_2W* printerInfo);
// The server's DEVMODE of a connection into block (1236 bytes); *serverKind its server kind.
// 1 when fetched.
int FetchServerDevmode(PrinterContext* context, BYTE* block, int* serverKind);
