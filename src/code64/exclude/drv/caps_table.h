// The capability table: one row per capability id, basic ids from 1, extended ids from 257,
// and the pseudo rows present at every level.
#pragma once
#include <cstdint>

#include "drv/caps_callbacks.h"
#include "winsub/types.h"

struct CapsRow {
  DWORD id;
  DWORD enabled;        // 0: the id is never in the map
  DWORD structVersion;  // 1 in every row
  WORD auxSetting;      // checked by the dispatcher before some callbacks; 0 none
  CapsCallback callback;
};

constexpr int kCapsBasicRows = 145;
constexpr int kCapsExtendedRows = 26;

extern const CapsRow (&kCapsBasicTable)[kCapsBasicRows];
extern const CapsRow (&kCapsExtendedTable)[kCapsExtendedRows];
extern const CapsRow (&kCapsPseudoTable)[3];
