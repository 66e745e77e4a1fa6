// Stub until the DEVMODE merge: the loaded settings are taken as they stand (answer 1).
#include "persistence/settings_file_steps.h"

int MergeDevmode(PrinterContext*, const BYTE*, DWORD) { return 1; }
