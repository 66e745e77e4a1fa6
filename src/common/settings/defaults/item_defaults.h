// Description defaults of the option items.
#pragma once
#include "kolt/option_item.h"
#include "winsub/windows.h"

struct PrinterContext;

// SetItemMappedValue with the item's description default.
DWORD ResetItemToDefault(PrinterContext* context, OptionItem* item);
// True for one of the eight settings an administrator lock keeps, while its lock is set:
// defaults and resets leave such a setting as it is.
bool IsKeptByLock(PrinterContext* context, WORD settingId);
// Every item of the current image, in table order, takes its description default, except the
// font list items and the items an administrator lock keeps.
void ApplyItemDescriptionDefaults(PrinterContext* context);
