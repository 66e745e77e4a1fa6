// The module condition items as the rule evaluator reads them: the one question the settings
// core asks the feature modules directly, since a condition's value is the module's own
// reckoning and no module row carries it.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// The value of a module condition item (1302 to 1461).
int EvalModuleCondition(PrinterContext* context, WORD conditionId);
