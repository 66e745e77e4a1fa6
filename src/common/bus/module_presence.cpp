// Whether a context has the module that filters items for the store's module-filtered
// passes: the chapter module (row 4) answers events 4 to 6, and an item moves to the per-user
// INI only on its word.
#include "bus/module_bus.h"

namespace {
constexpr int32_t kChapterModuleRow = 4;
}  // namespace

int HasItemFilterModule(PrinterContext* context) {
  int32_t count = 0;
  FeatureModuleEntry* rows = GetModuleInstanceRows(context, &count);
  if (!rows || count <= kChapterModuleRow) return 0;
  ModuleEventHook hook = rows[kChapterModuleRow].eventHook;
  return hook && hook != EmptyEventHook ? 1 : 0;
}
