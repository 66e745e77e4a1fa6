// Stub until the colour-profile and print-type modules: every module condition item reads 0.
#include "modules/module_table.h"

int EvalModuleCondition(PrinterContext*, WORD) { return 0; }
