#include "ui64/services/job_credentials.h"

#include "foundation/wide_text.h"

void RefreshProviderUserCode(PrinterContext*) {
  // Stub until S7-1: no provider.
}

int GetProviderUserCode(PrinterContext*) {
  // Stub until S7-1: no provider.
  return 0;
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
