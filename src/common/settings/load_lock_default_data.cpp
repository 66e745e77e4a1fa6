// Stub until the locked values: "LockDefaultData" is not read, and the default image is left as it was (0).
#include "settings/locked_values.h"

int LoadLockDefaultData(HANDLE, PrinterContext*) { return 0; }
