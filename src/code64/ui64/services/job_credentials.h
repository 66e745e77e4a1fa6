// The interface DLL's side of the job-credential plug-in and of the provider's user code, and
// the connection name rebuilt from printer information.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

// The printer's name from its information (capacity characters); answers the buffer.
WCHAR* PrinterNameFromInfo(HANDLE printer, WCHAR* buffer, DWORD capacity, const PRINTER_INFO_2W* printerInfo);
void RefreshProviderUserCode(PrinterContext* context);
// 1 when the user code came from the provider.
int GetProviderUserCode(PrinterContext* context);
void SyncJobCredentialDriverInfo(PrinterContext* context);
// The credential exchange at the start of a document.
void CallJobCredentialAtStartDoc(HANDLE printer);
void OpenJobCredentialSessionIfEnabled(PrinterContext* context);
void CloseJobCredentialSessionIfEnabled(PrinterContext* context);
void DeleteJobCredentialValue(PrinterContext* context, int type);
// Through the open session: write the values of mask, read the values of kind; silent
// without a session.
void WriteJobCredentialItemsGuarded(PrinterContext* context, DWORD mask);
void ReadJobCredentialItemGuarded(PrinterContext* context, int kind);
