// The stored state of the device configuration as the device store reaches it: whether the
// printer's data may be written, the per-user device results kept when it may not, and the
// read of a server printer's data through the interface DLL's relay.
#pragma once
#include "kolt/relay_records.h"
#include "winsub/windows.h"

struct PrinterContext;

// Reads printer data "BidiFlag" (4 bytes) and writes the same value back; 1 only when both
// succeed.
int CanWritePrinterData(PrinterContext* context);

// 1 when the per-user device-result INI keeps results for the printer ("BidiFlag" not 0).
int IsUserBidiFlagSet(PrinterContext* context);
// Loads the per-user device results into the context's settings; 1 when they loaded.
int LoadUserBidiSettings(PrinterContext* context);
// Deletes the printer's section of the per-user device-result INI; 1.
int ClearUserBidiSettings(PrinterContext* context);

// A value of the server printer's data read through the relay block, stored locally with the
// given type and copied to destination when its size equals length; 1 when mirrored, else 0
// with nothing written.
int MirrorServerPrinterData(HANDLE printer, const WCHAR* valueName, DWORD* outType, BYTE* destination,
                            DWORD length, DWORD* outLength, DWORD valueType, RelayBlock* relayBlock);

// Acquires the device configuration now, with parent as the owner of any progress window, and
// maps it into the context's settings (module 9's answer to the interface's request); the
// acquisition's result.
int AcquireBidiIntoDevmode(PrinterContext* context, HWND parent);
