// The feature-module table: ten rows, each a private-data size and three hooks, copied into
// every context (the module instances) and dispatched in table order. The row and its hooks
// are kolt/feature_modules.h; a deliverable may register its own table (LibraryVariant).
#pragma once
#include "kolt/feature_modules.h"
#include "modules/module_bus.h"
#include "winsub/windows.h"

struct PrinterContext;

// A context's module instances: its own copy of the rows.
struct ModuleInstances {
  FeatureModuleEntry* rows;
  int32_t count;
};

// The registered deliverable's table, else the common one; count := 10.
const FeatureModuleEntry* GetFeatureModules(int32_t* count);
// The context's instance rows (count written), or null when it has none.
FeatureModuleEntry* GetModuleInstanceRows(PrinterContext* context, int32_t* count);

int EmptyCommandHook(PrinterContext* context, WORD command, void* privateData);
int EmptyControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                     uint64_t wParam, uint64_t lParam, void* privateData);
int EmptyEventHook(PrinterContext* context, DWORD event, void* params, void* privateData);

// Row 6 (font substitution): event 3 for the device-font check box of the TrueType pages.
int TrueTypeModuleEvent(PrinterContext* context, DWORD event, void* params, void* privateData);
// Row 1 (stamps): command 327 saves the current stamp items as the stamp rdmWmID names.
int StampModuleCommand(PrinterContext* context, WORD command, void* privateData);
