// The feature-module table: ten rows, each a private-data size and three hooks, copied into
// every context (the module instances) and dispatched in table order. A hook answers 0 when
// a command or event is not its own; a non-zero answer ends the dispatch.
#pragma once
#include <cstddef>

#include "kolt/page_records.h"
#include "modules/feature_modules.h"
#include "winsub/windows.h"

struct PrinterContext;

using ModuleCommandHook = int (*)(PrinterContext* context, WORD command, void* privateData);
using ModuleControlHook = int (*)(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                                  DWORD message, uint64_t wParam, uint64_t lParam, void* privateData);
using ModuleEventHook = int (*)(PrinterContext* context, DWORD event, void* params, void* privateData);

struct FeatureModuleEntry {
  int64_t privateSize;
  void* privateData;  // null in the static table; a zero-filled block in a context's copy
  ModuleCommandHook commandHook;
  ModuleControlHook controlHook;
  ModuleEventHook eventHook;
};
static_assert(sizeof(FeatureModuleEntry) == 40);
static_assert(offsetof(FeatureModuleEntry, commandHook) == 16 &&
              offsetof(FeatureModuleEntry, eventHook) == 32);

// A context's module instances: its own copy of the rows.
struct ModuleInstances {
  FeatureModuleEntry* rows;
  int32_t count;
};

inline constexpr int kFeatureModuleCount = 10;

// The static table; count := 10.
const FeatureModuleEntry* GetFeatureModules(int32_t* count);
// The context's instance rows (count written), or null when it has none.
FeatureModuleEntry* GetModuleInstanceRows(PrinterContext* context, int32_t* count);

int EmptyCommandHook(PrinterContext* context, WORD command, void* privateData);
int EmptyControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                     uint64_t wParam, uint64_t lParam, void* privateData);
int EmptyEventHook(PrinterContext* context, DWORD event, void* params, void* privateData);

// Row 1 (stamps): command 327 saves the current stamp items as the stamp rdmWmID names.
int StampModuleCommand(PrinterContext* context, WORD command, void* privateData);
