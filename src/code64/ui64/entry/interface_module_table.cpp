#include "ui64/entry/interface_module_table.h"

#include "modules/module_table.h"
#include "ui64/modules/option_page.h"
#include "ui64/modules/preset_maintenance.h"
#include "ui64/modules/preset_page.h"
#include "ui64/modules/settings_summary.h"
#include "ui64/pictures/stamp_event_hook.h"

namespace {
// A common row with the interface's control hook, and its event hook where given.
constexpr FeatureModuleEntry WithHooks(FeatureModuleEntry row, ModuleControlHook controlHook) {
  row.controlHook = controlHook;
  return row;
}
constexpr FeatureModuleEntry WithHooks(FeatureModuleEntry row, ModuleControlHook controlHook,
                                       ModuleEventHook eventHook) {
  row.controlHook = controlHook;
  row.eventHook = eventHook;
  return row;
}
}  // namespace

// Rows whose interface half is not built yet keep the common hooks and a control hook that
// answers nothing.
constinit const FeatureModuleEntry kInterfaceFeatureModules[kFeatureModuleCount] = {
    WithHooks(kCommonFeatureModules[kModuleRowPresets], PresetControlHook, PresetEventHook),
    WithHooks(kCommonFeatureModules[kModuleRowStamps], EmptyControlHook, StampEventHook),
    kCommonFeatureModules[kModuleRowColourProfiles],
    kCommonFeatureModules[kModuleRowPaperSizes],
    kCommonFeatureModules[kModuleRowChapters],
    WithHooks(kCommonFeatureModules[kModuleRowPrinterOptions], OptionPageControlHook),
    kCommonFeatureModules[kModuleRowFontSubstitution],
    WithHooks(kCommonFeatureModules[kModuleRowSettingsSummary], SummaryControlHook),
    kCommonFeatureModules[kModuleRowSettingLocks],
    kCommonFeatureModules[kModuleRowPrintType],
};
