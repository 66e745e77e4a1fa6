// Stub until the paper-size module: no control is a custom-size edit.
#include "modules/feature_modules.h"

int GetFreeSizeEditLimits(PrinterContext*, const ControlRecord*, LONG*, LONG*) { return 0; }
