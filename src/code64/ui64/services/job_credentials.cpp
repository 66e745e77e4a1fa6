#include "ui64/services/job_credentials.h"

#include "foundation/wide_text.h"

WCHAR* PrinterNameFromInfo(HANDLE, WCHAR* buffer, DWORD capacity, const PRINTER_INFO_2W* printerInfo) {
  // Stub until S7-1: the information's name as it is.
  if (!buffer || !capacity) return buffer;
  buffer[0] = 0;
  if (printerInfo && printerInfo->pPrinterName) WideCopy(buffer, capacity, printerInfo->pPrinterName);
  return buffer;
}

void SyncJobCredentialDriverInfo(PrinterContext*) {
  // Stub until S7-1: no job-credential session.
}

void CallJobCredentialAtStartDoc(HANDLE) {
  // Stub until S7-1: no job-credential session.
}

void OpenJobCredentialSessionIfEnabled(PrinterContext*) {
  // Stub until S7-1: no job-credential session.
}

void CloseJobCredentialSessionIfEnabled(PrinterContext*) {
  // Stub until S7-1: no job-credential session.
}

void DeleteJobCredentialValue(PrinterContext*, int) {
  // Stub until S7-1: no job-credential session.
}

void WriteJobCredentialItemsGuarded(PrinterContext*, DWORD) {
  // Stub until S7-1: no job-credential session.
}

void ReadJobCredentialItemGuarded(PrinterContext*, int) {
  // Stub until S7-1: no job-credential session.
}
