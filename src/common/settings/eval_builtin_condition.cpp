// Stub until the built-in conditions: every condition reads 0.
#include "settings/builtin_conditions.h"

LONG EvalBuiltinCondition(PrinterContext*, WORD) { return 0; }
