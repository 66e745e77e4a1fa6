#include "settings/free_size_limits.h"

#include <cstring>

#include "bus/module_bus.h"
#include "foundation/context_records.h"
#include "foundation/model_record.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "settings/locks/setting_locks.h"
#include "settings/paper/free_size_cache.h"
#include "settings/services/setting_services.h"
#include "tables/paper_limit_tables.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

// Which model variant of the family a context serves, and the custom-size limit table that
// variant brings.
namespace {
// A u32 mask names positions 1 to 32.
constexpr int kLastMaskedPosition = 32;
}  // namespace

int FindModelPosition(PrinterContext* context) {
  if (!context || !context->modelRecord) return -1;
  const auto* list =
      static_cast<const TableVector<ModelEntry>*>(context->modelRecord[kModelSlotModelList].pointer);
  if (!list || !list->rows) return -1;
  const WCHAR* driver = DriverName(context);
  if (!driver || !driver[0]) return -1;
  for (int i = 0; i < static_cast<int16_t>(list->count); ++i)
    if (list->rows[i].name && WideEqual(list->rows[i].name, driver)) return i;
  return -1;
}

const FreeSizeLimitRow* FindModelPaperLimitTable(PrinterContext* context) {
  const ModelFreeSizeLimitTable* tables = GetModelFreeSizeLimitTables();
  if (!tables || !tables->table) return nullptr;
  int position = FindModelPosition(context);
  if (position < 1 || position > kLastMaskedPosition) return nullptr;
  for (; tables->table; ++tables)
    if (tables->modelMask & (uint32_t{1} << (position - 1))) return tables->table;
  return nullptr;
}

// The custom paper limits of the context's model variant into its model record copy, where
// the length conversions and capability ranges read them.
int ApplyModelFreeSizeLimits(PrinterContext* context) {
  // The static record is shared by every context: only a context's own copy takes the limits.
  if (!context || !context->modelRecord || context->modelRecord == GetModelRecord()) return 0;
  int position = FindModelPosition(context);
  if (position < 1) return 0;
  for (const ModelPaperLimitRow* row = GetModelPaperLimitTable(); row->limits; ++row) {
    if (row->modelPosition != position) continue;
    auto* record = const_cast<ModelSlot*>(context->modelRecord);
    for (int i = kPaperLimitWidthMin; i <= kPaperLimitLengthMax; ++i)
      record[kModelSlotFreeWidthMin + i].value = static_cast<uint64_t>(row->limits[i]);
    return 1;
  }
  return 0;
}

// The custom paper-size limits of a tray and orientation, from the model variant's table or
// the default one, rounded to what the display unit can show.
namespace {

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
  bool adminTrayLock = IsBuildFeatureOn(context, kBuildFeatureLocks, 0) && IsTrayLocked(context);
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

// The limits of a custom-size dialog's length or width edit or spin: the custom-size limits of
// the tray and orientation the current dialog edits.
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

int ReadFreeSizeSlot(PrinterContext* context, int slot, char* name64, LONG* width, LONG* length, LONG* tray,
                     LONG* orientation) {
  if (slot < 0 || slot > 9) return 0;
  const FreeSizeSlot* cached = GetFreeSizeCacheSlot(context, slot);
  if (!cached) return 0;
  if (name64) std::memcpy(name64, cached->name, kFreeSizeTextBytes);
  if (width) *width = cached->width;
  if (length) *length = cached->length;
  if (tray) *tray = cached->tray;
  if (orientation) *orientation = cached->orientation;
  return 1;
}
