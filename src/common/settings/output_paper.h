// The output paper in effect and the region fit that may replace it.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// 1 when a fit output size must be replaced by the region's paper, else 0.
int NeedsRegionPaperFit(PrinterContext* context);
// The output paper code in effect: rdmOutPaperSize, with the fit sizes 1024 to 1028 resolved.
WORD GetEffectiveOutputPaper(PrinterContext* context);
