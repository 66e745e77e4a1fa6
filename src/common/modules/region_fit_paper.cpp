// Stub until the region rules of the paper geometry: the region comes from the locale defaults.
#include "foundation/context_records.h"
#include "modules/feature_modules.h"

// Without a module that answers, the size class stays at its starting value, the small size.
int GetRegionFitPaper(PrinterContext* context) {
  RegionSizeClassEventParams params = {1};
  BroadcastModuleEvent(context, kModuleEventRegionSizeClass, &params);
  bool letterRegion = context && context->workArea && context->workArea->defaultPaperSize == 1;
  if (params.sizeClass == 1) return letterRegion ? 1 : 9;
  return letterRegion ? 3 : 8;
}
