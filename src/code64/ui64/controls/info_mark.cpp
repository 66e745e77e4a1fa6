/*
 * Serves the messages of the information marks, windows that share one class procedure and carry
 * their control record in GWLP_USERDATA. InfoButtonProc fetches that record and, from the parent,
 * the context; painting and showing the text need both. One lock test picks both the picture and
 * the text, so the two agree. Focus is passed to painting through a process-wide handle, and the
 * hand cursor is held by capturing the mouse. A message that a case does not answer itself goes on
 * to the saved class procedure.
 */
#include "ui64/controls/info_mark.h"

#include "bus/module_bus.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "kolt/feature_modules.h"
#include "settings/item_store.h"
#include "settings/services/decorated_strings.h"
#include "ui64/change/control_values.h"
#include "ui64/controls/control_state.h"
#include "ui64/pictures/layered_picture.h"
#include "ui64/session/page_lookups.h"
#include "winsub/user.h"

namespace {

constexpr int kMarkTextChars = 1025;

// The mark that last took the focus and the STATIC procedure every mark had: one each for the
// process, as marks of every page share them.
WNDPROC gMarkClassProc = nullptr;
// Set when a mark gains the focus and cleared by the paint that draws its focus rectangle, so one
// gain of focus draws one rectangle.
HWND gFocusedMark = nullptr;

// The mark's rectangle in its parent, repainted with its background (the focus rectangle
// comes and goes).
void InvalidateMark(HWND mark, HWND parent) {
  RECT rect{};
  GetWindowRect(mark, &rect);
  // A null source window means screen coordinates; the RECT is passed as its two corner points,
  // hence the count of 2.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  InvalidateRect(parent, &rect, TRUE);
}

// Whether the mark stands for a lock, so that it shows and, clicked, says the lock.
bool MarkShowsLock(PrinterContext* context, const ControlRecord* control) {
  // Either source is enough, the mark's own administrator bit or the control's lock state, but
  // neither counts while the build feature is off.
  bool locked = (control->markBits & kMarkAdminLocked) || ControlIsLocked(context, control);
  return IsBuildFeatureOn(context, kBuildFeatureLocks, 0) && locked;
}

void PaintMark(PrinterContext* context, const ControlRecord* control, HWND mark) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(mark, &paint);
  DrawInformationPicture(context, FindPageRecord(context, static_cast<WORD>(context->currentPageId)), control,
                         mark, MarkShowsLock(context, control));
  if (gFocusedMark == mark && GetFocus() == mark) {
    RECT client{};
    GetClientRect(mark, &client);
    DrawFocusRect(dc, &client);
    gFocusedMark = nullptr;
  }
  EndPaint(mark, &paint);
}

// Takes screen coordinates, as WM_NCHITTEST carries them. The right and bottom edges lie outside:
// a window from 100 to 120 holds x = 119 but not x = 120.
bool HoldsScreenPoint(HWND window, LPARAM point) {
  RECT rect{};
  GetWindowRect(window, &rect);
  int x = GET_X_LPARAM(point);
  int y = GET_Y_LPARAM(point);
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Takes client coordinates, as WM_MOUSEMOVE carries them. With the mouse captured they can be
// negative, which the signed GET_X_LPARAM and GET_Y_LPARAM preserve.
bool HoldsClientPoint(HWND window, LPARAM point) {
  RECT client{};
  GetClientRect(window, &client);
  int x = GET_X_LPARAM(point);
  int y = GET_Y_LPARAM(point);
  return x >= 0 && x < client.right && y >= 0 && y < client.bottom;
}

void TakeHandCursor(PrinterContext* context, HWND mark) {
  ControlState* controls = FindControlState(context);
  // Stopping when the hand is already shown keeps savedCursor from being overwritten with the hand
  // itself.
  if (!controls || !controls->handCursor || GetCursor() == controls->handCursor) return;
  controls->savedCursor = SetCursor(controls->handCursor);
  // The capture keeps WM_MOUSEMOVE coming after the pointer has left the mark; InfoButtonProc
  // needs that message to release it.
  SetCapture(mark);
}

// The information text, or the lock text of a locked control.
void ShowMarkText(PrinterContext* context, const ControlRecord* control) {
  WORD textId = control->infoTextId;
  if (MarkShowsLock(context, control)) textId = control->lockTextId;
  WCHAR text[kMarkTextChars];
  LoadResourceString(context, textId, text, kMarkTextChars, 1);
  MessageBoxW(control->window, text, PrinterNameWithServer(context), MB_ICONINFORMATION);
}

}  // namespace

LRESULT CALLBACK InfoButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<const ControlRecord*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  HWND parent = GetParent(window);
  auto* context = reinterpret_cast<PrinterContext*>(parent ? GetWindowLongPtrW(parent, DWLP_USER) : 0);
  switch (message) {
    case WM_SETFOCUS:
      gFocusedMark = window;
      InvalidateMark(window, parent);
      break;
    case WM_KILLFOCUS:
      InvalidateMark(window, parent);
      break;
    case WM_NCPAINT:
      return 0;
    case WM_PAINT:
      if (!context || !control) break;
      PaintMark(context, control, window);
      return 0;
    case WM_NCHITTEST:
      // HTCLIENT is answered here because a STATIC without SS_NOTIFY reports itself transparent,
      // and the clicks would go to the parent.
      if (context && HoldsScreenPoint(window, lParam)) {
        TakeHandCursor(context, window);
        return HTCLIENT;
      }
      break;
    case WM_MOUSEMOVE:
      if (HoldsClientPoint(window, lParam)) return 1;
      ReleaseCapture();
      break;
    case WM_LBUTTONDOWN:
      if (ControlState* controls = FindControlState(context); controls && controls->pressedHandCursor)
        SetCursor(controls->pressedHandCursor);
      break;
    case WM_KEYUP:
      // Releasing the space bar falls through to the mouse release, so the keyboard opens the same
      // text as a click.
      if (wParam != VK_SPACE) break;
      [[fallthrough]];
    case WM_LBUTTONUP:
      if (ControlState* controls = FindControlState(context); controls && controls->handCursor)
        SetCursor(controls->handCursor);
      if (context && control) ShowMarkText(context, control);
      break;
    default:
      break;
  }
  return gMarkClassProc ? CallWindowProcW(gMarkClassProc, window, message, wParam, lParam)
                        : DefWindowProcW(window, message, wParam, lParam);
}

// Must be given the procedure the marks had before, not InfoButtonProc, which would then call
// itself without end. While it is null, messages go to DefWindowProcW.
void SetMarkClassProc(WNDPROC procedure) { gMarkClassProc = procedure; }
WNDPROC GetMarkClassProc() { return gMarkClassProc; }
