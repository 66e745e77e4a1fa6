// Stub until the paper-size module: no custom-size limit row matches.
#include "modules/feature_modules.h"

int GetFreeSizeLimits(PrinterContext*, LONG, LONG, LONG* maximum, LONG* minimum, int) {
  if (maximum) *maximum = 0;
  if (minimum) *minimum = 0;
  return 0;
}
