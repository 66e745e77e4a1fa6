#include "ui64/install/install_data.h"

int RefreshModelDatabase(PrinterContext*) {
  // Stub until S7-2: nothing refreshed.
  return 1;
}

int RefreshUserLists(PrinterContext*, HANDLE) {
  // Stub until S7-2: nothing refreshed.
  return 1;
}
