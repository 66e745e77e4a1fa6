/*
 * Keeps one zero-filled session block per context in its work area, made on first request and
 * found there afterwards, so the work area must outlive the session.
 */
#include "ui64/session/interface_session.h"

#include "foundation/context_records.h"
#include "winsub/memory.h"

InterfaceSession* FindInterfaceSession(const PrinterContext* context) {
  if (!context || !context->workArea) return nullptr;
  return static_cast<InterfaceSession*>(context->workArea->interfaceSession);
}

InterfaceSession* GetInterfaceSession(PrinterContext* context) {
  InterfaceSession* session = FindInterfaceSession(context);
  if (session || !context || !context->workArea) return session;
  session = static_cast<InterfaceSession*>(GlobalAlloc(GPTR, sizeof(InterfaceSession)));
  context->workArea->interfaceSession = session;
  return session;
}

void ReleaseInterfaceSession(PrinterContext* context) {
  InterfaceSession* session = FindInterfaceSession(context);
  if (!session) return;
  GlobalFree(session);
  // Without this a second release would free the block again, and a later request would answer
  // freed memory.
  context->workArea->interfaceSession = nullptr;
}
