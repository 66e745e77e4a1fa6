// Stub until the colour-profile and print-type modules: every module condition item reads 0.
#include "modules/feature_modules.h"

int EvalModuleCondition(PrinterContext*, WORD) { return 0; }
