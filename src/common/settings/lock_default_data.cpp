// Stub until the locked values: "LockDefaultData" is never read (0, the default image stays) nor written (0).
#include "settings/locked_values.h"

int LoadLockDefaultData(HANDLE, PrinterContext*) { return 0; }
int SaveLockDefaultData(HANDLE, PrinterContext*) { return 0; }
