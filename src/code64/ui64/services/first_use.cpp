#include "ui64/services/first_use.h"

void SyncServerIniData(PrinterContext*, const PRINTER_INFO_2W*, const DRIVER_INFO_3W*) {
  // Stub until S7-3: no server relay.
}

int FetchServerDevmode(PrinterContext*, BYTE*, int* serverKind) {
  // Stub until S7-3: no server relays a DEVMODE.
  if (serverKind) *serverKind = 0;
  return 0;
}
