#include "ui64/controls/control_state.h"

#include "foundation/context_records.h"
#include "ui64/session/interface_session.h"
#include "winsub/memory.h"

ControlState* FindControlState(const PrinterContext* context) {
  InterfaceSession* session = FindInterfaceSession(context);
  return session ? session->controls : nullptr;
}

ControlState* GetControlState(PrinterContext* context) {
  InterfaceSession* session = GetInterfaceSession(context);
  if (!session) return nullptr;
  if (!session->controls)
    session->controls = static_cast<ControlState*>(GlobalAlloc(GPTR, sizeof(ControlState)));
  return session->controls;
}

void ReleaseControlState(PrinterContext* context) {
  ControlState* controls = FindControlState(context);
  if (!controls) return;
  GlobalFree(controls);
  FindInterfaceSession(context)->controls = nullptr;
}
