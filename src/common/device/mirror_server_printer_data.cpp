// Stub until the device configuration: no server relay is read, so every mirrored read fails and writes
// nothing.
#include "device/bidi_state.h"

int MirrorServerPrinterData(HANDLE, const WCHAR*, DWORD*, BYTE*, DWORD, DWORD*, DWORD, RelayBlock*) {
  return 0;
}
