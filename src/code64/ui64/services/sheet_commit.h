// What a document-properties call or a sheet hands back to its caller when it finishes.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

// With DM_UPDATE or DM_COPY in mode: the context's DEVMODE into output (noUi: a call without a
// window) and the collate rule; else nothing. 1, or WriteCallerDevmode's 0 or -1.
int WriteDevmodeOut(PrinterContext* context, const DEVMODEW* input, DEVMODEW* output, DWORD mode, int noUi);
// The commit at Apply of either sheet: the public DEVMODE fields derived from the items, the
// settings written back in the caller's version, the changed stored items saved.
// Marks the sheet applied and reports the result to the sheet; 1.
int CommitSheet(PrinterContext* context);
// The document sheet's commit at OK: as CommitSheet, with the caller's output DEVMODE.
int CommitDocumentSheet(PrinterContext* context);
// The device sheet's commit at OK: the public fields derived, the device classes and font
// lists saved.
int CommitDeviceSheet(PrinterContext* context);
