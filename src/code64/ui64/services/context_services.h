// Context wrappers of the interface DLL's entry points, and the names and paths they take by
// printer handle.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

// A kind-0 context of the mode (the sheets, the printable check and the upgrade: interface
// mode; the capabilities: capability mode). The printer is passed as both handles.
PrinterContext* CreateContextForMode(HANDLE printer, HANDLE secondPrinter, const WCHAR* printerName,
                                     DWORD mode, const PRINTER_INFO_2W* printerInfo,
                                     const DRIVER_INFO_3W* driverInfo);
// A context of the kind flags (the low byte the kind, the others creation flags).
PrinterContext* CreateContextForKind(HANDLE printer, HANDLE secondPrinter, const WCHAR* printerName,
                                     WORD kindFlags, DWORD mode, const PRINTER_INFO_2W* printerInfo,
                                     const DRIVER_INFO_3W* driverInfo);
// A kind-0 context whose variant is the caller's option (document properties without a
// window pass their fMode).
PrinterContext* CreateContextWithOption(HANDLE printer, HANDLE secondPrinter, const WCHAR* printerName,
                                        DWORD mode, int variant, const PRINTER_INFO_2W* printerInfo,
                                        const DRIVER_INFO_3W* driverInfo);

enum : DWORD { kPathChars = 260 };
// pDriverName of the printer (kPathChars characters); the model's fallback name when the
// printer has none. Answers the buffer.
WCHAR* DriverNameByHandle(HANDLE printer, WCHAR* buffer, DWORD ignored);
// The driver INI's path (kPathChars characters): the model's name as it is when it carries a
// drive, else in the printer's driver directory. Answers the buffer (empty on failure).
WCHAR* DriverIniPathByHandle(HANDLE printer, WCHAR* buffer, DWORD ignored);
// rdmNUPPOSTKind of a DEVMODE image; 0 for null.
BYTE GetDmNupPostKind(const BYTE* image);
