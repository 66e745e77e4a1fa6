// Lengths between 1/1200 inch and the units the user sees.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// A length in 1/1200 inch (setting id 0) in display units, rounded up, sign kept.
LONG GetItemInDisplayUnits(PrinterContext* context, WORD settingId, LONG value);
