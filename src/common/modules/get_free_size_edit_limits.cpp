// The limits of a custom-size dialog's length or width edit or spin: the custom-size limits of
// the tray and orientation the current dialog edits.
#include "foundation/context_records.h"
#include "modules/feature_modules.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
// The custom-size list dialog's edits and spins (millimetre, inch and other units), then the
// input dialog's three edits and their spins.
constexpr WORD kLengthControls[] = {2220, 2221, 2392, 2393, 2400, 2401, 2682, 2683, 2684, 2685, 2686, 2687};
constexpr WORD kWidthControls[] = {2224, 2225, 2394, 2395, 2398, 2399, 2689, 2690, 2691, 2692, 2693, 2694};

template <size_t N>
bool Lists(const WORD (&ids)[N], WORD id) {
  for (WORD listed : ids)
    if (listed == id) return true;
  return false;
}

// The tray and orientation settings of the current page; 0 for a page without custom sizes.
bool TrayAndOrientation(PrinterContext* context, WORD* traySetting, WORD* orientSetting) {
  switch (context->currentPageId) {
    case kPage_RPD_IDD_DIALOG_FREESIZE:
      *traySetting = kSetting_wdmFreeSizeTray;
      *orientSetting = kSetting_wdmFreeSizeOrient;
      return true;
    case kPage_RPD_IDD_DIALOG_FREESIZE_INPUT: {
      bool paper = GetItemValue(context, kSetting_wdmInputFreeSizeType) == 1;
      *traySetting = paper ? kSetting_rdmPaperFreeSizeTray : kSetting_rdmPrintFreeSizeTray;
      *orientSetting = paper ? kSetting_rdmPaperFreeSizeOrient : kSetting_rdmPrintFreeSizeOrient;
      return true;
    }
    default:
      return false;
  }
}
}  // namespace

int GetFreeSizeEditLimits(PrinterContext* context, const ControlRecord* control, LONG* maximum,
                          LONG* minimum) {
  if (!context || !control) return 0;
  WORD traySetting = 0;
  WORD orientSetting = 0;
  if (!TrayAndOrientation(context, &traySetting, &orientSetting)) return 0;
  int lengthFlag;
  if (Lists(kLengthControls, control->controlId))
    lengthFlag = 1;
  else if (Lists(kWidthControls, control->controlId))
    lengthFlag = 0;
  else
    return 0;
  return GetFreeSizeLimits(context, static_cast<LONG>(GetItemValue(context, traySetting)),
                           static_cast<LONG>(GetItemValue(context, orientSetting)), maximum, minimum,
                           lengthFlag);
}
