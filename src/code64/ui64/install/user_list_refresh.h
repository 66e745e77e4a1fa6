// The user lists brought up to date after an installation or upgrade, and the combined list
// file of the default settings file split into each default preset and quality file.
// RefreshUserLists is declared in install_data.h.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// 1, or 0 when a buffer cannot be allocated.
int ImportDefaultListSections(PrinterContext* context);
