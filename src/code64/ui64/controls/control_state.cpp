/*
 * Finds, makes and releases a context's control record by handing one InterfaceSession member to
 * the session helpers.
 */
#include "ui64/controls/control_state.h"

#include "foundation/context_records.h"
#include "ui64/session/interface_session.h"

ControlState* FindControlState(const PrinterContext* context) {
  return FindSessionRecord(context, &InterfaceSession::controls);
}

ControlState* GetControlState(PrinterContext* context) {
  return GetSessionRecord(context, &InterfaceSession::controls);
}

// Pointers got from either lookup above dangle after this.
void ReleaseControlState(PrinterContext* context) {
  ForgetSessionRecord(context, &InterfaceSession::controls);
}
