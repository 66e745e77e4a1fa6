#include "status/pre_set_checks.h"

#include "bus/module_bus.h"
#include "drv/api_frame.h"
#include "kolt/koltdrv.h"
#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "settings/rules/rule_eval.h"
#include "settings/values/offered_settings.h"
#include "status/status_dispatch.h"
#include "status/status_support.h"
#include "tables/setting_ids.h"
#include "winsub/unaligned.h"

namespace {

enum class Check { kOnSheet, kTerminalServices, kQualityMacro, kLevel15 };

struct PreSetCheckRow {
  DWORD first;
  DWORD last;
  Check check;
};

// In the order the checks are made; an item in several rows meets them in that order.
// clang-format off
const PreSetCheckRow PreSetChecks[] = {
    {5, 5, Check::kOnSheet}, {35, 35, Check::kOnSheet}, {39, 39, Check::kOnSheet},
    {42, 43, Check::kOnSheet}, {46, 46, Check::kOnSheet}, {48, 48, Check::kOnSheet},
    {51, 51, Check::kOnSheet}, {79, 81, Check::kOnSheet},
    {29, 33, Check::kTerminalServices}, {76, 78, Check::kTerminalServices},
    {34, 35, Check::kQualityMacro}, {38, 43, Check::kQualityMacro}, {46, 46, Check::kQualityMacro},
    {49, 49, Check::kQualityMacro}, {257, 257, Check::kQualityMacro}, {265, 269, Check::kQualityMacro},
    {70, 71, Check::kLevel15},
};
// clang-format on

int RunCheck(PrinterContext* context, const StatusItem* row, Check check) {
  switch (check) {
    case Check::kOnSheet:
      return isSettingOnSheet(context, static_cast<WORD>(row->mainSetting)) ? 0 : KOLTDRV_ERROR_UNSUPPORTED;
    case Check::kTerminalServices:
      return isUnderTerminalServices(context) ? KOLTDRV_ERROR_TERMINAL_SERVICES : 0;
    case Check::kQualityMacro:
      return IsCapabilityAvailable(context, kCapability_UserMacro) && !isApiQualityMacro(context)
                 ? KOLTDRV_ERROR_MACRO_STATE
                 : 0;
    case Check::kLevel15:
      return currentApiLevel() < 15 ? KOLTDRV_ERROR_UNSUPPORTED : 0;
  }
  return 0;
}

// An item stands for its main setting, or, without one, for the settings it reports: one the
// printer's model offers none of is not set, as its controls are not shown on a sheet.
bool IsItemOffered(PrinterContext* context, const StatusItem* row) {
  if (row->mainSetting) return IsSettingOffered(context, static_cast<WORD>(row->mainSetting)) != FALSE;
  for (WORD setting : row->associated) {
    if (!setting) break;
    if (IsSettingOffered(context, setting)) return true;
  }
  return row->associated[0] == 0;
}

bool Disabled(const DescItem* node, PrinterContext* context) {
  return IsOptionDisabled(node, 0, context) > 0;
}
bool Hidden(const DescItem* node, PrinterContext* context) { return IsOptionHidden(node, 0, context) > 0; }

// The main setting's locks stop the set, except where an item may still be set while its
// function is hidden or while an administrator holds it.
int LockCheck(PrinterContext* context, const StatusItem* row, const BYTE* data) {
  if (!row->mainSetting) return 0;
  const DescItem* node = FindSettingNode(static_cast<WORD>(row->mainSetting), context);
  if (!node) return 0;
  bool disabled = Disabled(node, context);
  bool hidden = Hidden(node, context);
  if (!disabled && !hidden) return 0;
  DWORD id = row->id;
  if (id == 19 && hidden && !disabled && winsub::LoadU32(data + 28) != 0) {
    const DescItem* sort = FindSettingNode(kSetting_rdmSortType, context);
    if (!sort || (!Disabled(sort, context) && !Hidden(sort, context))) return 0;
  }
  if (id == 28 && hidden && !disabled) return 0;
  if (id >= 265 && id <= 269) return 0;
  bool locksOn = IsBuildFeatureOn(context, kBuildFeatureLocks, 0) != 0;
  if (id == 15 && locksOn && IsDuplexLocked(context)) return 0;
  if (id == 14 && locksOn && IsNupKindLocked(context)) return 0;
  return KOLTDRV_ERROR_NOT_SETTABLE;
}

}  // namespace

int PreSetCheck(PrinterContext* context, const StatusItem* row, const BYTE* data) {
  if (!IsItemOffered(context, row)) return KOLTDRV_ERROR_UNSUPPORTED;
  for (const PreSetCheckRow& check : PreSetChecks) {
    if (row->id < check.first || row->id > check.last) continue;
    if (int code = RunCheck(context, row, check.check)) return code;
  }
  return LockCheck(context, row, data);
}
