/*
 * Keeps one InterfaceSession per printer context, hung on the context's work area, and lends
 * painters a DC. GetInterfaceSession creates the session on demand; the other functions only look
 * it up and cope with finding none. The session's paintDc must stay unchanged between
 * AcquirePaintDc and ReleasePaintDc, since comparing against it is what tells a borrowed DC from
 * one taken with GetDC.
 */
#include "ui64/services/interface_session.h"

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "winsub/memory.h"

InterfaceSession* FindInterfaceSession(const PrinterContext* context) {
  if (!context || !context->workArea) return nullptr;
  return static_cast<InterfaceSession*>(context->workArea->interfaceSession);
}

InterfaceSession* GetInterfaceSession(PrinterContext* context) {
  InterfaceSession* session = FindInterfaceSession(context);
  if (session || !context || !context->workArea) return session;
  // GPTR zero-fills the block, so a handle never made reads as null and ReleaseInterfaceSession
  // skips it. After a failed allocation the stored pointer stays null and the next call tries
  // again.
  session = static_cast<InterfaceSession*>(GlobalAlloc(GPTR, sizeof(InterfaceSession)));
  context->workArea->interfaceSession = session;
  return session;
}

void ReleaseInterfaceSession(PrinterContext* context) {
  InterfaceSession* session = FindInterfaceSession(context);
  if (!session) return;
  if (session->buttonFaceBrush) DeleteObject(session->buttonFaceBrush);
  if (session->whiteBrush) DeleteObject(session->whiteBrush);
  if (session->watermarkImage) DeleteObject(session->watermarkImage);
  if (session->helpMenu) DestroyMenu(session->helpMenu);
  if (session->acquisitionSnapshot) GlobalFree(session->acquisitionSnapshot);
  if (session->rememberedDeviceValues) FreeMem(session->rememberedDeviceValues);
  GlobalFree(session);
  // Without this, a later lookup would return the freed block.
  context->workArea->interfaceSession = nullptr;
}

HDC AcquirePaintDc(PrinterContext* context, HWND window) {
  const InterfaceSession* session = FindInterfaceSession(context);
  if (session && session->paintDc) return session->paintDc;
  HDC dc = window ? GetDC(window) : nullptr;
  if (!dc) return nullptr;
  RECT client{};
  GetClientRect(window, &client);
  IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
  return dc;
}

void ReleasePaintDc(PrinterContext* context, HWND window, HDC dc) {
  const InterfaceSession* session = FindInterfaceSession(context);
  if (!dc || (session && session->paintDc == dc)) return;
  ReleaseDC(window, dc);
}
