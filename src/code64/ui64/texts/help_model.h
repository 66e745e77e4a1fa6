// Which help the model ships: HTML Help (a compiled help file) or the older WinHelp file.
#pragma once
#include "winsub/types.h"

struct PrinterContext;

// 1 when the model's help is HTML Help, 0 for WinHelp and without a model record.
int IsHtmlHelpModel(PrinterContext* context);

// The driver's help file: the driver directory and printer data "HelpFileName"; without that
// value the UI resource DLL's path with its extension made "chm" (HTML Help) or "hlp". Built
// in the context's driver-directory buffer, which the next path call overwrites; null without
// a work area.
WCHAR* HelpFilePath(PrinterContext* context);
