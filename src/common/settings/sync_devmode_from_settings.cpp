// Stub until the default settings image: the settings are left as they are and no public field
// is written.
#include "settings/devmode_defaults.h"

void SyncDevmodeFromSettings(BYTE*, PrinterContext*, int) {}
