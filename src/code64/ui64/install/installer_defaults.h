// The installer INI's defaults and the optional copy of the device items into the
// deployment's settings file.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Applies the defaults of the installer INI's section (language, paper, unit, user code).
void ApplyInstallerDefaults(const WCHAR* section, PrinterContext* context);
// 1 when the device items are also copied into the deployment's settings file.
int IsSaveDeviceSetupEnabled(PrinterContext* context);
void WriteDeviceItemsToDefaultRst(PrinterContext* context);
