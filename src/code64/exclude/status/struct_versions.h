// The versions of the caller structures: for each item with more than one, the size and the
// lowest API level of each version, and the two comparisons the dispatcher makes between the
// version a caller asks for and the item's own.
#pragma once
#include "winsub/types.h"

struct StructVersionRow {
  DWORD size;
  int minLevel;
};

// The rows of an item, indexed by version (row 0 is {0, 0}), and their count including row
// 0; null and 0 for an item with one structure.
const StructVersionRow* FindStructVersionRows(DWORD id, int* count);

// The row a handler works with for a caller's version: a version above the item's newest
// takes the newest row. Version 0 takes row 1, so the size answered and the fields written
// agree (row 0 would answer size 0 while the version-1 fields are still filled). Null for an
// item with one structure.
const StructVersionRow* StructVersionRowFor(DWORD id, DWORD version);

// 1 when the row exists and the level reaches its minimum.
int IsStructVersionUsable(const StructVersionRow* row, int level);

// 2 when data is null; when the version in data is above the item's: 2 with mode 2, else 1;
// otherwise 0. The id is not used.
int CheckItemStructVersion(DWORD id, const BYTE* data, DWORD itemVersion, int mode);

// 0 when the requested version is 0 or the item's own, 1 when lower, 2 when higher.
int CompareItemStructVersion(DWORD id, DWORD itemVersion, DWORD requestedVersion);
