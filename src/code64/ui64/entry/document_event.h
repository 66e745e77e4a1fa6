// Document events around an application's print job: the first-use refresh, the driver
// strings handed to the graphics DLL, and the job-credential exchange at document start.
#pragma once
#include "winsub/gdi.h"
#include "winsub/spooler.h"
#include "winsub/windows.h"

// Only the low 16 bits of the escape count: codes 1, 2, 5, 6 and 13 answer 1, all others 0.
INT DocumentEventWorker(HANDLE printer, HDC dc, INT escape, ULONG inputSize, PVOID input, ULONG outputSize,
                        PVOID output);
// Fills the driver-string table from the driver string DLL and sends it to the DC.
void SendDriverStrings(HANDLE printer, HDC dc);
// The driver string DLL (the driver directory and the file-name part of "HelpFileName" with
// the extension "dll"), loaded into *module when it is still null; answers *module.
HMODULE LoadDriverStringDll(HANDLE printer, HMODULE* module);
// 1 when the printer's stored print method is merge print or overlay print.
int IsMergeOrOverlayPrintMethod(HANDLE printer);
// The stored "APIUseFlag"; 0 when it cannot be read.
int IsApiUseFlagSet(HANDLE printer);
// 1 when the job-credential exchange runs at document start: neither merge nor overlay
// print, no API use flag, and a non-zero "AuthenticationMode".
int ShouldExchangeJobCredentials(HANDLE printer);
