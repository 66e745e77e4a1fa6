// Stub until the API's fixed tables land: no setting has per-object variants, so both remaps answer the
// setting itself.
#include "drv/api_support.h"

WORD remapAdjustValue(PrinterContext*, WORD settingId) { return settingId; }

WORD remapByAdjustObject(PrinterContext*, WORD settingId, int) { return settingId; }
