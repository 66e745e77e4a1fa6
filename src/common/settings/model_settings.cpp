/*
 * Helpers over the item store for the paper fit, the balance macro and the driver id code: each
 * reads the settings it needs and passes them to a shared rule or table.
 */
#include "settings/model_settings.h"

#include "modules/feature_modules.h"
#include "settings/item_store.h"
#include "tables/shared_tables.h"

namespace {
enum : WORD {
  kSettingUseUserMacro = 176,
  kSettingBalanceMacro = 178,
  kSettingDriverType = 242,
  kSettingOther = 10274,
  kSettingResolutionLock = 10425,
};
}  // namespace

BOOL IsReducibleLargePaper(PrinterContext* context, int32_t paper) {
  return IsReducibleLargePaperForFit(GetRegionFitPaper(context), paper);
}

DWORD BalanceMacroForResolution(LONG resolution) {
  switch (resolution) {
    case 200:
    case 300:
    case 400:
    case 600:
      return 17;
    default:
      return 18;
  }
}

void SetBalanceMacroForResolution(LONG resolution, PrinterContext* context) {
  // The balance macro stays as stored when the resolution lock is exactly 1 or the user macro
  // setting is anything but 0.
  if (GetItemValue(context, kSettingResolutionLock) == 1 || GetItemValue(context, kSettingUseUserMacro) != 0)
    return;
  SetItemValue(context, kSettingBalanceMacro, BalanceMacroForResolution(resolution));
}

void FillDriverIdCode(DWORD driverType, char field[kDriverIdCodeBytes]) {
  for (DWORD i = 0; i < kDriverIdCodeBytes; ++i) field[i] = 0;
  const char* code = DriverIdCode(driverType);
  // Copying stops one byte short of the field, so the zero fill above leaves a terminator even
  // after a long code; a null code leaves the field empty.
  for (DWORD i = 0; code && code[i] && i < kDriverIdCodeBytes - 1; ++i) field[i] = code[i];
}

void StoreDriverIdCode(PrinterContext* context) {
  char field[kDriverIdCodeBytes];
  FillDriverIdCode(static_cast<DWORD>(GetItemValue(context, kSettingDriverType)), field);
  SetItemValue(context, kSettingOther, reinterpret_cast<INT_PTR>(field));
}
