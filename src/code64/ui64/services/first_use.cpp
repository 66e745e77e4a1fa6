#include "ui64/services/first_use.h"

void SyncServerIniData(PrinterContext*, const PRINTER_INFO_2W*, const DRIVER_INFO_3W*) {
  // Stub until S7-3: no server relay.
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

int FetchServerDevmode(PrinterContext*, BYTE*, int* serverKind) {
  // Stub until S7-3: no server relays a DEVMODE.
  if (serverKind) *serverKind = 0;
  return 0;
}
