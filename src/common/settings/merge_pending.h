// Declarations the merge needs from work landing beside it; folded into their owners' headers
// when that work lands.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

int CopyDevmodeToSize(const BYTE* source, BYTE* destination);
int UpgradePrivateDevmode(BYTE* devmode, PrinterContext* context);
int LoadLockedValues(PrinterContext* context);
void CleanTextSettings(PrinterContext* context);
void LoadUserCodeIfEnabled(PrinterContext* context);
void RunItemDefaultHandlers(BYTE* image, PrinterContext* context, int mode);
