// Whether a value of a switched function survives the rules: tried on the DEVMODE with the
// function switched on, then the DEVMODE is put back whatever the answer.
#pragma once
#include "winsub/types.h"

struct PrinterContext;

// 1 at once when the switch setting is on; else 1 when, after switching it on with the value
// and running the switch's rules, the switch is still on and the value still passes its check.
// 0 otherwise, and 0 with code 100 when the DEVMODE cannot be copied.
int TrySwitchedValue(PrinterContext* context, DWORD id, WORD switchSetting, WORD setting, DWORD value);
