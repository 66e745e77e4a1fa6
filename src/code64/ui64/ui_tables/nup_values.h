// The N-up choices the capabilities report: each kind with its pages per sheet.
#pragma once
#include "winsub/windows.h"

struct NupValueRow {
  DWORD kind;
  DWORD pagesPerSheet;
};
// The rows, in table order, ended by a zero row; *count (may be null) gets their number.
const NupValueRow* GetNupValueTable(DWORD* count);
