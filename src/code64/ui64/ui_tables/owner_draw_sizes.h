// The item sizes of owner-drawn lists and combo boxes, measured by control id.
#pragma once
#include "winsub/windows.h"

struct OwnerDrawItemSize {
  WORD controlId;
  WORD width;
  WORD height;
};
// The rows in table order, ended by a row with control id 0. A control's first row decides;
// later rows with the same id are never reached.
const OwnerDrawItemSize* GetOwnerDrawItemSizes();
