// Stub until the default presets are merged here: no batch-install configuration is seen (0).
#include "device/device_mapping.h"

int HasBatchInstRst(PrinterContext*) { return 0; }
