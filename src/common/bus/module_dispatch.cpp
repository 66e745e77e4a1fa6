// The dispatch of commands and events over a context's module instances, in table order.
#include "bus/module_bus.h"
#include "foundation/context_records.h"
#include "foundation/trace.h"

namespace {
constexpr WORD kLastBuiltFeature = 5;

// Null when the context, its work area or the instances are absent, so callers need only one test.
ModuleInstances* InstancesOf(PrinterContext* context) {
  return context && context->workArea ? static_cast<ModuleInstances*>(context->workArea->moduleInstances)
                                      : nullptr;
}
}  // namespace

// The 0 means "not handled" and lets the dispatch loops below go on to the next row.
int EmptyCommandHook(PrinterContext*, WORD, void*) { return 0; }
int EmptyControlHook(PrinterContext*, const PageRecord*, ControlRecord*, DWORD, uint64_t, uint64_t, void*) {
  return 0;
}
int EmptyEventHook(PrinterContext*, DWORD, void*, void*) { return 0; }

// The count is written even when there are no instances, as 0, so a caller's variable is never
// left unset.
FeatureModuleEntry* GetModuleInstanceRows(PrinterContext* context, int32_t* count) {
  ModuleInstances* instances = InstancesOf(context);
  if (count) *count = instances ? instances->count : 0;
  return instances ? instances->rows : nullptr;
}

void SendModuleCommand(PrinterContext* context, WORD command) {
  ModuleInstances* instances = InstancesOf(context);
  if (!instances || !instances->rows) return;
  for (int32_t i = 0; i < instances->count; ++i) {
    FeatureModuleEntry& row = instances->rows[i];
    // Each hook gets its own row's private data. The first non-zero answer ends the search, so row
    // order decides which module wins.
    if (row.commandHook && row.commandHook(context, command, row.privateData)) return;
  }
}

void BroadcastModuleEvent(PrinterContext* context, ModuleEvent event, void* params) {
  ModuleInstances* instances = InstancesOf(context);
  if (!instances || !instances->rows) return;
  KOLT_TRACE("modules", "event %u", static_cast<unsigned>(event));
  for (int32_t i = 0; i < instances->count; ++i) {
    FeatureModuleEntry& row = instances->rows[i];
    // A non-zero answer stops the event here too: if row 1 returns 1, row 2 and later rows never
    // see it.
    if (row.eventHook && row.eventHook(context, event, params, row.privateData)) return;
  }
}

// The id is unsigned, so the upper bound is enough: 5 gives 1, 6 gives 0.
int IsBuildFeatureOn(PrinterContext*, WORD featureId, int) { return featureId <= kLastBuiltFeature ? 1 : 0; }
