#include "ui64/change/alert_state.h"

#include "foundation/context_records.h"
#include "ui64/session/interface_session.h"
#include "winsub/memory.h"

AlertState* FindAlertState(const PrinterContext* context) {
  InterfaceSession* session = FindInterfaceSession(context);
  return session ? session->alerts : nullptr;
}

AlertState* GetAlertState(PrinterContext* context) {
  InterfaceSession* session = GetInterfaceSession(context);
  if (!session) return nullptr;
  if (!session->alerts) session->alerts = static_cast<AlertState*>(GlobalAlloc(GPTR, sizeof(AlertState)));
  return session->alerts;
}

void ReleaseAlertState(PrinterContext* context) {
  AlertState* alerts = FindAlertState(context);
  if (!alerts) return;
  GlobalFree(alerts);
  FindInterfaceSession(context)->alerts = nullptr;
}
