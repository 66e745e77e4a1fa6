/*
 * Finds, makes and frees the record through one shared session slot, InterfaceSession::install.
 */
#include "ui64/install/install_state.h"

#include "foundation/context_records.h"
#include "ui64/session/interface_session.h"

InstallState* FindInstallState(const PrinterContext* context) {
  return FindSessionRecord(context, &InterfaceSession::install);
}

InstallState* GetInstallState(PrinterContext* context) {
  return GetSessionRecord(context, &InterfaceSession::install);
}

// Pointers returned earlier by either getter are invalid after this.
void ReleaseInstallState(PrinterContext* context) {
  ForgetSessionRecord(context, &InterfaceSession::install);
}
