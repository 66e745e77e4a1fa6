// Stub until the illustration overlays: event 7 answers 1 with nothing laid over the picture.
#include "ui64/pictures/stamp_event_hook.h"

#include "modules/module_table.h"

namespace {
constexpr FeatureModuleEntry WithEventHook(FeatureModuleEntry row, ModuleEventHook hook) {
  row.eventHook = hook;
  return row;
}
}  // namespace

int StampEventHook(PrinterContext*, DWORD event, void* params, void*) {
  if (event != kModuleEventPictureLayer || !params) return 0;
  return 1;
}

constinit const FeatureModuleEntry kInterfaceFeatureModules[kFeatureModuleCount] = {
    kCommonFeatureModules[kModuleRowPresets],
    WithEventHook(kCommonFeatureModules[kModuleRowStamps], StampEventHook),
    kCommonFeatureModules[kModuleRowColourProfiles],
    kCommonFeatureModules[kModuleRowPaperSizes],
    kCommonFeatureModules[kModuleRowChapters],
    kCommonFeatureModules[kModuleRowPrinterOptions],
    kCommonFeatureModules[kModuleRowFontSubstitution],
    kCommonFeatureModules[kModuleRowSettingsSummary],
    kCommonFeatureModules[kModuleRowSettingLocks],
    kCommonFeatureModules[kModuleRowPrintType],
};
