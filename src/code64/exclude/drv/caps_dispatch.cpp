// Stub until the capability queries land: every capability answers 0 (nothing offered).
#include "drv/caps_dispatch.h"

int32_t dispatchCapsCallback(DWORD, DWORD, void*) { return 0; }
