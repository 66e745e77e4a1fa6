// The pictures and tips that some choice controls show for single option codes instead of the
// picture the code itself names.
#pragma once
#include "winsub/windows.h"

struct ValuePictureRow {
  WORD controlId;
  WORD optionCode;
  WORD pictureId;
  WORD disabledPictureId;  // shown while the control is disabled; 0 = the picture itself
  WORD tipTextId;          // 0 = the entry's own text
};
// The rows in table order, ended by a row whose option code is 0.
const ValuePictureRow* GetValuePictureTable();
