// Stub until the settings files: no item is read or written; answers 0, as a range that was not done.
#include "persistence/settings_file.h"

int WriteItemRange(const WCHAR*, DWORD, PrinterContext*, const WCHAR*, WCHAR*, DWORD, DWORD) { return 0; }
