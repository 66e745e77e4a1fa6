/*
 * Takes down a context's tip, whether it is showing or still waiting. The state lives in the
 * interface session, and a nonzero timer id marks a tip as waiting.
 */
#include "ui64/session/tip_window.h"

#include "foundation/context_records.h"
#include "ui64/session/interface_session.h"
#include "winsub/user.h"

TipState* FindTipState(const PrinterContext* context) {
  return FindSessionRecord(context, &InterfaceSession::tips);
}

TipState* GetTipState(PrinterContext* context) { return GetSessionRecord(context, &InterfaceSession::tips); }

void ReleaseTipState(PrinterContext* context) { ForgetSessionRecord(context, &InterfaceSession::tips); }

void DestroyTip(TipState* tips, HWND pageWindow) {
  if (!tips) return;
  // Must be read before tipTimer is cleared below, or a waiting tip would count as shown and
  // repaint the page needlessly.
  bool visible = tips->tipWindow && tips->tipTimer == 0;
  if (tips->tipTimer) KillTimer(tips->tipTimerWindow, tips->tipTimer);
  tips->tipTimer = 0;
  tips->tipTimerWindow = nullptr;
  if (tips->tipWindow) DestroyWindow(tips->tipWindow);
  tips->tipWindow = nullptr;
  tips->tipControlId = 0;
  tips->tipKey = 0;
  tips->tipTarget = nullptr;
  if (visible && pageWindow) PostMessageW(pageWindow, WM_PAINT, 0, 0);
}

void RemoveVisibleTip(PrinterContext* context, HWND pageWindow) {
  // Looks without creating, so a context that never had a tip gets no record.
  TipState* tips = FindTipState(context);
  if (!tips || !tips->tipWindow || tips->tipTimer) return;
  DestroyTip(tips, pageWindow);
}
