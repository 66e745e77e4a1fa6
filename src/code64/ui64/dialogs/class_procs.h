// The class window procedures given back to a window's children, which two foreign
// applications subclass while they run: the sheet's pages and the file dialogs both need it.
#pragma once
#include "winsub/user.h"

struct PrinterContext;

// Gives the window's children their class window procedures back while a window of one of the
// two foreign classes that subclass everything exists.
void RestoreClassProcs(PrinterContext* context, HWND window);
