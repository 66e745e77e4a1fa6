#include "settings/paper/output_paper.h"

#include "bus/module_bus.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {
// Print methods whose output paper is never fitted to the region.
constexpr INT_PTR kPrnMethodNoFitA = 5;
constexpr INT_PTR kPrnMethodNoFitB = 7;
// The scale type under which an active scale leaves the fit alone.
constexpr INT_PTR kScaleTypeKeepsFit = 2;
// The modules' size class of a fit output size (event 54) before any module raises it.
constexpr uint64_t kSmallSizeClass = 1;
enum : int { kLetter = 1, kTabloid = 3, kA3 = 8, kA4 = 9 };

INT_PTR Get(PrinterContext* context, WORD settingId) { return GetItemValue(context, settingId); }

bool IsFitOutputCode(WORD paper) {
  return paper >= kValue_rdmOutPaperSize_SameAsPaper && paper <= kOutputFitLast;
}
}  // namespace

int IsLetterRegion(PrinterContext* context) {
  int letter = Get(context, kSetting_rdmDriverType) != 0 && Get(context, kSetting_rdmLocaleID) != 0 ? 1 : 0;
  return Get(context, kSetting_rdmHiddenFunc16) == 1 ? 1 - letter : letter;
}

// The region decides Letter-based or A-series, the modules' size class small or large.
int GetRegionFitPaper(PrinterContext* context) {
  // The class starts small, so a size no module decides for is Letter or A4.
  RegionSizeClassEventParams params = {kSmallSizeClass};
  BroadcastModuleEvent(context, kModuleEventRegionSizeClass, &params);
  bool letterRegion = IsLetterRegion(context) != 0;
  if (params.sizeClass == kSmallSizeClass) return letterRegion ? kLetter : kA4;
  return letterRegion ? kTabloid : kA3;
}

BOOL IsReducibleLargePaper(PrinterContext* context, int32_t paper) {
  return IsReducibleLargePaperForFit(GetRegionFitPaper(context), paper);
}

int NeedsRegionPaperFit(PrinterContext* context) {
  if (!(Get(context, kSetting_rdmFrontFunc) & kFrontFuncRegionFit)) return 0;
  if (Get(context, kSetting_rdmExtOutput2A4Fit) == 0) return 0;
  if (!IsFitOutputCode(static_cast<WORD>(Get(context, kSetting_rdmOutPaperSize)))) return 0;
  INT_PTR method = Get(context, kSetting_rdmPrnMethod);
  if (method == kPrnMethodNoFitA || method == kPrnMethodNoFitB) return 0;
  if (Get(context, kSetting_rdmFuncSelectScale) != 0 &&
      Get(context, kSetting_rdmScaleType) != kScaleTypeKeepsFit)
    return 0;
  auto paper = static_cast<WORD>(Get(context, kSetting_dmPaperSize));
  if (static_cast<WORD>(GetRegionFitPaper(context)) == paper) return 0;
  return IsReducibleLargePaper(context, paper) ? 1 : 0;
}

WORD GetEffectiveOutputPaper(PrinterContext* context) {
  auto paper = static_cast<WORD>(Get(context, kSetting_rdmOutPaperSize));
  if (paper == kValue_rdmOutPaperSize_SameAsPaper && !NeedsRegionPaperFit(context))
    return static_cast<WORD>(Get(context, kSetting_dmPaperSize));
  if (IsFitOutputCode(paper)) return static_cast<WORD>(GetRegionFitPaper(context));
  return paper;
}
