// STATIC: text (left, centred, right), bitmaps (SS_BITMAP with STM_SETIMAGE), frames and
// rectangles. It lets the pointer through to what lies beneath unless SS_NOTIFY asks for clicks.
#include "user/controls/control_common.h"
#include "user/controls/control_frame.h"
#include "user/controls/control_procs.h"

namespace {
using winsub::controls::Style;

// Draws a static control and answers its image, icon, text and click messages. StaticProc hands
// every message to RunControl with the shared gStatics table, which names OnMessage and OnPaint as
// the handlers for a window's StaticState. DrawByType picks the drawing from the style's type
// bits: rectangles, frames, bitmaps and owner-drawn items finish early, and the rest go on to
// background and text. The state only holds handles that callers pass in, and nothing here deletes
// them.
struct StaticState {
  HFONT font = nullptr;
  HANDLE image = nullptr;
  HICON icon = nullptr;
};

// The types are numbers within the mask, not separate flags, so they must be compared whole:
// SS_RIGHT is 2 and SS_ICON is 3, which contains the same bit.
LONG Type(HWND hwnd) { return static_cast<LONG>(Style(hwnd) & SS_TYPEMASK); }

void DrawBitmap(HDC dc, HBITMAP bitmap, const RECT& client) {
  if (bitmap == nullptr) return;
  HDC source = CreateCompatibleDC(dc);
  if (source == nullptr) return;
  HGDIOBJ old = SelectObject(source, bitmap);
  // The copy is one to one from the bitmap's top left corner, so a bitmap larger than the client
  // area is cropped, not scaled.
  BitBlt(dc, client.left, client.top, client.right - client.left, client.bottom - client.top, source, 0, 0,
         SRCCOPY);
  // The bitmap must leave the memory DC before that DC goes, because a bitmap can be selected into
  // only one DC at a time.
  SelectObject(source, old);
  DeleteDC(source);
}

void DrawByType(HWND hwnd, HDC dc, const StaticState& state, const RECT& client) {
  LONG type = Type(hwnd);
  switch (type) {
    case SS_BITMAP:
      DrawBitmap(dc, static_cast<HBITMAP>(state.image), client);
      return;
    case SS_BLACKRECT:
      winsub::controls::FillColour(dc, client, COLOR_WINDOWFRAME);
      return;
    case SS_GRAYRECT:
      winsub::controls::FillColour(dc, client, COLOR_BTNSHADOW);
      return;
    case SS_WHITERECT:
      winsub::controls::FillColour(dc, client, COLOR_WINDOW);
      return;
    case SS_BLACKFRAME:
      winsub::controls::FrameColour(dc, client, COLOR_WINDOWFRAME);
      return;
    case SS_GRAYFRAME:
    case SS_ETCHEDFRAME:
    case SS_ETCHEDHORZ:
    case SS_ETCHEDVERT:
      winsub::controls::FrameColour(dc, client, COLOR_BTNSHADOW);
      return;
    case SS_WHITEFRAME:
      winsub::controls::FrameColour(dc, client, COLOR_WINDOW);
      return;
    case SS_OWNERDRAW: {
      DRAWITEMSTRUCT item{};
      item.CtlType = ODT_STATIC;
      item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
      item.itemAction = ODA_DRAWENTIRE;
      item.hwndItem = hwnd;
      item.hDC = dc;
      item.rcItem = client;
      HWND parent = GetParent(hwnd);
      // SendMessageW returns only after the parent has drawn, so `item` can live on this stack
      // frame and the DC is still open meanwhile.
      if (parent != nullptr) SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
      return;
    }
    default:
      break;
  }
  winsub::controls::FillBackground(hwnd, dc, client, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  auto align = type == SS_CENTER  ? winsub::controls::TextAlign::kCentre
               : type == SS_RIGHT ? winsub::controls::TextAlign::kRight
                                  : winsub::controls::TextAlign::kLeft;
  // SS_NOPREFIX lies outside SS_TYPEMASK, so it can accompany a text type and is read from the
  // full style.
  auto ampersands = (GetWindowLongW(hwnd, GWL_STYLE) & SS_NOPREFIX)
                        ? winsub::controls::Ampersands::kAsWritten
                        : winsub::controls::Ampersands::kMnemonics;
  // A left-aligned label breaks its words onto the lines its height holds, as on Windows; one
  // that fits its line stands centred on it as before.
  winsub::controls::DrawControlText(
      dc, state.font, winsub::controls::WindowText(hwnd), client, IsWindowEnabled(hwnd), align, ampersands,
      type == SS_LEFT ? winsub::controls::Wrap::kWords : winsub::controls::Wrap::kOneLine);
}

LRESULT OnPaint(HWND hwnd, const StaticState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  if (dc == nullptr) return 0;
  RECT client{};
  GetClientRect(hwnd, &client);
  DrawByType(hwnd, dc, state, client);
  EndPaint(hwnd, &paint);
  return 0;
}

LRESULT OnMessage(HWND hwnd, StaticState* state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case STM_SETIMAGE: {
      HANDLE old = state->image;
      // The previous handle goes back to the caller, who can then free it; the new one must stay
      // valid for as long as it is set, since painting uses it directly.
      state->image = reinterpret_cast<HANDLE>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
      return reinterpret_cast<LRESULT>(state->image);
    case STM_SETICON: {
      HICON old = state->icon;
      // The icon handle arrives in wParam, whereas STM_SETIMAGE carries its handle in lParam.
      state->icon = reinterpret_cast<HICON>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(state->icon);
    case WM_NCHITTEST:
      return (Style(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      if (Style(hwnd) & SS_NOTIFY) winsub::controls::NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (Style(hwnd) & SS_NOTIFY) winsub::controls::NotifyParent(hwnd, STN_DBLCLK);
      return 0;
    case WM_SETTEXT: {
      // DefWindowProcW stores the new text first, so the repaint requested next reads the new
      // caption and not the old one.
      LRESULT done = DefWindowProcW(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return done;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

winsub::controls::ControlFrame<StaticState> gStatics{
    .own = OnMessage,
    .paint = OnPaint,
    .dialogCode = winsub::controls::FixedDialogCode<DLGC_STATIC>,
    .enable = winsub::controls::EnableRepaint::kWhole,
    .font = &StaticState::font};
}  // namespace

namespace winsub::controls {
LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl(gStatics, hwnd, message, wParam, lParam);
}
}  // namespace winsub::controls
