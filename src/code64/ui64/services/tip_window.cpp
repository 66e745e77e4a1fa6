/*
 * Takes down a session's tip, window and timer together, and resets the fields that describe it;
 * RemoveVisibleTip leaves a tip whose timer is still running alone.
 */
#include "ui64/services/tip_window.h"

#include "ui64/services/interface_session.h"
#include "winsub/user.h"

void DestroyTip(InterfaceSession* session, HWND pageWindow) {
  if (!session) return;
  // Worked out before the fields are cleared below; a tip still waiting on its timer does not
  // count as visible, so no WM_PAINT is posted for it.
  bool visible = session->tipWindow && session->tipTimer == 0;
  if (session->tipTimer) KillTimer(session->tipTimerWindow, session->tipTimer);
  session->tipTimer = 0;
  session->tipTimerWindow = nullptr;
  if (session->tipWindow) DestroyWindow(session->tipWindow);
  session->tipWindow = nullptr;
  session->tipControlId = 0;
  session->tipKey = 0;
  session->tipTarget = nullptr;
  if (visible && pageWindow) PostMessageW(pageWindow, WM_PAINT, 0, 0);
}

void RemoveVisibleTip(PrinterContext* context, HWND pageWindow) {
  InterfaceSession* session = FindInterfaceSession(context);
  if (!session || !session->tipWindow || session->tipTimer) return;
  DestroyTip(session, pageWindow);
}
