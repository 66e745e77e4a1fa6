// The device settings store: stored settings in printer data and INI files, as context
// creation and destruction and the language lookups call it.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// The load of stored settings at context creation; 1.
int LoadPrinterSettings(PrinterContext* context);
// Frees the heap font lists of the current settings image (the counts are left); 1, also
// without a settings image.
int FreeFontTables(PrinterContext* context);
// Printer data "HelpFileName" into buffer; 0 for a null buffer, a zero size or a failed read.
int GetHelpFileName(WCHAR* buffer, DWORD bytes, PrinterContext* context);
// Fills the work area's custom-size cache from the per-user file once per context.
void LoadAllFreeSizes(PrinterContext* context);
// Loads custom-size slot n (0-9) of the per-user file into wdmFreeSizeName .. Orient and the
// slot's own settings.
void LoadFreeSize(PrinterContext* context, int slot);
// The user-code defaults of the installer INI, when their switch is on; 1.
int LoadUserCodeIfEnabled(PrinterContext* context);
