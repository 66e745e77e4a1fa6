/*
 * Find, get and release all name the same session member, so they act on one record per context.
 */
#include "ui64/change/alert_state.h"

#include "foundation/context_records.h"
#include "ui64/session/interface_session.h"

AlertState* FindAlertState(const PrinterContext* context) {
  return FindSessionRecord(context, &InterfaceSession::alerts);
}

AlertState* GetAlertState(PrinterContext* context) {
  return GetSessionRecord(context, &InterfaceSession::alerts);
}

// Pointers obtained earlier from either lookup dangle after this.
void ReleaseAlertState(PrinterContext* context) { ForgetSessionRecord(context, &InterfaceSession::alerts); }
