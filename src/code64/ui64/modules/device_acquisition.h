// Reading the device configuration through the print-type module at sheet start-up, and the
// flag that says its tray defaults have reached the document settings.
#pragma once
#include "winsub/user.h"

struct PrinterContext;

// Broadcasts the acquisition event; the print-type module runs the interactive acquisition.
void AcquireViaModules(PrinterContext* context, HWND parent);
// At document-sheet start, loads the stored device configuration or lets the print-type
// module acquire it.
void RefreshBidiStateUi(PrinterContext* context, HWND parent);
// Gives the tray settings the acquired values unless the BidiExFlag is set.
void ApplyAcquiredTrayDefaults(PrinterContext* context);
// The BidiExFlag of the printer: the acquired tray defaults have been committed once.
int IsBidiExFlagSet(PrinterContext* context);
void SetBidiExFlag(PrinterContext* context);
