// What the settings-file feature module asks of settings files.
#pragma once
#include "winsub/types.h"

struct PrinterContext;

// 1 unless the printer's section of the settings file holds "Readonly" = 1.
int IsSettingsFileWritable(PrinterContext* context, const WCHAR* file);
