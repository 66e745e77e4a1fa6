/*
 * Reaches the picture state kept in the interface session and hands out the device context that
 * pictures are drawn into. A paint DC published in that state comes before a window's own DC, and
 * the release leaves it to its owner.
 */
#include "ui64/pictures/picture_state.h"

#include "foundation/context_records.h"
#include "ui64/session/interface_session.h"
#include "winsub/gdi.h"
#include "winsub/memory.h"
#include "winsub/user.h"

PictureState* FindPictureState(const PrinterContext* context) {
  return FindSessionRecord(context, &InterfaceSession::pictures);
}

PictureState* GetPictureState(PrinterContext* context) {
  return GetSessionRecord(context, &InterfaceSession::pictures);
}

void ReleasePictureState(PrinterContext* context) {
  PictureState* pictures = FindPictureState(context);
  if (!pictures) return;
  // The GDI objects go first, while the record that holds their handles can still be read.
  if (pictures->buttonFaceBrush) DeleteObject(pictures->buttonFaceBrush);
  if (pictures->whiteBrush) DeleteObject(pictures->whiteBrush);
  if (pictures->watermarkImage) DeleteObject(pictures->watermarkImage);
  ForgetSessionRecord(context, &InterfaceSession::pictures);
}

HDC AcquirePaintDc(PrinterContext* context, HWND window) {
  const PictureState* pictures = FindPictureState(context);
  if (pictures && pictures->paintDc) return pictures->paintDc;
  HDC dc = window ? GetDC(window) : nullptr;
  if (!dc) return nullptr;
  RECT client{};
  GetClientRect(window, &client);
  // Keeps drawing inside the client area; a published DC is handed out with its clipping
  // unchanged.
  IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
  return dc;
}

void ReleasePaintDc(PrinterContext* context, HWND window, HDC dc) {
  const PictureState* pictures = FindPictureState(context);
  if (!dc || (pictures && pictures->paintDc == dc)) return;
  ReleaseDC(window, dc);
}
