// The custom paper-size limits of a tray and orientation, from the model variant's table or
// the default one, rounded to what the display unit can show.
#include "foundation/os_env.h"
#include "modules/feature_modules.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "settings/locks/setting_locks.h"
#include "settings/services/setting_services.h"
#include "tables/paper_limit_tables.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {
// Build feature of the administrator's tray lock.
constexpr WORD kTrayLockBuildFeature = 2;

bool IsRemapEnd(const ValueRemapRow& row) {
  return row.listedCode == 0 && row.replacementCode == 0 && row.conditionSetting == 0;
}

const FreeSizeLimitRow* FindLimitRow(const FreeSizeLimitRow* row, LONG tray, LONG orientation,
                                     int16_t osKind) {
  for (; row->tray != 0; ++row)
    if (row->tray == tray && row->orientation == orientation &&
        (row->osKind == kFreeSizeOsBoth || row->osKind == osKind))
      return row;
  return nullptr;
}

// A remap row whose tray stands for T and whose condition is on hands the search on to the
// next row of T; without one there is no limit.
const FreeSizeLimitRow* ApplyRemapRows(PrinterContext* context, const FreeSizeLimitRow* found, LONG tray,
                                       LONG orientation, int16_t osKind) {
  OptionItem* trayItem = FindItemById(context, kSetting_dmDefaultSource);
  bool adminTrayLock = IsBuildFeatureOn(context, kTrayLockBuildFeature, 0) && IsTrayLocked(context);
  for (const ValueRemapRow* remap = GetValueRemapTable(); found && !IsRemapEnd(*remap); ++remap) {
    if (MapValueIn(context, trayItem, remap->listedCode) != tray) continue;
    WORD condition =
        adminTrayLock ? static_cast<WORD>(kSetting_rdmLockInfoLockSmallPaperTray) : remap->conditionSetting;
    if (GetItemValue(context, condition) == 0) continue;
    found = FindLimitRow(found + 1, tray, orientation, osKind);
  }
  return found;
}
}  // namespace

int GetFreeSizeLimits(PrinterContext* context, LONG tray, LONG orientation, LONG* maximum, LONG* minimum,
                      int lengthFlag) {
  LONG localMaximum = 0;
  LONG localMinimum = 0;
  if (!maximum) maximum = &localMaximum;
  if (!minimum) minimum = &localMinimum;
  *maximum = 0;
  *minimum = 0;
  const FreeSizeLimitRow* table = FindModelPaperLimitTable(context);
  if (!table) table = GetFreeSizeLimitTable();
  int16_t osKind = IsWin9x() ? kFreeSizeOsWin9x : kFreeSizeOsNt;
  const FreeSizeLimitRow* row = FindLimitRow(table, tray, orientation, osKind);
  if (row && IsRemapFeatureOn()) row = ApplyRemapRows(context, row, tray, orientation, osKind);
  if (!row) return 0;
  LONG high, low;
  if (IsMetricDisplay(context)) {
    high = lengthFlag ? row->metricLengthMax : row->metricWidthMax;
    low = lengthFlag ? row->metricLengthMin : row->metricWidthMin;
  } else {
    high = lengthFlag ? row->inchLengthMax : row->inchWidthMax;
    low = lengthFlag ? row->inchLengthMin : row->inchWidthMin;
  }
  // Whole display units only: a maximum the display would round up is lowered by one unit,
  // a minimum it would round down is raised by one.
  LONG display = GetItemInDisplayUnits(context, 0, high);
  if (high < SetItemFromDisplayUnits(context, 0, display))
    high = SetItemFromDisplayUnits(context, 0, display - 1);
  display = GetItemInDisplayUnits(context, 0, low);
  if (SetItemFromDisplayUnits(context, 0, display) < low)
    low = SetItemFromDisplayUnits(context, 0, display + 1);
  *maximum = high;
  *minimum = low;
  return 1;
}
