// BUTTON: push and default push buttons, check boxes (plain, auto, three-state), radio buttons
// (auto ones clear the rest of their group), group boxes and owner-drawn buttons. A click is a
// press and a release inside the button, by the pointer or the space bar, and BM_CLICK plays
// one; each tells the parent BN_CLICKED after the check has changed.
#include <cmath>

#include "user/controls/control_common.h"
#include "user/controls/control_frame.h"
#include "user/controls/control_procs.h"
#include "winsub/wtext.h"

namespace {
using winsub::controls::NotifyParent;
using winsub::controls::Style;

const int kCheckBoxSize = 13;
const int kCheckMarkInset = 3;
const int kTickColumns = 7;   // as wide as the box's inside
const int kTickStartRow = 2;  // the short stroke's first column starts this far down
const int kTickDepth = 3;
const int kTickTurn = 2;  // the column at the tick's foot
const int kBoxTextGap = 4;
const int kGroupTextIndent = 8;
const int kGroupLineY = 6;

struct ButtonState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool tracking = false;  // the pointer pressed here and has not let go
  HFONT font = nullptr;
  HANDLE image = nullptr;
};

LONG Type(HWND hwnd) { return static_cast<LONG>(Style(hwnd) & BS_TYPEMASK); }

bool IsCheckType(LONG type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
         type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsAutoRadio(HWND hwnd) {
  WCHAR name[16] = {};
  GetClassNameW(hwnd, name, 16);
  return winsub::EqualNoCase(name, u"Button") && Type(hwnd) == BS_AUTORADIOBUTTON;
}

// The other auto radio buttons of this one's group: from the WS_GROUP control at or before it
// to the next WS_GROUP control.
void ClearGroup(HWND hwnd) {
  HWND start = hwnd;
  while (!(Style(start) & WS_GROUP)) {
    HWND previous = GetWindow(start, GW_HWNDPREV);
    if (previous == nullptr) break;
    start = previous;
  }
  for (HWND h = start; h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h != start && (Style(h) & WS_GROUP)) break;
    if (h != hwnd && IsAutoRadio(h)) SendMessageW(h, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

void Click(HWND hwnd, ButtonState* state) {
  LONG type = Type(hwnd);
  if (type == BS_AUTOCHECKBOX) state->check = state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
  if (type == BS_AUTO3STATE) state->check = (state->check + 1) % 3;
  if (type == BS_AUTORADIOBUTTON) {
    state->check = BST_CHECKED;
    ClearGroup(hwnd);
  }
  Redraw(hwnd);
  NotifyParent(hwnd, BN_CLICKED);
}

void SetPushed(HWND hwnd, ButtonState* state, bool pushed) {
  if (state->pushed == pushed) return;
  state->pushed = pushed;
  Redraw(hwnd);
}

bool Inside(HWND hwnd, LPARAM lParam) {
  RECT client{};
  GetClientRect(hwnd, &client);
  POINT point{winsub::controls::PointX(lParam), winsub::controls::PointY(lParam)};
  return PtInRect(&client, point) != FALSE;
}

LRESULT OnButtonDown(HWND hwnd, ButtonState* state) {
  if (Type(hwnd) == BS_GROUPBOX || !IsWindowEnabled(hwnd)) return 0;
  SetFocus(hwnd);
  SetCapture(hwnd);
  state->tracking = true;
  SetPushed(hwnd, state, true);
  return 0;
}

LRESULT OnButtonUp(HWND hwnd, ButtonState* state, LPARAM lParam) {
  if (!state->tracking) return 0;
  state->tracking = false;
  bool inside = Inside(hwnd, lParam);
  SetPushed(hwnd, state, false);
  if (GetCapture() == hwnd) ReleaseCapture();
  if (inside) Click(hwnd, state);
  return 0;
}

LRESULT DialogCode(HWND hwnd, const MSG* /*asked*/) {
  LONG type = Type(hwnd);
  if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (type == BS_GROUPBOX) return DLGC_STATIC;
  return DLGC_BUTTON;
}

void DrawOwner(HWND hwnd, HDC dc, const ButtonState& state) {
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  item.itemAction = ODA_DRAWENTIRE;
  if (state.pushed) item.itemState |= ODS_SELECTED;
  if (winsub::controls::HasFocus(hwnd)) item.itemState |= ODS_FOCUS;
  if (!IsWindowEnabled(hwnd)) item.itemState |= ODS_DISABLED;
  item.hwndItem = hwnd;
  item.hDC = dc;
  GetClientRect(hwnd, &item.rcItem);
  HWND parent = GetParent(hwnd);
  if (parent != nullptr) SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

// A push button centres its text; BS_LEFT or BS_RIGHT alone move it to that side.
winsub::controls::TextAlign PushTextAlign(HWND hwnd) {
  auto horizontal = static_cast<LONG>(Style(hwnd) & BS_CENTER);
  if (horizontal == BS_LEFT) return winsub::controls::TextAlign::kLeft;
  if (horizontal == BS_RIGHT) return winsub::controls::TextAlign::kRight;
  return winsub::controls::TextAlign::kCentre;
}

void DrawPush(HWND hwnd, HDC dc, const ButtonState& state, const RECT& client) {
  winsub::controls::FillColour(dc, client, COLOR_BTNFACE);
  RECT edge = client;
  if (Type(hwnd) == BS_DEFPUSHBUTTON) {
    winsub::controls::FrameColour(dc, edge, COLOR_WINDOWFRAME);
    InflateRect(&edge, -1, -1);
  }
  winsub::controls::DrawEdge3d(dc, edge, state.pushed);
  RECT text = client;
  if (state.pushed) OffsetRect(&text, 1, 1);
  winsub::controls::DrawControlText(dc, state.font, winsub::controls::WindowText(hwnd), text,
                                    IsWindowEnabled(hwnd), PushTextAlign(hwnd));
}

// A disc of the given radius centred in the box, filled one row at a time.
void FillDisc(HDC dc, const RECT& box, double radius, int sysColour) {
  double centreX = (box.left + box.right) / 2.0, centreY = (box.top + box.bottom) / 2.0;
  for (LONG y = box.top; y < box.bottom; ++y) {
    double dy = y + 0.5 - centreY;
    if (dy * dy >= radius * radius) continue;
    double half = std::sqrt(radius * radius - dy * dy);
    auto left = static_cast<LONG>(std::lround(centreX - half));
    auto right = static_cast<LONG>(std::lround(centreX + half));
    if (right > left) winsub::controls::FillColour(dc, {left, y, right, y + 1}, sysColour);
  }
}

// The well of a box or radio button: white while it can be clicked, the face colour while
// pressed or disabled, as the label beside a disabled one is greyed.
int WellColour(const ButtonState& state, bool enabled) {
  return state.pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW;
}

// A radio button is round: a shadowed ring, the well inside it and the dot of a chosen one.
void DrawRadioMark(HDC dc, const ButtonState& state, const RECT& box, bool enabled) {
  double radius = (box.right - box.left) / 2.0;
  FillDisc(dc, box, radius, COLOR_BTNSHADOW);
  FillDisc(dc, box, radius - 1, WellColour(state, enabled));
  if (state.check != BST_UNCHECKED)
    FillDisc(dc, box, radius / 2 - 0.5,
             state.check == BST_CHECKED && enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
}

// A ticked box shows a tick; a filled square would read as "partly set", which is what a
// three-state box's middle state shows, greyed.
void DrawCheckMark(HDC dc, UINT check, const RECT& box, bool enabled) {
  RECT mark = box;
  InflateRect(&mark, -kCheckMarkInset, -kCheckMarkInset);
  if (check == BST_INDETERMINATE) winsub::controls::FillColour(dc, mark, COLOR_GRAYTEXT);
  if (check != BST_CHECKED) return;
  // Each column of the tick is three pixels deep: down for two columns, then up to the right.
  for (int column = 0; column < kTickColumns; ++column) {
    int top = kTickStartRow + kTickTurn - std::abs(column - kTickTurn);
    LONG x = mark.left + column, y = mark.top + top;
    winsub::controls::FillColour(dc, {x, y, x + 1, y + kTickDepth},
                                 enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  }
}

void DrawCheck(HWND hwnd, HDC dc, const ButtonState& state, const RECT& client) {
  winsub::controls::FillBackground(hwnd, dc, client, WM_CTLCOLORBTN, COLOR_BTNFACE);
  int top = client.top + ((client.bottom - client.top) - kCheckBoxSize) / 2;
  RECT box{client.left, top, client.left + kCheckBoxSize, top + kCheckBoxSize};
  LONG type = Type(hwnd);
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
    DrawRadioMark(dc, state, box, enabled);
  } else {
    winsub::controls::FillColour(dc, box, WellColour(state, enabled));
    winsub::controls::DrawEdge3d(dc, box, true);
  }
  if (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON) DrawCheckMark(dc, state.check, box, enabled);
  RECT text{box.right + kBoxTextGap, client.top, client.right, client.bottom};
  winsub::controls::DrawControlText(dc, state.font, winsub::controls::WindowText(hwnd), text, enabled);
}

void DrawGroup(HWND hwnd, HDC dc, const ButtonState& state, const RECT& client) {
  RECT frame{client.left, client.top + kGroupLineY, client.right, client.bottom};
  winsub::controls::FrameColour(dc, frame, COLOR_BTNSHADOW);
  std::u16string text = winsub::controls::WindowText(hwnd);
  if (text.empty()) return;
  RECT label{client.left + kGroupTextIndent, client.top, client.right - kGroupTextIndent,
             client.top + 2 * kGroupLineY + 1};
  winsub::controls::DrawControlText(dc, state.font, text, label, IsWindowEnabled(hwnd));
}

LRESULT OnPaint(HWND hwnd, const ButtonState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  if (dc == nullptr) return 0;
  RECT client{};
  GetClientRect(hwnd, &client);
  LONG type = Type(hwnd);
  if (type == BS_OWNERDRAW)
    DrawOwner(hwnd, dc, state);
  else if (type == BS_GROUPBOX)
    DrawGroup(hwnd, dc, state, client);
  else if (IsCheckType(type))
    DrawCheck(hwnd, dc, state, client);
  else
    DrawPush(hwnd, dc, state, client);
  EndPaint(hwnd, &paint);
  return 0;
}

// The button messages (BM_*); the rest go to DefWindowProcW.
LRESULT OnButtonMessage(HWND hwnd, ButtonState* state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETCHECK:
      return IsCheckType(Type(hwnd)) ? state->check : BST_UNCHECKED;
    case BM_SETCHECK:
      if (IsCheckType(Type(hwnd))) state->check = static_cast<UINT>(wParam) % 3;
      Redraw(hwnd);
      return 0;
    case BM_GETSTATE:
      return state->check | (state->pushed ? BST_PUSHED : 0) |
             (winsub::controls::HasFocus(hwnd) ? BST_FOCUS : 0);
    case BM_SETSTATE:
      SetPushed(hwnd, state, wParam != 0);
      return 0;
    case BM_SETSTYLE:
      SetWindowLongW(hwnd, GWL_STYLE,
                     static_cast<LONG>((static_cast<DWORD>(Style(hwnd)) & 0xFFFF0000u) | (wParam & 0xFFFFu)));
      if (lParam) Redraw(hwnd);
      return 0;
    case BM_CLICK:
      if (!IsWindowEnabled(hwnd) || Type(hwnd) == BS_GROUPBOX) return 0;
      SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_SETIMAGE: {
      HANDLE old = state->image;
      state->image = reinterpret_cast<HANDLE>(lParam);
      Redraw(hwnd);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
      return reinterpret_cast<LRESULT>(state->image);
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT OnMessage(HWND hwnd, ButtonState* state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return OnButtonDown(hwnd, state);
    case WM_LBUTTONUP:
      return OnButtonUp(hwnd, state, lParam);
    case WM_MOUSEMOVE:
      if (state->tracking) SetPushed(hwnd, state, Inside(hwnd, lParam));
      return 0;
    case WM_CAPTURECHANGED:
      if (state->tracking && reinterpret_cast<HWND>(lParam) != hwnd) {
        state->tracking = false;
        SetPushed(hwnd, state, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) SetPushed(hwnd, state, true);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && state->pushed) {
        SetPushed(hwnd, state, false);
        Click(hwnd, state);
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (message == WM_KILLFOCUS && !state->tracking) SetPushed(hwnd, state, false);
      Redraw(hwnd);
      if (Style(hwnd) & BS_NOTIFY) NotifyParent(hwnd, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
      return 0;
    case WM_NCHITTEST:
      if (Type(hwnd) == BS_GROUPBOX) return HTTRANSPARENT;
      break;
    case WM_SETFONT:
      state->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) Redraw(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state->font);
    case WM_SETTEXT: {
      LRESULT done = DefWindowProcW(hwnd, message, wParam, lParam);
      Redraw(hwnd);
      return done;
    }
    default:
      return OnButtonMessage(hwnd, state, message, wParam, lParam);
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

winsub::controls::ControlFrame<ButtonState> gButtons{
    .own = OnMessage,
    .paint = OnPaint,
    .dialogCode = DialogCode,
    .enable = winsub::controls::EnableRepaint::kKeepBackground};
}  // namespace

namespace winsub::controls {
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl(gButtons, hwnd, message, wParam, lParam);
}
}  // namespace winsub::controls
