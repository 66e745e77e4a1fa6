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

// Whether a name is only a generic word and a number ("Personality 3", "Pattern 2"): a slot the
// printer keeps for a choice the model never named, which no person can tell from its
// neighbours. A thing's own name before a number ("Tray 2", "Custom size 3") is a name.
bool IsNumberedStandIn(const WCHAR* name);
// Whether the option's name (as LoadOptionName gives it) is such a stand-in. The lists a person or
// an application reads (the sheets, the settings API, the help) leave the option out; a value
// already stored stays valid.
bool IsOptionNamedByNumberOnly(PrinterContext* context, UINT settingId, UINT optionCode);
