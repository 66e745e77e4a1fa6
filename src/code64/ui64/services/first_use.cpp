#include "ui64/services/first_use.h"

int EnsurePrinterInitialized(HANDLE, int, const PRINTER_INFO_2W* printerInfo,
                             const DRIVER_INFO_3W* driverInfo) {
  // Stub until S7-3: a fresh local printer is ready once both information blocks exist.
  return printerInfo && driverInfo ? 1 : 0;
}

int IsPrinterRenamed(HANDLE, const PRINTER_INFO_2W*) {
  // Stub until S7-3: no queue is taken as renamed.
  return 0;
}

int HandlePrinterRename(PrinterContext*) {
  // Stub until S7-3: nothing to republish.
  return 0;
}

int WriteInstallStamps(HANDLE, const PRINTER_INFO_2W*, const DRIVER_INFO_3W*, int, int) {
  // Stub until S7-3: the stamps count as written; nothing is written.
  return 1;
}

int PrepareUserDataFolder(HANDLE, const PRINTER_INFO_2W*) {
  // Stub until S7-3: the folder counts as ready; nothing is made.
  return 1;
}

int UpgradeUserSettings(HANDLE, const PRINTER_INFO_2W*, int) {
  // Stub until S7-3: nothing to upgrade.
  return 1;
}

int CopyPresetListsToConnection(HANDLE, const PRINTER_INFO_2W*, const DRIVER_INFO_3W*) {
  // Stub until S7-3: nothing to copy (success).
  return 0;
}

int CleanupForPrinterEvent(HANDLE, const PRINTER_INFO_2W*, int, int) {
  // Stub until S7-3: nothing of client-side rendering to clean up.
  return 0;
}

int RunCsrCleanupLocked(HANDLE, const PRINTER_INFO_2W*) {
  // Stub until S7-3: nothing of client-side rendering to clean up.
  return 0;
}

int RunCsrQueueCleanup(HANDLE, const PRINTER_INFO_2W*) {
  // Stub until S7-3: nothing of client-side rendering to clean up.
  return 0;
}
