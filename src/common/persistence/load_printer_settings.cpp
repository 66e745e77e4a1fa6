// The load of stored settings at context creation. The device settings store does not
// exist yet: nothing is loaded and the context keeps its default image.
#include "foundation/pending.h"

int LoadPrinterSettings(PrinterContext*) { return 1; }
