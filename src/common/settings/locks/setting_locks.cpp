#include "settings/locks/setting_locks.h"

#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
int LockBit(PrinterContext* context, WORD settingId) { return GetItemValue(context, settingId) != 0 ? 1 : 0; }
}  // namespace

int IsDefaultLocked(PrinterContext* context) { return LockBit(context, kSetting_rdmLock000InfoBitDefault); }
int IsTrayLocked(PrinterContext* context) { return LockBit(context, kSetting_rdmLock000InfoBitTray); }
int IsMediaLocked(PrinterContext* context) { return LockBit(context, kSetting_rdmLock000InfoBitMedia); }
int IsNupKindLocked(PrinterContext* context) { return LockBit(context, kSetting_rdmLock000InfoBitNupKind); }
int IsNupKindAllLocked(PrinterContext* context) {
  return LockBit(context, kSetting_rdmLock000InfoBitNupKindAll);
}
int IsDuplexLocked(PrinterContext* context) { return LockBit(context, kSetting_rdmLock000InfoBitDuplex); }
int IsPrintTypeLocked(PrinterContext* context) {
  return LockBit(context, kSetting_rdmLock000InfoBitPrintType);
}
int IsResolutionLocked(PrinterContext* context) {
  return LockBit(context, kSetting_rdmLock000InfoBitResolution);
}
int IsColorLocked(PrinterContext* context) { return LockBit(context, kSetting_rdmLock001InfoBitColor); }
int IsHeaderFooterLocked(PrinterContext* context) {
  return LockBit(context, kSetting_rdmLock001InfoBitHeaderFooter);
}

int IsAnySettingLocked(PrinterContext* context) {
  for (WORD i = 0; i < kLockBitCount; ++i)
    if (LockBit(context, static_cast<WORD>(kFirstLockBit + i))) return 1;
  return 0;
}
