#include "ui64/install/relay_session.h"

int LoadRelayHelper(RelaySession*, PrinterContext*) { return 0; }
int LoadRelayHelperNoContext(RelaySession*) { return 0; }
int LoadRelayHelperLight(RelaySession*, PrinterContext*) { return 0; }
void UnloadRelayHelper(RelaySession*) {}
int RelayHelperPathNoContext(WCHAR*, DWORD) { return 0; }
int IsRelayEnabledNoContext() { return 0; }
int IsRelayAvailable(PrinterContext*) { return 0; }
int IsRelayAvailableNoContext(HANDLE) { return 0; }
int QueryServerKindByName(HANDLE, const WCHAR*, DWORD*) { return 0; }
int SanitizeFolderName(WCHAR*, DWORD) { return 0; }
int WriteDuveloConnection(HANDLE, DWORD) { return 0; }
int ReadDuveloIni(HANDLE, DWORD*) { return 0; }
int WriteDuveloIni(HANDLE, DWORD) { return 0; }
