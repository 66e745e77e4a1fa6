// Stub until the per-user lists: the user paper size shown in inches, as they will answer it.
#include "persistence/user_lists.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
constexpr INT_PTR kUserPaperSize = 256;
}  // namespace

int IsCustomPaperInInches(PrinterContext* context) {
  return GetItemValue(context, kSetting_dmPaperSize) == kUserPaperSize && !IsMetricDisplay(context) ? 1 : 0;
}
