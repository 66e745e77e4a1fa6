// Device capabilities: which index is answered from the model, from printer data or from a
// capability context merged with the caller's DEVMODE, and the answers computed here.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

// The count or value of the index (taken as 16 bits), or -1. A null output asks the count.
LONG DeviceCapabilitiesWorker(HANDLE printer, LPWSTR deviceName, WORD capability, void* output,
                              const DEVMODEW* devmode);
// The answer of a context index: the bracket, the first-use check, a capability context (the
// caller's DEVMODE merged unless the index is DC_TRUETYPE or DC_DATATYPE_PRODUCED), returned
// to the capability cache.
LONG ContextCapability(HANDLE printer, WORD capability, void* output, const DEVMODEW* devmode);
