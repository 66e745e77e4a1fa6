// The paper a fit output size stands for: the region decides Letter-based or A-series, the
// modules' size class small or large.
#include "modules/module_bus.h"
#include "settings/paper/output_paper.h"

namespace {
constexpr uint64_t kSmallSizeClass = 1;
enum : int { kLetter = 1, kTabloid = 3, kA3 = 8, kA4 = 9 };
}  // namespace

int GetRegionFitPaper(PrinterContext* context) {
  // The class starts small, so a size no module decides for is Letter or A4.
  RegionSizeClassEventParams params = {kSmallSizeClass};
  BroadcastModuleEvent(context, kModuleEventRegionSizeClass, &params);
  bool letterRegion = IsLetterRegion(context) != 0;
  if (params.sizeClass == kSmallSizeClass) return letterRegion ? kLetter : kA4;
  return letterRegion ? kTabloid : kA3;
}
