// What a document-properties call or a sheet hands back to its caller when it finishes.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

// With DM_UPDATE or DM_COPY in mode: the context's DEVMODE into output (noUi: a call without a
// window) and the collate rule; else nothing. 1, or WriteCallerDevmode's 0 or -1.
int WriteDevmodeOut(PrinterContext* context, const DEVMODEW* input, DEVMODEW* output, DWORD mode, int noUi);
