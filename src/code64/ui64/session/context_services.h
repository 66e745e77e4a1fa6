// Context wrappers of the interface DLL's entry points, and the names and paths they take by
// printer handle.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

// A kind-0, variant-0 context of the mode through the context cache (the printer-information
// propagation passes interface mode and a printer name).
PrinterContext* AcquireContextForMode(HANDLE printer, HANDLE secondPrinter, const WCHAR* printerName,
                                      DWORD mode, const PRINTER_INFO_2W* printerInfo);
// Destroys a context of the wrappers: reason kDestroyNowReason from the sheets and document
// properties, 1 from the installation worker and the printer events.
void DisposePrinterContext(PrinterContext* context, WORD reason);
// The reason of the installation worker and the printer events: the context goes at once.
constexpr WORD kDisposeAtOnce = 1;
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

// pDriverName of the printer (MAX_PATH characters); the model's fallback name when the
// printer has none. Answers the buffer.
WCHAR* DriverNameByHandle(HANDLE printer, WCHAR* buffer, DWORD ignored);
// The driver INI's path (MAX_PATH characters): the model's name as it is when it carries a
// drive, else in the printer's driver directory. Answers the buffer (empty on failure).
WCHAR* DriverIniPathByHandle(HANDLE printer, WCHAR* buffer, DWORD ignored);
// rdmNUPPOSTKind of a DEVMODE image; 0 for null.
BYTE GetDmNupPostKind(const BYTE* image);

// ---- Names and paths ------------------------------------------------------------------------
// Work-area buffers answered here are overwritten by the next call of the same operation.

// The printer's name with its server (of printerInfo, else the context's cached information),
// cached in the work area; it is also the INI section of per-printer entries.
WCHAR* CachePrinterName(PrinterContext* context, const PRINTER_INFO_2W* printerInfo);
WCHAR* CachedPrinterSection(const void* ignored, PrinterContext* context);
// "BatchInstallDone".
const WCHAR* BatchInstallSection();
// The Windows directory into buffer; always 1.
int GetWindowsDir(WCHAR* buffer, DWORD capacity);
// The per-user data folder, a backslash and name. The buffer is emptied when the folder is
// unknown or the path would not fit; null arguments or capacity 0 leave it untouched.
WCHAR* PathInUserDataDirByHandle(WCHAR* buffer, DWORD capacity, const WCHAR* name, HANDLE printer);
// The printer's pPrinterName (copied only when shorter than capacity), with a connection's
// name rebuilt. Null for a null buffer; unreadable information leaves the buffer as it was.
WCHAR* PrinterNameByHandle(HANDLE printer, WCHAR* buffer, DWORD capacity);
// The printer's name from its information (capacity characters); answers the buffer.
WCHAR* PrinterNameFromInfo(HANDLE printer, WCHAR* buffer, DWORD capacity, const PRINTER_INFO_2W* printerInfo);
// The two-letter code of the help file's language in the work area's language buffer:
// kind-1 contexts from the driver's help file name, all others from printer data
// "HelpFileName". Null without a work area.
WCHAR* CacheHelpLanguageCode(PrinterContext* context);
// The same code as the table's text, for the variant's help-language slot.
const char* HelpLanguageOfContext(PrinterContext* context);
// The settings INI's path (MAX_PATH characters): kind 1 in the per-user data folder, other
// kinds in the data folder (or the system directory). 0 when the folder is unavailable.
int ExcIniFilePathEx(WCHAR* buffer, DWORD ignored, int kind, HANDLE printer,
                     const PRINTER_INFO_2W* printerInfo);
// The directory of pDriverPath (given or queried) with its backslash; without one the
// system directory's "spool\drivers\w32x86\2\". In the work area's directory buffer.
WCHAR* DriverDirectoryEx(PrinterContext* context, const DRIVER_INFO_3W* driverInfo);
// The driver INI's name as it is when it carries a drive, else in DriverDirectoryEx.
WCHAR* DriverIniPathEx(PrinterContext* context, const DRIVER_INFO_3W* driverInfo);
// The driver directory and the install INI's name.
WCHAR* InstallIniPath(PrinterContext* context);
// The printer's driver directory and name into buffer (MAX_PATH characters).
WCHAR* DriverDirFileByHandle(HANDLE printer, WCHAR* buffer, const WCHAR* name);
