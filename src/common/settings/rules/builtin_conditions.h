// The built-in condition items (setting ids 743 to 934): values computed when a rule reads
// them, from the current settings, the tray configuration and the finisher, roll and
// resolution tables.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// The condition's value (1 or 0); every id without a condition answers 0.
LONG EvalBuiltinCondition(PrinterContext* context, WORD settingId);
