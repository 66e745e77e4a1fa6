// The interface side of the per-user custom paper sizes: the ten slots rewritten, their count,
// and the installed sizes of the driver-directory INI read. One slot's load and save is the
// common library's (persistence/lists).
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// The number of custom-size slots a list holds.
constexpr int kFreeSizeSlotCount = 10;

// Each slot loaded and saved again, the settings unchanged afterwards; 1 when the settings
// could be kept aside.
int ResaveFreeSizes(PrinterContext* context);
// "FreeSizeCount" of the language section of the driver-directory INI when it is 10, else 0.
int GetDriverIniFreeSizeCount(PrinterContext* context);
// "FreeSizeCount" of the per-user INI's language section; 1 when written.
int SetFreeSizeCount(PrinterContext* context, int count);
// wdmFreeSizeName, Width and Length emptied, then the custom-size items of slot index (or of a
// section) of the driver-directory INI loaded; the load's answer.
int LoadDriverIniFreeSize(PrinterContext* context, int index);
int LoadDriverIniFreeSizeSection(PrinterContext* context, const WCHAR* section);
