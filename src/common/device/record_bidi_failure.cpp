// Stub until the bidirectional binding: a failed device call records no status.
#include "device/device_mapping.h"

void RecordBidiFailure(PrinterContext*) {}
