/*
 * Answers which settings an administrator lock currently fixes. The lock bits are themselves
 * settings, read from the item store on each call, so a changed bit shows at once and nothing is
 * cached here. One query goes from a setting to its bits through a table, others test a single bit
 * or a whole run of bits, and the print method has a fallback for values that cannot be locked.
 */
#include "settings/locks/setting_locks.h"

#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
// Compares before narrowing, so a nonzero 64-bit value whose low half is 0 still counts as set.
int LockBit(PrinterContext* context, WORD settingId) { return GetItemValue(context, settingId) != 0 ? 1 : 0; }

// The settings each lock bit fixes. The print type lock fixes the print method the person
// chooses, the one a job is printed with.
struct LockedSetting {
  WORD lockBit;
  WORD settingId;
};
// One bit may own several rows. The default and N-up "all" bits have none, so IsSettingLocked does
// not report them.
const LockedSetting kLockedSettings[] = {
    {kSetting_rdmLock000InfoBitTray, kSetting_dmDefaultSource},
    {kSetting_rdmLock000InfoBitMedia, kSetting_rdmMediaType},
    {kSetting_rdmLock000InfoBitNupKind, kSetting_rdmFuncSelectNup},
    {kSetting_rdmLock000InfoBitNupKind, kSetting_rdmNUPPOSTKind},
    {kSetting_rdmLock000InfoBitNupKind, kSetting_rdmNUPType},
    {kSetting_rdmLock000InfoBitDuplex, kSetting_rdmFuncSelectDuplex},
    {kSetting_rdmLock000InfoBitDuplex, kSetting_rdmDuplexType},
    {kSetting_rdmLock000InfoBitPrintType, kSetting_rdmPrnMethod},
    {kSetting_rdmLock000InfoBitResolution, kSetting_rdmDstResolutionBoth},
    {kSetting_rdmLock000InfoBitResolution, kSetting_rdmDstResolutionW},
    {kSetting_rdmLock000InfoBitResolution, kSetting_rdmDstResolutionH},
    {kSetting_rdmLock001InfoBitColor, kSetting_dmColor},
    {kSetting_rdmLock001InfoBitHeaderFooter, kSetting_rdmFuncSelectMargin},
    {kSetting_rdmLock001InfoBitHeaderFooter, kSetting_rdmHFFuncSelectDate},
    {kSetting_rdmLock001InfoBitHeaderFooter, kSetting_rdmHFDatePosi},
    {kSetting_rdmLock001InfoBitHeaderFooter, kSetting_rdmHFDateForm},
    {kSetting_rdmLock001InfoBitHeaderFooter, kSetting_rdmHFFuncSelectPage},
    {kSetting_rdmLock001InfoBitHeaderFooter, kSetting_rdmHFPageForm},
    {kSetting_rdmLock001InfoBitHeaderFooter, kSetting_rdmHFFuncSelectString},
    {kSetting_rdmLock001InfoBitHeaderFooter, kSetting_rdmHFStrPosi},
    {kSetting_rdmLock001InfoBitHeaderFooter, kSetting_rdmHFStrForm},
    {kSetting_rdmLock001InfoBitHeaderFooter, kSetting_rdmHFString},
    {kSetting_rdmLock001InfoBitHeaderFooter, kSetting_wdmHFFont},
    {kSetting_rdmLock001InfoBitHeaderFooter, kSetting_rdmHFFontName},
    {kSetting_rdmLock001InfoBitHeaderFooter, kSetting_rdmHFFontPoint},
};
}  // namespace

int IsSettingLocked(PrinterContext* context, WORD settingId) {
  if (!context || !settingId) return 0;
  // A matching row whose bit is clear does not end the search, so a setting may be listed under
  // more than one bit.
  for (const LockedSetting& row : kLockedSettings)
    if (row.settingId == settingId && LockBit(context, row.lockBit)) return 1;
  return 0;
}

int IsDefaultLocked(PrinterContext* context) { return LockBit(context, kSetting_rdmLock000InfoBitDefault); }
// LoadLockedValues and StoreLockedValues call this through kLockGroups, as they do the other
// single-group tests, so the signature must stay the same.
int IsTrayLocked(PrinterContext* context) { return LockBit(context, kSetting_rdmLock000InfoBitTray); }
int IsMediaLocked(PrinterContext* context) { return LockBit(context, kSetting_rdmLock000InfoBitMedia); }
int IsNupKindLocked(PrinterContext* context) { return LockBit(context, kSetting_rdmLock000InfoBitNupKind); }
// Reads its own bit, independent of the one IsNupKindLocked reads.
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

// Only 2, 5 and 7 give 0; any other number, 0 included, gives 1.
int IsLockablePrintMethod(INT_PTR method) {
  static constexpr INT_PTR kOneDocumentMethods[] = {2, 5, 7};
  for (INT_PTR once : kOneDocumentMethods)
    if (method == once) return 0;
  return 1;
}

// With method 3 the answer is 3; with method 5 it is whatever rdmLockPrnMethod holds, returned
// without a second check. The print type lock bit is not consulted.
INT_PTR LockablePrintMethod(PrinterContext* context) {
  INT_PTR method = GetItemValue(context, kSetting_rdmPrnMethod);
  return IsLockablePrintMethod(method) ? method : GetItemValue(context, kSetting_rdmLockPrnMethod);
}

int IsAnySettingLocked(PrinterContext* context) {
  // Relies on the lock bits having consecutive setting ids from kFirstLockBit; kLockedSettings
  // plays no part.
  for (WORD i = 0; i < kLockBitCount; ++i)
    if (LockBit(context, static_cast<WORD>(kFirstLockBit + i))) return 1;
  return 0;
}
