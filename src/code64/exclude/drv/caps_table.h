// The capability table: one row per capability id, basic ids from 1, extended ids from 257,
// and the pseudo rows present at every level.
#pragma once
#include "winsub/types.h"

struct CapsRow {
  DWORD id;
  DWORD enabled;  // 0: the id is never in the map
};

constexpr int kCapsBasicRows = 145;
constexpr int kCapsExtendedRows = 26;

extern const CapsRow kCapsBasicTable[kCapsBasicRows];
extern const CapsRow kCapsExtendedTable[kCapsExtendedRows];
extern const CapsRow kCapsPseudoTable[3];
