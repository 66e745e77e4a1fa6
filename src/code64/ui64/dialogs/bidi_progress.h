// The progress window of an interactive device acquisition: the modeless status dialog with
// the acquisition message, shown over the sheet while the device is read.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// The status dialog with string 7001; its window, or null when it cannot be created.
HWND ShowBidiProgress(PrinterContext* context, HWND parent);
void CloseBidiProgress(HWND parent, HWND window);
// The forms the common acquisition calls through the library variant.
HWND ShowBidiProgressSlot(PrinterContext* context, HWND parent, DWORD messageId);
void CloseBidiProgressSlot(PrinterContext* context, HWND window);
