// Stub until the settings files: nothing is written (answer 0).
#include "persistence/device_store.h"

int SaveSettingsFile(HANDLE, const WCHAR*, DWORD, PrinterContext*) { return 0; }
