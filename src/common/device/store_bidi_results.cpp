// Stub until the device data mapping: nothing is stored.
// Both passes answer 0, so an acquisition reports a failure rather than results it never mapped.
#include "device/device_mapping.h"

int StoreBidiResults(BidiApiTable*, HANDLE, HANDLE, PrinterContext*) { return 0; }
int QueryOnlyPass(BidiApiTable*, HANDLE, HANDLE, PrinterContext*) { return 0; }
