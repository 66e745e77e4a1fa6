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
// The form name follows the DEVMODE's paper, so that no form name of another paper is left
// behind: a standard paper code takes the name of its spooler form (form n is paper n) and keeps
// the form flag as it was; any other paper has no form name.
void NameFormOfPaper(BYTE* devmode, PrinterContext* context);
