// Support functions of the API shared by the frame, the capabilities and the status items.
#pragma once
#include "kolt/option_item.h"
#include "winsub/types.h"

struct PrinterContext;

// Binds the control of a setting to its constraint node.
void bindSettingControlNode(PrinterContext* context, WORD settingId);
// Marks the load-share choices the model offers.
void fillLoadShareChoices(PrinterContext* context);
// The numeric or bit value of item in a saved settings image; 0 without an address.
INT_PTR ReadSavedSettingValue(const OptionItem* item, const BYTE* savedImage);
