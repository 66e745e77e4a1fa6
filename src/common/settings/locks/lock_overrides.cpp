/*
 * Keeps one constant table that links a command setting to the lock bit and to the setting holding
 * its locked value, and hands it out as a pointer plus a row count.
 */
#include "settings/locks/lock_overrides.h"

#include "tables/setting_ids.h"

namespace {
// The casts are needed because braces refuse to narrow a WORD parameter to int16_t.
constexpr LockOverrideRow Row(WORD command, WORD lockBit, WORD lockedValue) {
  return LockOverrideRow{static_cast<int16_t>(command), static_cast<int16_t>(lockBit),
                         static_cast<int16_t>(lockedValue), 0};
}

// A ninth row would not compile, while a missing one would be zero-filled and still counted by
// GetLockOverrideCount.
static const LockOverrideRow kLockOverrides[kLockOverrideCount] = {
    Row(kSetting_dmDefaultSource, kSetting_rdmLock000InfoBitTray, kSetting_wdmLock001Info),
    Row(kSetting_rdmMediaType, kSetting_rdmLock000InfoBitMedia, kSetting_wdmLock002Info),
    Row(kSetting_rdmNUPPOSTKind, kSetting_rdmLock000InfoBitNupKind, kSetting_wdmLock003Info),
    Row(0, kSetting_rdmLock000InfoBitNupKindAll, kSetting_wdmLock004Info),
    Row(kSetting_rdmFuncSelectDuplex, kSetting_rdmLock000InfoBitDuplex, kSetting_wdmLock005Info),
    Row(kSetting_rdmLockPrnMethod, kSetting_rdmLock000InfoBitPrintType, kSetting_wdmLock006Info),
    Row(kSetting_rdmLockDstResolutionBoth, kSetting_rdmLock000InfoBitResolution, kSetting_wdmLock007Info),
    Row(kSetting_dmColor, kSetting_rdmLock001InfoBitColor, kSetting_wdmLock008Info),
};
}  // namespace

const LockOverrideRow* GetLockOverrideTable() { return kLockOverrides; }
DWORD GetLockOverrideCount() { return kLockOverrideCount; }
