#include "ui64/install/installer_defaults.h"

int IsSaveDeviceSetupEnabled(PrinterContext*) {
  // Stub until S7-2: the device items are never copied into a deployment settings file.
  return 0;
}

void WriteDeviceItemsToDefaultRst(PrinterContext*) {
  // Stub until S7-2: nothing is written.
}
