// The mapping of what the bidirectional DLL answers into the context's device settings.
#pragma once
#include "kolt/bidi_api.h"
#include "winsub/windows.h"

struct PrinterContext;

// The normal pass: 1 when the full mapping succeeded; on failure settings block 2 is as it was.
int StoreBidiResults(BidiApiTable* table, HANDLE device, HANDLE query, PrinterContext* context);
// The query-only pass: 1 when the system version could be read.
int QueryOnlyPass(BidiApiTable* table, HANDLE device, HANDLE query, PrinterContext* context);
