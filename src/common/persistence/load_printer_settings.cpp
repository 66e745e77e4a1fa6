// Stub until the device settings store: nothing is loaded and the context keeps its default image.
#include "persistence/device_store.h"

int LoadPrinterSettings(PrinterContext*) { return 1; }
