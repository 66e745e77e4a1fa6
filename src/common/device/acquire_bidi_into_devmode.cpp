// Stub until the device configuration: nothing is acquired and the answer is 0.
#include "device/bidi_state.h"

int AcquireBidiIntoDevmode(PrinterContext*, HWND) { return 0; }
