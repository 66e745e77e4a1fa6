// The public fields of an incoming DEVMODE merged into the context's current image by their
// dmFields: what each flag brings in, what wins, and in which order.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// destination is the context's current image; incoming a whole driver-sized DEVMODE (the
// merge's scratch copy). Nothing happens without either.
void MergePublicFields(BYTE* destination, const BYTE* incoming, PrinterContext* context);
// The print-quality step of the merge.
void MergePrintQuality(BYTE* destination, const BYTE* incoming, PrinterContext* context);
