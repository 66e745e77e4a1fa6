/*
 * Derives two settings from others: the balance macro from the resolution and rdmOther from the
 * driver type. Each rule sits in a function that needs no context, and a second function applies
 * it through the item store.
 */
#include "settings/services/model_settings.h"

#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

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
  if (GetItemValue(context, kSetting_rdmLock000InfoBitResolution) == 1 ||
      GetItemValue(context, kSetting_rdmUseUserMacro) != 0)
    return;
  SetItemValue(context, kSetting_rdmBalanceMacro, BalanceMacroForResolution(resolution));
}

// At most 32 characters are copied, so the last of the 33 bytes stays zero as terminator. A driver
// type with a null code gives an all-zero field.
void FillDriverIdCode(DWORD driverType, char field[kDriverIdCodeBytes]) {
  for (DWORD i = 0; i < kDriverIdCodeBytes; ++i) field[i] = 0;
  const char* code = DriverIdCode(driverType);
  for (DWORD i = 0; code && code[i] && i < kDriverIdCodeBytes - 1; ++i) field[i] = code[i];
}

void StoreDriverIdCode(PrinterContext* context) {
  char field[kDriverIdCodeBytes];
  FillDriverIdCode(static_cast<DWORD>(GetItemValue(context, kSetting_rdmDriverType)), field);
  SetItemValue(context, kSetting_rdmOther, reinterpret_cast<INT_PTR>(field));
}
