// Stub until the per-user lists: no stamp is read from the per-user file, so the stamp settings
// stay as they are.
#include "persistence/device_store.h"

void ReloadCurrentStamp(PrinterContext*) {}
