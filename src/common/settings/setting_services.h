// Small answers about settings that other parts of the library ask for: which settings are
// trays (and so pass through the model's remap table), and the setting users of the
// environment services.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// 1 for the tray settings whose option codes pass through the model's remap table.
int IsRemappedItem(WORD settingId);
// Stores a tray value read from the device; the device code does not change what is stored.
DWORD StoreTrayValue(LONG deviceCode, WORD settingId, INT_PTR value, PrinterContext* context);
// The value of wdmCustomFunc0 to wdmCustomFunc31; 0 for any other id.
INT_PTR GetCustomFuncValue(PrinterContext* context, WORD settingId);
// Build feature bit 15 (off in this build): the remap rows of the custom-size limits.
int IsRemapFeatureOn();
