// Stub until the user code from the installer INI: the user-code defaults switch is off in this build, so
// nothing is loaded; 1.
#include "persistence/device_store.h"

int LoadUserCodeIfEnabled(PrinterContext*) { return 1; }
