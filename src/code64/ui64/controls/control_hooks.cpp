#include "ui64/controls/control_hooks.h"

#include "foundation/context_records.h"
#include "modules/module_table.h"

INT_PTR RunControlHooks(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                        WPARAM wParam, LPARAM lParam) {
  INT_PTR answer = BuiltinControlHook(context, page, control, message, wParam, lParam);
  if (answer || !context) return answer;
  int32_t count = 0;
  FeatureModuleEntry* rows = GetModuleInstanceRows(context, &count);
  for (int32_t i = 0; rows && i < count; ++i) {
    if (!rows[i].controlHook) continue;
    answer = rows[i].controlHook(context, page, control, message, wParam, static_cast<uint64_t>(lParam),
                                 rows[i].privateData);
    if (answer) break;
  }
  return answer;
}

INT_PTR BuiltinControlHook(PrinterContext*, const PageRecord*, ControlRecord*, UINT, WPARAM, LPARAM) {
  return 0;
}

void SetUiAttributeFlags(PrinterContext*) {}
