// The static texts that show a formatted value (kinds 1, 4, 5, 6, 44, 45, 46, 64, 65, 83, 101,
// 102 and the picture buttons' refresh).
#pragma once
#include "kolt/page_records.h"
#include "winsub/user.h"

struct PrinterContext;

// Each visible value's string with a text, filled with the setting's current option code as
// its one integer, becomes the window text: the last such value's text stays. Nothing without
// an item or when the work buffer cannot be had.
INT_PTR RefreshFormattedText(PrinterContext* context, const PageRecord* page, ControlRecord* control);
