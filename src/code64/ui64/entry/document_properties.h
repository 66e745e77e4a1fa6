// Document properties: the application's call with and without its dialog, the advanced form
// and the property-sheet callback; the no-window merge they share with the document sheet sits
// beneath them (document_merge.h).
#pragma once
#include "ui64/entry/document_merge.h"
#include "winsub/spooler.h"
#include "winsub/windows.h"

LONG DocumentPropertiesWorker(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                              DEVMODEW* input, DWORD mode);
LONG AdvancedDocumentPropertiesWorker(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                      DEVMODEW* input);
// The header of the request; with DM_PROMPT the document sheet (-1 while there is none),
// else the no-window merge with renamed state 1.
LONG RunDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output, DEVMODEW* input,
                           DWORD mode, const PRINTER_INFO_2W* printerInfo, const DRIVER_INFO_3W* driverInfo);
