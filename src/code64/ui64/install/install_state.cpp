#include "ui64/install/install_state.h"

#include "foundation/context_records.h"
#include "ui64/session/interface_session.h"
#include "winsub/memory.h"

InstallState* FindInstallState(const PrinterContext* context) {
  InterfaceSession* session = FindInterfaceSession(context);
  return session ? session->install : nullptr;
}

InstallState* GetInstallState(PrinterContext* context) {
  InterfaceSession* session = GetInterfaceSession(context);
  if (!session) return nullptr;
  if (!session->install)
    session->install = static_cast<InstallState*>(GlobalAlloc(GPTR, sizeof(InstallState)));
  return session->install;
}

void ReleaseInstallState(PrinterContext* context) {
  InstallState* install = FindInstallState(context);
  if (!install) return;
  GlobalFree(install);
  FindInterfaceSession(context)->install = nullptr;
}
