// The commands whose value an administrator lock fixes: per command setting, the lock bit and
// the setting that holds the locked value.
#pragma once
#include <cstdint>

#include "winsub/windows.h"

struct LockOverrideRow {
  int16_t commandSetting;  // 0: the lock fixes no command value
  int16_t lockBitSetting;
  int16_t lockedValueSetting;
  int16_t reserved;
};
static_assert(sizeof(LockOverrideRow) == 8);

inline constexpr DWORD kLockOverrideCount = 8;
const LockOverrideRow* GetLockOverrideTable();
DWORD GetLockOverrideCount();
