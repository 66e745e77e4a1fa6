// Stub until the setting services: the region fit never applies (NeedsRegionPaperFit reads 0).
#include "settings/output_paper.h"

#include "modules/feature_modules.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

int NeedsRegionPaperFit(PrinterContext*) { return 0; }

WORD GetEffectiveOutputPaper(PrinterContext* context) {
  auto paper = static_cast<WORD>(GetItemValue(context, kSetting_rdmOutPaperSize));
  if (paper == 1024 && !NeedsRegionPaperFit(context))
    return static_cast<WORD>(GetItemValue(context, kSetting_dmPaperSize));
  if (paper >= 1024 && paper <= 1028) return static_cast<WORD>(GetRegionFitPaper(context));
  return paper;
}
