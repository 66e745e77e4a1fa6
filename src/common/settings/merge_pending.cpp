// Stub until the default image's handlers land: they do nothing.
#include "settings/merge_pending.h"

void RunItemDefaultHandlers(BYTE*, PrinterContext*, int) {}
