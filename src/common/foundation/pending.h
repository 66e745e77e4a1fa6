// Calls into parts of the common library that are not built yet. Each is given the least
// true behaviour, in pending_stubs.cpp or in a file named after the operation; the owner of
// the real operation removes its entry.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Option-item store: the raw value of a setting, and a write with change marking.
// Without a settings image there is no value to read and nothing to mark.
DWORD GetItemValue(PrinterContext* context, WORD settingId);
DWORD SetItemValue(PrinterContext* context, WORD settingId, DWORD value);
// Device settings store: printer data "HelpFileName" into buffer; 0 on failure.
int GetHelpFileName(WCHAR* buffer, DWORD bytes, PrinterContext* context);

// Settings image: a new default image for a context of the kind (owned by the caller), or
// null when it cannot be allocated.
BYTE* BuildDefaultDevmode(PrinterContext* context, WORD kind);
// Rule evaluator's stack: 0, or -1 when it cannot be allocated.
int AllocRuleStack(PrinterContext* context);
void FreeRuleStack(PrinterContext* context);
// Device settings store: the load at context creation (1), and freeing the current image's
// font lists (1, also without a settings image).
int LoadPrinterSettings(PrinterContext* context);
int FreeFontTables(PrinterContext* context);
// Feature modules: the per-context instances (event 1 once they exist, event 2 before they go).
void CreateModuleInstances(PrinterContext* context);
void DestroyModuleInstances(PrinterContext* context);
// Paper-size module: the custom-size limits of the model variant into the context's model
// record copy; 1 when a row matched.
int ApplyModelFreeSizeLimits(PrinterContext* context);
