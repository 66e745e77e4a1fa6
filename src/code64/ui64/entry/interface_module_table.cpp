/*
 * Builds the interface's table of feature modules by taking rows of the common table and putting
 * the interface's own hooks into them. Each row starts as a copy, so hooks that are not replaced
 * keep their common values and the common table itself is unchanged. The overloads differ in how
 * many hooks they replace: control alone, control and event, or command, control and event. The
 * table is built at compile time, so it can be used before any dynamic initialisation has run.
 */
#include "ui64/entry/interface_module_table.h"

#include "modules/module_table.h"
#include "ui64/features/chapter_page.h"
#include "ui64/features/free_size_page.h"
#include "ui64/features/limitation_hooks.h"
#include "ui64/features/option_page.h"
#include "ui64/features/preset_maintenance.h"
#include "ui64/features/preset_page.h"
#include "ui64/features/print_type_page.h"
#include "ui64/features/quality_page.h"
#include "ui64/features/settings_summary.h"
#include "ui64/features/stamp_page.h"
#include "ui64/features/truetype_page.h"
#include "ui64/pictures/stamp_event_hook.h"

namespace {
// A common row with the interface's control hook, and its event hook where given.
constexpr FeatureModuleEntry WithHooks(FeatureModuleEntry row, ModuleControlHook controlHook) {
  // The row was passed by value, so this changes the copy and not the common table. Its command
  // and event hooks stay as they were.
  row.controlHook = controlHook;
  return row;
}
constexpr FeatureModuleEntry WithHooks(FeatureModuleEntry row, ModuleControlHook controlHook,
                                       ModuleEventHook eventHook) {
  // The command hook keeps its common value in this form; a row that needs its own has to use the
  // overload with three hooks.
  row.controlHook = controlHook;
  row.eventHook = eventHook;
  return row;
}
// A row whose command, control and event hooks are all the interface's.
constexpr FeatureModuleEntry WithHooks(FeatureModuleEntry row, ModuleCommandHook commandHook,
                                       ModuleControlHook controlHook, ModuleEventHook eventHook) {
  // The command hook comes first in this overload, so adding one to a row means inserting it
  // before the control hook, not appending it.
  row.commandHook = commandHook;
  row.controlHook = controlHook;
  row.eventHook = eventHook;
  return row;
}
}  // namespace

// Rows whose interface half is not built yet keep the common hooks and a control hook that
// answers nothing.
constinit const FeatureModuleEntry kInterfaceFeatureModules[kFeatureModuleCount] = {
    WithHooks(kCommonFeatureModules[kModuleRowPresets], PresetControlHook, PresetEventHook),
    WithHooks(kCommonFeatureModules[kModuleRowStamps], StampControlHook, StampEventHook),
    WithHooks(kCommonFeatureModules[kModuleRowColourProfiles], QualityCommandHook, QualityControlHook,
              QualityEventHook),
    WithHooks(kCommonFeatureModules[kModuleRowPaperSizes], FreeSizeCommandHook, FreeSizeControlHook,
              PaperSizeModuleEvent),
    WithHooks(kCommonFeatureModules[kModuleRowChapters], ChapterCommandHook, ChapterControlHook,
              ChapterEventHook),
    WithHooks(kCommonFeatureModules[kModuleRowPrinterOptions], OptionPageControlHook, OptionPageEventHook),
    WithHooks(kCommonFeatureModules[kModuleRowFontSubstitution], TrueTypeControlHook),
    WithHooks(kCommonFeatureModules[kModuleRowSettingsSummary], SummaryControlHook),
    WithHooks(kCommonFeatureModules[kModuleRowSettingLocks], LimitationCommandHook, LimitationControlHook,
              LimitationEventHook),
    WithHooks(kCommonFeatureModules[kModuleRowPrintType], PrintTypeCommandHook, PrintTypeControlHook,
              PrintTypeEventHook),
};
