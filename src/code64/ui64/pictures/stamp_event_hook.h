// The interface DLL's event hook of the stamp module's row: the enabling of the stamp buttons
// (event 3) and the watermark and copy guard previews over a page picture (event 7).
#pragma once
#include "kolt/feature_modules.h"

struct PrinterContext;

// Event 3 (params: ControlStateEventParams): the delete button is disabled while one of the
// five installed stamps (or none) is selected, the three new buttons while the list holds 32
// stamps; a disabled button gets its bits and the handled flag. 1 for these four buttons, 0
// for any other control. Event 7 (params: PageOverlayEventParams): both previews, then 1.
// Other events: 0.
int StampEventHook(PrinterContext* context, DWORD event, void* params, void* privateData);
