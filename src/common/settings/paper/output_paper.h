// The output paper in effect and the region fit that may replace it.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Output paper codes of rdmOutPaperSize from kValue_rdmOutPaperSize_SameAsPaper to this one
// stand for another paper.
constexpr WORD kOutputFitLast = 1028;
// rdmFrontFunc bit of the page-layout adjustment that fits the region's paper.
constexpr INT_PTR kFrontFuncRegionFit = 0x8;

// 1 in a Letter region: rdmDriverType and rdmLocaleID both non-zero, the answer inverted when
// rdmHiddenFunc16 is 1.
int IsLetterRegion(PrinterContext* context);
// The paper a fit output size stands for in the user's region: Letter (1) or Tabloid (3) in
// a Letter region, A4 (9) or A3 (8) elsewhere; small or large as the feature modules say.
int GetRegionFitPaper(PrinterContext* context);
// The large-paper rule with the fit paper of the context's region.
BOOL IsReducibleLargePaper(PrinterContext* context, int32_t paper);
// 1 when a fit output size must be replaced by the region's paper, else 0.
int NeedsRegionPaperFit(PrinterContext* context);
// The output paper code in effect: rdmOutPaperSize, with the fit sizes 1024 to 1028 resolved.
WORD GetEffectiveOutputPaper(PrinterContext* context);
