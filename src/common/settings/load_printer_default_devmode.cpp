// Stub until the DEVMODE versions: no printer default DEVMODE is ever taken.
#include "settings/devmode_versions.h"

int LoadPrinterDefaultDevmode(PrinterContext*) { return 0; }
