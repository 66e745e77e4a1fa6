// Stub until the paper-size module: no custom-size limit row matches and no slot is cached.
#include "modules/feature_modules.h"

int GetFreeSizeLimits(PrinterContext*, LONG, LONG, LONG* maximum, LONG* minimum, int) {
  if (maximum) *maximum = 0;
  if (minimum) *minimum = 0;
  return 0;
}

int ReadFreeSizeSlot(PrinterContext*, int, char*, LONG*, LONG*, LONG*, LONG*) { return 0; }
