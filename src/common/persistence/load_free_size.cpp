// Stub until the per-user lists: nothing is read, the custom-size settings keep their values.
#include "persistence/device_store.h"

void LoadFreeSize(PrinterContext*, int) {}
