// Stub until the per-user lists: no user quality set is read, so the settings stay as they are.
#include "persistence/device_store.h"

void LoadQualityEntry(PrinterContext*, int) {}
