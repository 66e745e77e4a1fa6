// The installer INI's defaults and the device items of the driver directory's default
// settings file.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Applies the defaults of the installer INI's section (language, paper, unit, user code).
void ApplyInstallerDefaults(const WCHAR* section, PrinterContext* context);
// 1 when the device items are also copied into the deployment's settings file.
int IsSaveDeviceSetupEnabled(PrinterContext* context);
// The device items (without the log-code items) into the driver directory's default settings
// file after a device commit; nothing without one. 1 (0 when memory runs out).
int WriteDeviceItemsToDefaultRst(PrinterContext* context);
// Flags of ReadDeviceItemsFromFile: kItemRangeSkipLogCode (8) reads the context's language
// section without the log-code items, else "KOLTPrnSection".
// The device items of the file into the context; WriteDeviceItemSections' result.
int ReadDeviceItemsFromFile(const WCHAR* file, DWORD flags, PrinterContext* context);
