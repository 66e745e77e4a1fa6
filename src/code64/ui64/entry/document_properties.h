// Document properties: the application's call with and without its dialog, the advanced form,
// the property-sheet callbacks and the no-window merge they share.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

enum : LONG { kDevmodeSizeAnswer = 1236 };

LONG DocumentPropertiesWorker(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                              DEVMODEW* input, DWORD mode);
LONG AdvancedDocumentPropertiesWorker(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                      DEVMODEW* input);
// The header of the request; with DM_PROMPT the document sheet (-1 while there is none),
// else the no-window merge with renamed state 1.
LONG RunDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output, DEVMODEW* input,
                           DWORD mode, const PRINTER_INFO_2W* printerInfo, const DRIVER_INFO_3W* driverInfo);
// The document-properties header's merge without a window: cbOut 1236; the size for fMode 0
// or no output; else the stored and given settings into pdmOut and 1; -1 on failure.
LONG MergeDocumentNoUi(DOCUMENTPROPERTYHEADER* header, const PRINTER_INFO_2W* printerInfo,
                       const DRIVER_INFO_3W* driverInfo, int renamed);
