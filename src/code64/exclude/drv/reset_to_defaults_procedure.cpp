// Stub until the DEVMODE procedures land: the context's settings stay as its creation left them (1 when it
// has a settings image).
#include "drv/devmode_procedures.h"
#include "foundation/context_records.h"

int resetToDefaultsProcedure(PrinterContext* context) { return context && context->settingsImage ? 1 : 0; }
