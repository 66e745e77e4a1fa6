// Hooks that do nothing, for the hook slots of the public-field merge and of the
// installed-option mapping that this model leaves empty.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

void NoOpHook(DWORD value, PrinterContext* context);
void NoOpHook4(WORD settingId, DWORD deviceCode, DWORD state, PrinterContext* context);
