// Which help the model ships: HTML Help (a compiled help file) or the older WinHelp file.
#pragma once

struct PrinterContext;

// 1 when the model's help is HTML Help, 0 for WinHelp and without a model record.
int IsHtmlHelpModel(PrinterContext* context);
