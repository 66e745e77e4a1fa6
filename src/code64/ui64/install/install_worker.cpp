#include "ui64/install/install_worker.h"

int PropagatePrinterInformationEx(PrinterContext*, int, int) { return 1; }
