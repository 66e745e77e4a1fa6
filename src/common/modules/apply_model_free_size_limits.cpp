// Stub until the paper-size module: no model limit row matches, so the record keeps the static limits.
#include "modules/feature_modules.h"

int ApplyModelFreeSizeLimits(PrinterContext*) { return 0; }
