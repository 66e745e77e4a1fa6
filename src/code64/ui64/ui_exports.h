// The interface DLL's exported names, as the spooler, GDI and applications call them.
#pragma once
#include "kolt/export.h"
#include "winsub/gdi.h"
#include "winsub/spooler.h"

KOLT_EXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO info);
KOLT_EXPORT LONG WINAPI DrvAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName,
                                                      DEVMODEW* output, DEVMODEW* input);
KOLT_EXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, DEVMODEW* input, DEVMODEW* output, LONG* needed,
                                          DWORD mode);
KOLT_EXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability,
                                               void* output, DEVMODEW* devmode);
KOLT_EXPORT LONG WINAPI DrvDevicePropertySheets(void* sheetInfo, LPARAM lParam);
KOLT_EXPORT INT WINAPI DrvDocumentEvent(HANDLE printer, HDC dc, INT escape, ULONG inputSize, PVOID input,
                                        ULONG outputSize, PVOID output);
KOLT_EXPORT LONG WINAPI DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName,
                                              DEVMODEW* output, DEVMODEW* input, DWORD mode);
KOLT_EXPORT LONG WINAPI DrvDocumentPropertySheets(void* sheetInfo, LPARAM lParam);
KOLT_EXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR printerName, INT driverEvent, DWORD flags, LPARAM lParam);
KOLT_EXPORT BOOL WINAPI DrvUpgradePrinter(DWORD level, LPBYTE info);
KOLT_EXPORT BOOL WINAPI PrinterProperties(HWND window, HANDLE printer);
