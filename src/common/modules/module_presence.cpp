// Whether any module of a context can answer an event: the store's module-filtered passes
// move items only on a module's word.
#include "modules/module_table.h"

int HasModuleEventHooks(PrinterContext* context) {
  int32_t count = 0;
  FeatureModuleEntry* rows = GetModuleInstanceRows(context, &count);
  for (int32_t i = 0; rows && i < count; ++i)
    if (rows[i].eventHook && rows[i].eventHook != EmptyEventHook) return 1;
  return 0;
}
