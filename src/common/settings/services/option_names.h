// The name of a setting's option as every list of the system shows it: the sheets' summaries
// and the settings API's name lists read it from here, so they cannot name an option apart.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Loads into buffer (capacity characters, emptied first) the option text of a setting whose
// codes are its stored values, else the code's own string, through the display strings; a
// display string the resources lack gives way to the option's own string. With decorate set,
// the string is decorated as LoadResourceString decorates it. Empty when no string is found.
void LoadOptionName(PrinterContext* context, UINT settingId, UINT optionCode, WCHAR* buffer, int capacity,
                    int decorate);
