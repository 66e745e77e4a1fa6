// Stub until the device configuration: no per-user device results are kept, so none are loaded, carried over
// or cleared.
#include "device/bidi_state.h"

int IsUserBidiFlagSet(PrinterContext*) { return 0; }
int LoadUserBidiSettings(PrinterContext*) { return 0; }
int ClearUserBidiSettings(PrinterContext*) { return 1; }
