// The interface DLL's exported names, as the spooler, GDI and applications call them. Each
// forwards its arguments unchanged to its worker in entry/, which owns the contract.
#pragma once
#include "kolt/export.h"
#include "winsub/gdi.h"
#include "winsub/spooler.h"

// Whether a job's DEVMODE can print on this printer: FALSE without the info or when the
// DEVMODE cannot be merged; only the DEVMODE's form may be written back.
KOLT_EXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO info);
// The application's advanced document settings, always with the sheet: the DEVMODE size
// without an output, else 1 when the sheet ended with OK and 0 when not.
KOLT_EXPORT LONG WINAPI DrvAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName,
                                                      DEVMODEW* output, DEVMODEW* input);
// A DEVMODE converted between sizes or the printer's default built; TRUE only when one was,
// with *needed the size a too-small output would take.
KOLT_EXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, DEVMODEW* input, DEVMODEW* output, LONG* needed,
                                          DWORD mode);
// The count or value of a capability for devmode's settings (a null output asks the count);
// GDI_ERROR's -1 when it has none.
KOLT_EXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability,
                                               void* output, DEVMODEW* devmode);
// The device sheet's callback of the common property sheet UI; -1 without a sheet record.
KOLT_EXPORT LONG WINAPI DrvDevicePropertySheets(void* sheetInfo, LPARAM lParam);
// GDI's notice of a document's stages on dc; 1 for the escapes this driver handles, else 0.
KOLT_EXPORT INT WINAPI DrvDocumentEvent(HANDLE printer, HDC dc, INT escape, ULONG inputSize, PVOID input,
                                        ULONG outputSize, PVOID output);
// The application's document settings, with the sheet (DM_PROMPT) or without a window: the
// DEVMODE size for mode 0 or without an output, else IDOK, IDCANCEL or -1 on failure.
KOLT_EXPORT LONG WINAPI DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName,
                                              DEVMODEW* output, DEVMODEW* input, DWORD mode);
// The document sheet's callback of the common property sheet UI, also its no-window merge.
KOLT_EXPORT LONG WINAPI DrvDocumentPropertySheets(void* sheetInfo, LPARAM lParam);
// The spooler's printer events (initialize, delete, connections): the printer's stored data
// set up or cleaned up; FALSE when an initialization could not finish.
KOLT_EXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR printerName, INT driverEvent, DWORD flags, LPARAM lParam);
// A printer's stored data carried over to this driver version; level 1 only, else FALSE (87).
KOLT_EXPORT BOOL WINAPI DrvUpgradePrinter(DWORD level, LPBYTE info);
// The device sheet opened on its own; TRUE when it left a non-zero result.
KOLT_EXPORT BOOL WINAPI PrinterProperties(HWND window, HANDLE printer);
