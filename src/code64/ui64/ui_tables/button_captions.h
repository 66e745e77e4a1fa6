// The captions of owner-drawn buttons that show a resource string (or none) instead of "...".
#pragma once
#include "winsub/windows.h"

struct ButtonCaptionRow {
  WORD controlId;  // 0 ends the table
  WORD captionId;  // string id of the caption; kButtonCaptionNone shows only the face
};
static_assert(sizeof(ButtonCaptionRow) == 4);

constexpr WORD kButtonCaptionNone = 0xFFFF;

// ButtonCaptionTable: the rows in table order, ended by a row with control id 0.
const ButtonCaptionRow* GetButtonCaptionTable();
