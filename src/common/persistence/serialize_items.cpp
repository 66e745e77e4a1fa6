// Stub until the settings files: no item is read or written; answers 0, as a walk that did not run.
#include "persistence/settings_file.h"

int SerializeItems(HANDLE, const WCHAR*, DWORD, PrinterContext*) { return 0; }
