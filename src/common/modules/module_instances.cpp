// The feature-module table and each context's instances of it. Rows 1 to 4, 6, 8 and 9 of
// the common table have their hooks; rows 0, 5 and 7 (presets, printer options, settings
// summary) have empty hooks.
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "modules/module_table.h"
#include "persistence/lists/user_lists.h"

// Copies the feature-module table into a context's work area and frees that copy again. The table
// is the deliverable's own or else the common one, and needs kFeatureModuleCount rows either way,
// since the copy loop reads that many. Create and destroy calls must pair up: creating overwrites
// the old pointers without freeing them.
const FeatureModuleEntry* GetFeatureModules(int32_t* count) {
  if (count) *count = kFeatureModuleCount;
  const FeatureModuleEntry* own = GetLibraryVariant()->featureModules;
  return own ? own : kCommonFeatureModules;
}

void CreateModuleInstances(PrinterContext* context) {
  if (!context || !context->workArea) return;
  ContextWorkArea* area = context->workArea;
  area->chapterEntries = nullptr;
  area->contextStateFlags = 0;
  PresetSnapshot(context, nullptr, kPresetSnapshotForget);
  area->moduleInstances = nullptr;
  auto* instances = static_cast<ModuleInstances*>(AllocMem(sizeof(ModuleInstances)));
  if (!instances) return;
  // Attached before the rows are allocated, so that DestroyModuleInstances can still find the
  // block when a later step returns early.
  area->moduleInstances = instances;
  int32_t count = 0;
  const FeatureModuleEntry* table = GetFeatureModules(&count);
  if (!table || count <= 0) return;
  auto* rows =
      static_cast<FeatureModuleEntry*>(AllocMem(static_cast<DWORD>(count) * sizeof(FeatureModuleEntry)));
  if (!rows) return;
  for (int32_t i = 0; i < count; ++i) {
    rows[i] = table[i];
    // The pointer goes into the copy, so contexts do not share private data; in the common table
    // only the chapter row, with its 8 bytes, gets any.
    if (rows[i].privateSize > 0) rows[i].privateData = AllocMem(static_cast<DWORD>(rows[i].privateSize));
  }
  instances->rows = rows;
  instances->count = count;
  BroadcastModuleEvent(context, kModuleEventInstancesCreated, nullptr);
}

void DestroyModuleInstances(PrinterContext* context) {
  if (!context || !context->workArea) return;
  ContextWorkArea* area = context->workArea;
  FreeMem(area->chapterEntries);
  area->chapterEntries = nullptr;
  PresetSnapshot(context, nullptr, kPresetSnapshotFree);
  auto* instances = static_cast<ModuleInstances*>(area->moduleInstances);
  if (!instances) return;
  // Hooks may still use their private data during this event, so it has to precede the frees.
  BroadcastModuleEvent(context, kModuleEventInstancesDestroyed, nullptr);
  for (int32_t i = 0; instances->rows && i < instances->count; ++i) FreeMem(instances->rows[i].privateData);
  FreeMem(instances->rows);
  FreeMem(instances);
  area->moduleInstances = nullptr;
}
