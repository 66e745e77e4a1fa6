// Where the driver's files live (driver directory, data folder, per-user directory,
// system and Windows directories) and the names a printer is known by.
//
// Variants differ only in where the printer's facts come from: a context, a context plus
// a caller's block (Ex), a bare printer handle (ByHandle), or a handle plus a block
// (ByHandleEx). A null block means "ask the spooler". Every builder is bounded by its
// buffer: a result that does not fit gives an empty buffer and a failure.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Printer names.
void RebuildConnectionName(HANDLE printer, WCHAR* name, DWORD capacity);
WCHAR* PrinterNameWithServer(PrinterContext* context);
WCHAR* PrinterNameWithServerEx(PrinterContext* context, const PRINTER_INFO_2W* info);
WCHAR* PlainPrinterName(PrinterContext* context);
WCHAR* ResolveCsrPrinterName(HANDLE printer, WCHAR* buffer, DWORD capacity, const PRINTER_INFO_2W* info);
WCHAR* CsrPrinterName(PrinterContext* context);
WCHAR* CsrPrinterNameEx(HANDLE printer, WCHAR* buffer, DWORD capacity, const PRINTER_INFO_2W* info);
WCHAR* DriverName(PrinterContext* context);

// Driver directory; each result ends with a backslash.
WCHAR* DriverDirectory(PrinterContext* context);
WCHAR* DriverDirectoryByHandle(HANDLE printer, WCHAR* buffer, DWORD capacity);
WCHAR* DriverDirectoryByHandleEx(HANDLE printer, WCHAR* buffer, DWORD capacity, const DRIVER_INFO_3W* info);
WCHAR* DriverDirFile(PrinterContext* context, const WCHAR* fileName);
WCHAR* DriverIniPath(PrinterContext* context);
// The per-language resource DLL of dllName (the description image's UI resource DLL name):
// the driver directory and the name with the two letters before its extension replaced by
// the context's language code.
WCHAR* ResourceDllPath(PrinterContext* context, const WCHAR* dllName);
// ResourceDllPath over a given language code.
WCHAR* ResourceDllPathFor(PrinterContext* context, const WCHAR* dllName, const char* languageCode);
// 1 when ResourceDllPath of dllName carries the letters "jp".
int IsJapaneseResourceDll(PrinterContext* context, const WCHAR* dllName);
WCHAR* PathInDriverDirByHandle(WCHAR* buffer, DWORD capacity, const WCHAR* fileName, HANDLE printer);
WCHAR* PathInDriverDirEx(WCHAR* buffer, DWORD capacity, const WCHAR* fileName, HANDLE printer,
                         const DRIVER_INFO_3W* info);

// System and Windows directories.
UINT GetSystemDir(WCHAR* buffer, DWORD capacity, PrinterContext* context);
WCHAR* PathInSystemDir(WCHAR* buffer, DWORD capacity, const WCHAR* fileName);
WCHAR* PathInWindowsDir(WCHAR* buffer, DWORD capacity, const WCHAR* fileName);
WCHAR* PathRelativeToSystemDir(WCHAR* buffer, DWORD capacity, const WCHAR* relativePath);
int ExpandSystemPrefix(WCHAR* path, DWORD capacity, PrinterContext* context);

// Data folder and per-user data directory: lengths in characters, 0 on failure.
DWORD GetDataFolder(WCHAR* buffer, DWORD capacity, PrinterContext* context);
DWORD GetDataFolderEx(WCHAR* buffer, DWORD capacity, PrinterContext* context, const PRINTER_INFO_2W* info);
DWORD GetDataFolderByHandle(WCHAR* buffer, DWORD capacity, HANDLE printer);
DWORD GetDataFolderByHandleEx(WCHAR* buffer, DWORD capacity, HANDLE printer, const PRINTER_INFO_2W* info);
int ResolveDataFolder(HANDLE printer, const WCHAR* valueName, WCHAR* buffer, DWORD capacity);
int ResolveDataFolderEx(HANDLE printer, const WCHAR* valueName, WCHAR* buffer, DWORD capacity,
                        const PRINTER_INFO_2W* info);
DWORD GetDataFolderOrSystemDir(WCHAR* buffer, DWORD capacity, PrinterContext* context);
DWORD GetDataFolderOrSystemDirEx(WCHAR* buffer, DWORD capacity, PrinterContext* context,
                                 const PRINTER_INFO_2W* info);
DWORD GetDataFolderOrSystemDirByHandle(WCHAR* buffer, DWORD capacity, HANDLE printer);
WCHAR* PathInDataFolder(WCHAR* buffer, DWORD capacity, const WCHAR* fileName, PrinterContext* context);
WCHAR* PathInDataFolderEx(WCHAR* buffer, DWORD capacity, const WCHAR* fileName, PrinterContext* context,
                          const PRINTER_INFO_2W* info);
int GetUserProfileDir(WCHAR* buffer, DWORD capacity, HANDLE printer, int noFallback);
int GetProfileDirectory(WCHAR* buffer, DWORD capacity, HANDLE printer);
int GetProfileDirectoryForPrinter(WCHAR* buffer, DWORD capacity, HANDLE printer, int noFallback,
                                  const PRINTER_INFO_2W* info);
int GetProfileDirectoryEx(WCHAR* buffer, DWORD capacity, HANDLE printer, const PRINTER_INFO_2W* info);
DWORD GetUserDataDir(WCHAR* buffer, DWORD capacity, PrinterContext* context);
DWORD GetUserDataDirEx(WCHAR* buffer, DWORD capacity, PrinterContext* context, const PRINTER_INFO_2W* info);
DWORD GetUserDataDirByHandle(WCHAR* buffer, DWORD capacity, HANDLE printer);
DWORD GetUserDataDirByHandleEx(WCHAR* buffer, DWORD capacity, HANDLE printer, const PRINTER_INFO_2W* info);
// The per-user data directory only when the user has a profile: the data folder's own
// "%USERPROFILE%" value resolves through it, so falling back to the data folder there
// would go round in a circle.
DWORD UserDataDirWithoutFallback(WCHAR* buffer, DWORD capacity, HANDLE printer, const PRINTER_INFO_2W* info);

// Per-user INI and per-user copies of settings files.
WCHAR* UserIniPath(PrinterContext* context);
WCHAR* UserIniPathEx(PrinterContext* context, const PRINTER_INFO_2W* printerInfo,
                     const DRIVER_INFO_3W* driverInfo);
int ExcIniFilePath(WCHAR* buffer, void* ignored, int kind, HANDLE printer);
int MakeRsrFileName(WCHAR* target, const WCHAR* path, DWORD capacity, PrinterContext* context);
