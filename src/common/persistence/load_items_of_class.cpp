// Stub until the device settings store: no device item is read from printer data, so the
// settings stay as they are.
#include "persistence/device_store.h"

void LoadItemsOfClass(PrinterContext*, int) {}
