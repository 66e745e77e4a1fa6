// The built-in condition items: each keyworded id of the condition range computes its value
// from the current settings when a rule reads it; every other id answers 0.
#include "settings/item_store.h"
#include "settings/paper/output_paper.h"
#include "settings/paper/resolution.h"
#include "settings/rules/builtin_conditions.h"
#include "settings/rules/conditions.h"
#include "settings/store/item_cache.h"
#include "tables/setting_ids.h"

namespace {

// Compared with the tray setting's value cut to 16 bits; no other tray code selects the 2 m limit.
const WORD kTrayCodeManual = 4;
// About 3276 mm in 1/1200 inch: the longest side any custom size may have.
const DWORD kFreeSizeSideLimit = 154771;

// Answers 1 only above the limit: 154771 gives 0 and 154772 gives 1. The cast to unsigned makes a
// negative mapped value count as over the limit too.
int IsSideOverLimit(PrinterContext* context, WORD setting) {
  return static_cast<DWORD>(GetMappedValue(context, setting)) > kFreeSizeSideLimit ? 1 : 0;
}

// The length against the feeder of its tray setting (the manual feed takes less).
int IsLengthOverFeeder(PrinterContext* context, WORD lengthSetting, WORD traySetting) {
  int manual = static_cast<WORD>(GetItemValue(context, traySetting)) == kTrayCodeManual ? 1 : 0;
  return IsFreeSizeLengthOverLimit(context, lengthSetting, manual);
}

WORD ItemPaper(PrinterContext* context, WORD setting) {
  return static_cast<WORD>(GetItemValue(context, setting));
}

}  // namespace

// Lengths are in 1/1200 inch, with the limits rounded down: 2000 mm / 25.4 * 1200 is 94488.19, so
// 94488 still fits and 94489 does not. Only a manual value of exactly 1 picks the 2 m limit; any
// other value leaves the choice to the addressing type.
int IsFreeSizeLengthOverLimit(PrinterContext* context, WORD lengthSetting, int manual) {
  auto length = static_cast<DWORD>(GetMappedValue(context, lengthSetting));
  if (manual == 1) return length > 94488u ? 1 : 0;  // 2 m
  // Only the low byte of the setting decides. A type other than 0 or 1 has no length limit here
  // and answers 0.
  switch (static_cast<BYTE>(GetItemValue(context, kSetting_rdmAddressType))) {
    case 0:
      return length > 708661u ? 1 : 0;  // 15 m, list addressing
    case 1:
      return length > 1417322u ? 1 : 0;  // 30 m, direct addressing
    default:
      return 0;
  }
}

// The ids are the numbers that rule cells carry, so a case must keep its number even when its test
// changes. Nothing is stored between calls: an answer follows the settings as they stand at that
// moment.
LONG EvalBuiltinCondition(PrinterContext* context, WORD settingId) {
  switch (settingId) {
    case 750:
      return IsFinisherPortraitSet(context, kFinisherZambezi);
    case 751:
      return IsFinisherLandscapeSet(context, kFinisherZambezi);
    // 763 to 765 put one question to three papers: the effective output paper and the two paper
    // settings, whose values are cut to 16 bits.
    case 763:
      return IsRollSizeSupported(context, GetEffectiveOutputPaper(context));
    case 764:
      return IsRollSizeSupported(context, ItemPaper(context, kSetting_dmPaperSize));
    case 765:
      return IsRollSizeSupported(context, ItemPaper(context, kSetting_rdmOutPaperSize));
    case 779:
      return IsFinisherPortraitSet(context, kFinisherFin50);
    case 780:
      return IsFinisherLandscapeSet(context, kFinisherFin50);
    case 786:
      return IsFoldingFolderSizeSupported(context);
    case 787:
      return IsFoldingSizeSupported(context);
    case 788:
      return IsFoldingCornerSupported(context);
    case 789:
      return IsFoldingPunchSupported(context);
    case 790:
      return IsFoldingStampSupported(context);
    case 802:
      return IsTrayFoldingSupported(context, kTrayCodeRoll1);
    case 803:
      return IsTrayFoldingSupported(context, kTrayCodeRoll2);
    case 804:
      return IsTrayFoldingSupported(context, kTrayCodeCutTray1);
    case 805:
      return IsTrayFoldingSupported(context, kTrayCodeCutTray2);
    case 813:
      return IsTrayFoldingSupported(context, kTrayCodeRoll3);
    case 814:
      return IsTrayFoldingSupported(context, kTrayCodeRoll4);
    case 823:
      return IsFinisherPortraitSet(context, kFinisherFinMF);
    case 824:
      return IsFinisherLandscapeSet(context, kFinisherFinMF);
    case 839:
      return GetPrintPaperOrient(context);
    case 855:  // the resolution drop, re-derived on every read
      return EvalResolutionCondition(context, settingId);
    case 856:
      return IsCoverTraySamePaper(context);
    case 857:
      return IsMarkTraySamePaper(context);
    case 861:
      return NeedsRegionPaperFit(context);
    // The feeder test and the side test are independent. A length of 100000 from the manual tray
    // gives 1 for 871 (over 94488) but 0 for 873 (under 154771); a length of 200000 from another
    // tray with addressing type 0 gives 0 for 871 and 1 for 873.
    case 871:
      return IsLengthOverFeeder(context, kSetting_rdmPaperFreeSizeLength, kSetting_rdmPaperFreeSizeTray);
    case 872:
      return IsLengthOverFeeder(context, kSetting_rdmPrintFreeSizeLength, kSetting_rdmPrintFreeSizeTray);
    case 873:
      return IsSideOverLimit(context, kSetting_rdmPaperFreeSizeLength);
    case 874:
      return IsSideOverLimit(context, kSetting_rdmPrintFreeSizeLength);
    // Both ids share one test, so a change here alters the answer of both. The same goes for 876
    // with 878 and 881 with 882.
    case 875:
    case 877:
      return IsSideOverLimit(context, kSetting_rdmPaperFreeSizeWidth);
    case 876:
    case 878:
      return IsSideOverLimit(context, kSetting_rdmPrintFreeSizeWidth);
    case 879:
      return IsLengthOverFeeder(context, kSetting_wdmFreeSizeLength, kSetting_wdmFreeSizeTray);
    case 880:
      return IsSideOverLimit(context, kSetting_wdmFreeSizeLength);
    case 881:
    case 882:
      return IsSideOverLimit(context, kSetting_wdmFreeSizeWidth);
    case 883:  // 16-bit processing past the dot limit
    case 884:  // 32-bit processing within its limits
    case 885:
    case 886:
    case 887:  // the 1300, 2700 and 4100 dpi drops
      // The id goes along because one function answers all five resolution conditions and needs it
      // to tell them apart.
      return EvalResolutionCondition(context, settingId);
    default:
      return 0;
  }
}
