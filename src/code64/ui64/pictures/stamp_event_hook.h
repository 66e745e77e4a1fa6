// The interface DLL's event hook of the stamp module's row: it lays the watermark and copy
// guard previews over a page picture (event 7).
#pragma once
#include "kolt/feature_modules.h"

struct PrinterContext;

// Event 7 (params: PageOverlayEventParams): both previews, then 1. Other events: 0.
int StampEventHook(PrinterContext* context, DWORD event, void* params, void* privateData);
