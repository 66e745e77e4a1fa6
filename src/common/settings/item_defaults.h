// Description defaults of the option items.
#pragma once
#include "kolt/option_item.h"
#include "winsub/windows.h"

struct PrinterContext;

// SetItemMappedValue with the item's description default.
DWORD ResetItemToDefault(PrinterContext* context, OptionItem* item);
// Every item of the current image, in table order, takes its description default, except the
// font list items and the items an administrator lock keeps.
void ApplyItemDescriptionDefaults(PrinterContext* context);
