// Declarations the merge needs from work landing beside it; folded into their owners' headers
// when that work lands.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

void RunItemDefaultHandlers(BYTE* image, PrinterContext* context, int mode);
