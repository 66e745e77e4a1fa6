// The feature-module table, the per-context instances and the dispatch of commands and
// events. Rows 1 to 4, 6, 8 and 9 of the common table have their hooks; rows 0, 5 and 7
// (presets, printer options, settings summary) have empty hooks.
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "foundation/trace.h"
#include "modules/module_table.h"
#include "persistence/lists/user_lists.h"

namespace {
// Gives each context its own copy of the feature-module table and walks that copy for commands and
// events. CreateModuleInstances takes the table from GetFeatureModules and hangs the rows, with
// their private data, on the context's work area. SendModuleCommand and BroadcastModuleEvent then
// call the rows' hooks in table order until one returns nonzero. Once DestroyModuleInstances has
// run, both do nothing.
constexpr WORD kLastBuiltFeature = 5;

ModuleInstances* InstancesOf(PrinterContext* context) {
  return context && context->workArea ? static_cast<ModuleInstances*>(context->workArea->moduleInstances)
                                      : nullptr;
}
}  // namespace

// Returns 0, meaning not handled, so the walk passes on to the next row.
int EmptyCommandHook(PrinterContext*, WORD, void*) { return 0; }
int EmptyControlHook(PrinterContext*, const PageRecord*, ControlRecord*, DWORD, uint64_t, uint64_t, void*) {
  return 0;
}
int EmptyEventHook(PrinterContext*, DWORD, void*, void*) { return 0; }

const FeatureModuleEntry* GetFeatureModules(int32_t* count) {
  // The same count goes out for a deliverable's own table, so that table needs kFeatureModuleCount
  // rows: the copy loop reads that many.
  if (count) *count = kFeatureModuleCount;
  const FeatureModuleEntry* own = GetLibraryVariant()->featureModules;
  return own ? own : kCommonFeatureModules;
}

FeatureModuleEntry* GetModuleInstanceRows(PrinterContext* context, int32_t* count) {
  ModuleInstances* instances = InstancesOf(context);
  if (count) *count = instances ? instances->count : 0;
  return instances ? instances->rows : nullptr;
}

void CreateModuleInstances(PrinterContext* context) {
  if (!context || !context->workArea) return;
  ContextWorkArea* area = context->workArea;
  // Old pointers are dropped here, not freed, so a second call needs DestroyModuleInstances before
  // it or the first instances leak.
  area->chapterEntries = nullptr;
  area->contextStateFlags = 0;
  PresetSnapshot(context, nullptr, kPresetSnapshotForget);
  area->moduleInstances = nullptr;
  auto* instances = static_cast<ModuleInstances*>(AllocMem(sizeof(ModuleInstances)));
  if (!instances) return;
  area->moduleInstances = instances;
  int32_t count = 0;
  const FeatureModuleEntry* table = GetFeatureModules(&count);
  if (!table || count <= 0) return;
  auto* rows =
      static_cast<FeatureModuleEntry*>(AllocMem(static_cast<DWORD>(count) * sizeof(FeatureModuleEntry)));
  if (!rows) return;
  for (int32_t i = 0; i < count; ++i) {
    rows[i] = table[i];
    if (rows[i].privateSize > 0) rows[i].privateData = AllocMem(static_cast<DWORD>(rows[i].privateSize));
  }
  instances->rows = rows;
  instances->count = count;
  // Comes last because the broadcast reaches the hooks through the rows and count set just above.
  BroadcastModuleEvent(context, kModuleEventInstancesCreated, nullptr);
}

void DestroyModuleInstances(PrinterContext* context) {
  if (!context || !context->workArea) return;
  ContextWorkArea* area = context->workArea;
  FreeMem(area->chapterEntries);
  area->chapterEntries = nullptr;
  PresetSnapshot(context, nullptr, kPresetSnapshotFree);
  ModuleInstances* instances = InstancesOf(context);
  if (!instances) return;
  // Raised before the frees so that the hooks still get their private data; the chapter entries
  // are already gone by now.
  BroadcastModuleEvent(context, kModuleEventInstancesDestroyed, nullptr);
  for (int32_t i = 0; instances->rows && i < instances->count; ++i) FreeMem(instances->rows[i].privateData);
  FreeMem(instances->rows);
  FreeMem(instances);
  area->moduleInstances = nullptr;
}

void SendModuleCommand(PrinterContext* context, WORD command) {
  ModuleInstances* instances = InstancesOf(context);
  if (!instances || !instances->rows) return;
  for (int32_t i = 0; i < instances->count; ++i) {
    FeatureModuleEntry& row = instances->rows[i];
    if (row.commandHook && row.commandHook(context, command, row.privateData)) return;
  }
}

void BroadcastModuleEvent(PrinterContext* context, ModuleEvent event, void* params) {
  ModuleInstances* instances = InstancesOf(context);
  if (!instances || !instances->rows) return;
  KOLT_TRACE("modules", "event %u", static_cast<unsigned>(event));
  for (int32_t i = 0; i < instances->count; ++i) {
    FeatureModuleEntry& row = instances->rows[i];
    // The first nonzero answer ends the walk. PaperSizeModuleEvent answers 1 to an edit event even
    // outside inch mode, so rows 4 to 9 of the common table do not see it.
    if (row.eventHook && row.eventHook(context, event, params, row.privateData)) return;
  }
}

// kBuildFeatureLocks (2) gives 1 and 6 gives 0; the context is not read.
int IsBuildFeatureOn(PrinterContext*, WORD featureId, int) { return featureId <= kLastBuiltFeature ? 1 : 0; }
