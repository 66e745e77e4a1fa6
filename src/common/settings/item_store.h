// The option-item store: typed reads and writes of a context's settings by setting id. The
// layers below the settings core (paths, languages, resource strings, the description
// compiler) call it through this header.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// The raw value of a setting, and a write with change marking.
DWORD GetItemValue(PrinterContext* context, WORD settingId);
DWORD SetItemValue(PrinterContext* context, WORD settingId, DWORD value);
// Stores size bytes as the value of a text or binary setting; 0 when nothing was stored.
DWORD SetItemBytes(PrinterContext* context, WORD settingId, const void* bytes, DWORD size);
// The text of a text setting into buffer (capacity characters); null when there is none.
WCHAR* GetItemTextById(PrinterContext* context, WORD settingId, WCHAR* buffer, int capacity);
// 1 when lengths are shown in 0.1 mm (rdmDspUnit is 0).
int IsMetricDisplay(PrinterContext* context);
