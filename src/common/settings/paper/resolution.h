// The resolution settings, their syncs, and the reduction to 600 dpi of a page too large in
// dots for the printer's raster processing (30708 dots on a side in the 16-bit processing
// modes, 32124 in the 32-bit modes).
#pragma once
#include "kolt/model_records.h"
#include "winsub/windows.h"

struct PrinterContext;

// ---- Resolution settings -------------------------------------------------------------------

INT_PTR GetPrintQualityValue(PrinterContext* context);
INT_PTR GetResolutionW(PrinterContext* context);
INT_PTR GetResolutionH(PrinterContext* context);
void SetPrintQualityValue(INT_PTR value, PrinterContext* context);
void SetYResolutionValue(INT_PTR value, PrinterContext* context);
void SetResolutionWValue(INT_PTR value, PrinterContext* context);
void SetResolutionHValue(INT_PTR value, PrinterContext* context);
// dmYResolution, rdmDstResolutionW and rdmDstResolutionH := dmPrintQuality, and the balance
// macro that follows it.
void SyncResolutionFromPrintQuality(DEVMODEW* devmode, PrinterContext* context);
// rdmDstResolutionH, dmPrintQuality and dmYResolution := rdmDstResolutionW.
void SyncResolutionFromWidth(DEVMODEW* devmode, PrinterContext* context);
// 0: no model of this build forces a resolution.
LONG GetModelForcedResolution(PrinterContext* context);
// The resolution table's row of an id; null for id 0 or an id without a row.
const ResolutionRow* FindResolutionRow(WORD resolutionId);

// ---- Reduction -----------------------------------------------------------------------------

// Re-derives the resolution and paper dot settings (under the resolution lock, from the
// locked resolution) and answers 600 when the page must be printed at 600 dpi, else 0.
// fromWidth: the resolution setting is rdmDstResolutionW, else dmPrintQuality.
WORD ComputeResolutionDown(PrinterContext* context, int fromWidth, int strict);
WORD GetResolutionDown(PrinterContext* context, int fromWidth);
WORD GetResolutionDownExact(PrinterContext* context, int fromWidth);

int IsOutputPaperWithinDotLimit(PrinterContext* context);
int IsOutputPaperWithin32BitLimit(PrinterContext* context);
int IsSourcePaperWithin32BitLimit(PrinterContext* context);
// The source paper in dots after scaling or poster enlargement within 30708 on both sides.
int IsScaledPaperWithinDotLimit(PrinterContext* context);

// The resolution conditions (855, 883 to 887); 0 for any other id. Reading 855 re-derives
// the resolution and paper settings like ComputeResolutionDown; a read of 855 made while
// another is re-deriving (a rule on the way names it) re-derives nothing and answers what 855
// was, without writes, when that other read started.
LONG EvalResolutionCondition(PrinterContext* context, WORD settingId);
