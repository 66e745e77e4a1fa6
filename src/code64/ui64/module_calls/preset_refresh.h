// The once-per-printer refresh of the preset list: the marks it reads and leaves, and the
// refresh as a sheet's end runs it, which asks nothing. The refresh that may ask for the
// options first opens dialogs and is the preset page's (features/preset_first_use.h).
#pragma once
#include "winsub/types.h"

struct PrinterContext;

// The two marks of the printer's section of the per-user INI the refresh reads; both 0 without
// the INI.
struct PresetRefreshMarks {
  UINT packInstallDone;
  UINT presetRefresh;
};
PresetRefreshMarks ReadPresetRefreshMarks(PrinterContext* context);
// Printer data "PresetRefresh" = 1 (four bytes), then "PresetRefresh" = "1" in the printer's
// section of the per-user INI, so the refresh does not run again.
void MarkPresetsRefreshed(PrinterContext* context);
// The preset list rebuilt from the defaults and marked refreshed.
void RebuildPresetsAndMark(PrinterContext* context);
// At a sheet's end (the device commit among others): the list rebuilt and marked unless it was
// refreshed already. Always 1; the callers do not use the answer.
int RefreshPresetsAtSheetEnd(PrinterContext* context);
