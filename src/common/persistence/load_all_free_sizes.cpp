// Stub until the per-user lists: the cache keeps what it holds; no custom size is read from the per-user
// file.
#include "persistence/device_store.h"

void LoadAllFreeSizes(PrinterContext*) {}
