// The status-item table: one row per status id, basic ids from 1, extended ids from 257.
#pragma once
#include "winsub/types.h"

struct StatusItemRow {
  DWORD id;
  DWORD enabled;  // 0: the id is never in the map
};

constexpr int kStatusBasicRows = 81;
constexpr int kStatusExtendedRows = 13;

extern const StatusItemRow kStatusBasicTable[kStatusBasicRows];
extern const StatusItemRow kStatusExtendedTable[kStatusExtendedRows];
