#include "ui64/modules/free_sizes.h"

void StoreAllFreeSizes(PrinterContext*) {
  // Stub until S6-2: the custom sizes stay where the module keeps them; nothing is written.
}

void ResetFreeSizeCache(PrinterContext*) {}
