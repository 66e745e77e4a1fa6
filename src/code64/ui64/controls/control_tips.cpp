#include "ui64/controls/control_tips.h"

#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "settings/services/decorated_strings.h"
#include "ui64/controls/kind_support.h"
#include "ui64/module_calls/preset_calls.h"
#include "ui64/module_calls/preset_list_rows.h"
#include "ui64/session/tip_window.h"
#include "winsub/gdi.h"

namespace {
constexpr int kTipChars = 1025;
// Room kept between a moved tip and the edge of the screen or the taskbar.
constexpr int kEdgeRoomX = 16;
constexpr int kEdgeRoomY = 12;
// The tip window's border and padding around its text.
constexpr int kTipPadX = 8;
constexpr int kTipPadY = 6;
constexpr int kTipTextInset = 2;
constexpr COLORREF kTipColour = 0x00D8FFFF;
constexpr WCHAR kTaskbarClass[] = u"Shell_TrayWnd";

bool IsCombo(const ControlRecord* control) {
  return control->kind == kControlComboBox || control->kind == kControlPictureCombo;
}

// What one tip will show and where.
struct TipText {
  WCHAR text[kTipChars];
  SIZE size;
  int x;
  int y;
};

// A copy of the page's font (same LOGFONT) selected into dc; the caller deletes it.
HFONT SelectPageFont(HWND pageWindow, HDC dc) {
  auto pageFont = reinterpret_cast<HFONT>(SendMessageW(pageWindow, WM_GETFONT, 0, 0));
  LOGFONTW logFont{};
  if (!pageFont || !GetObjectW(pageFont, sizeof logFont, &logFont)) return nullptr;
  HFONT font = CreateFontIndirectW(&logFont);
  if (font) SelectObject(dc, font);
  return font;
}

// Lines cut at line feeds: the widest line, the last line's height once per line.
SIZE MeasureLinesByFeeds(HDC dc, const WCHAR* text) {
  SIZE total{0, 0};
  int lines = 0;
  for (const WCHAR* line = text;; ++lines) {
    int length = 0;
    while (line[length] && line[length] != '\n') ++length;
    SIZE size{};
    GetTextExtentPoint32W(dc, line, length, &size);
    if (size.cx > total.cx) total.cx = size.cx;
    total.cy = size.cy;
    if (!line[length]) break;
    line += length + 1;
  }
  total.cy *= lines + 1;
  return total;
}

// Lines cut at CR LF: the widest line, the sum of the line heights.
SIZE MeasureLinesByBreaks(HDC dc, const WCHAR* text) {
  SIZE total{0, 0};
  for (const WCHAR* line = text;;) {
    int length = 0;
    while (line[length] && line[length] != '\r') ++length;
    SIZE size{};
    GetTextExtentPoint32W(dc, line, length, &size);
    if (size.cx > total.cx) total.cx = size.cx;
    total.cy += size.cy;
    if (!line[length]) break;
    line += length + 1;
    if (*line == '\n') ++line;
  }
  return total;
}

// Every backslash-n pair of a preset comment becomes a line break (CR LF).
void ExpandLineBreaks(WCHAR* text) {
  WCHAR copy[kTipChars];
  int n = 0;
  for (int i = 0; text[i] && n < kTipChars - 2; ++i) {
    if (text[i] == '\\' && text[i + 1] == 'n') {
      copy[n++] = '\r';
      copy[n++] = '\n';
      ++i;
    } else {
      copy[n++] = text[i];
    }
  }
  copy[n] = 0;
  for (int i = 0; i <= n; ++i) text[i] = copy[i];
}

RECT WindowRectInPage(HWND window, HWND pageWindow) {
  RECT rect{};
  GetWindowRect(window, &rect);
  MapWindowPoints(nullptr, pageWindow, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The preset under the anchor of an icon list: its comment, the anchor moved to the cell's
// centre. False when the anchor is on no cell of the first row or the comment is empty.
bool PresetIconTip(PrinterContext* context, const ControlRecord* control, HWND pageWindow, HDC dc,
                   TipText* tip) {
  const OwnerDrawItemSize* cell = FindOwnerDrawItemSize(control->controlId);
  if (!cell || !cell->width || !cell->height || !control->window) return false;
  RECT list = WindowRectInPage(control->window, pageWindow);
  int column = (tip->x - list.left) / cell->width;
  LRESULT index = SendMessageW(control->window, LB_GETTOPINDEX, 0, 0) + column;
  if (tip->x < list.left || index >= SendMessageW(control->window, LB_GETCOUNT, 0, 0) ||
      tip->y >= list.top + cell->height)
    return false;
  tip->x = list.left + column * cell->width + cell->width / 2;
  tip->y = list.top + cell->height / 2;
  PushDevmodeSnapshot(context);
  tip->text[0] = 0;
  GetPresetRowText(context, control, static_cast<int>(index), kPresetRowComment, tip->text);
  PopDevmodeSnapshot(context, 1);
  ExpandLineBreaks(tip->text);
  tip->size = MeasureLinesByBreaks(dc, tip->text);
  return tip->size.cx > 0;
}

// The text of a combo entry's tip: the value's own tip string, else the entry's text.
void ComboEntryTip(PrinterContext* context, const ControlRecord* control, int entry, HDC dc, TipText* tip) {
  LRESULT data = SendMessageW(control->window, CB_GETITEMDATA, static_cast<WPARAM>(entry), 0);
  WORD stringId = data == CB_ERR ? 0 : GetValueTipText(control->controlId, static_cast<WORD>(data));
  tip->text[0] = 0;
  if (stringId)
    LoadResourceString(context, stringId, tip->text, kTipChars, 0);
  else if (SendMessageW(control->window, CB_GETLBTEXTLEN, static_cast<WPARAM>(entry), 0) < kTipChars)
    SendMessageW(control->window, CB_GETLBTEXT, static_cast<WPARAM>(entry),
                 reinterpret_cast<LPARAM>(tip->text));
  int length = 0;
  while (tip->text[length]) ++length;
  GetTextExtentPoint32W(dc, tip->text, length, &tip->size);
}

// The tip's text and size for the control; false when it gets none.
bool MakeTipText(PrinterContext* context, const ControlRecord* control, HWND pageWindow, int entry,
                 TipText* tip) {
  bool wanted = control->tipTextId || (IsCombo(control) && entry >= 0) || control->kind == kControlIconList;
  if (!wanted) return false;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  HFONT font = SelectPageFont(pageWindow, dc);
  bool made = true;
  if (control->tipTextId) {
    tip->text[0] = 0;
    LoadResourceString(context, control->tipTextId, tip->text, kTipChars, 0);
    tip->size = MeasureLinesByFeeds(dc, tip->text);
  } else if (IsCombo(control)) {
    ComboEntryTip(context, control, entry, dc, tip);
  } else {
    made = PresetIconTip(context, control, pageWindow, dc, tip);
  }
  DeleteDC(dc);
  if (font) DeleteObject(font);
  return made;
}

// The screen less the taskbar: on whichever side of the middle the taskbar lies, its inner
// edge becomes that side's bound.
RECT TipBounds() {
  RECT bounds{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND taskbar = FindWindowW(kTaskbarClass, nullptr);
  RECT bar{};
  if (!taskbar || !GetWindowRect(taskbar, &bar)) return bounds;
  int middleX = bounds.right / 2, middleY = bounds.bottom / 2;
  if (bar.left > middleX)
    bounds.right = bar.left;
  else if (bar.right < middleX)
    bounds.left = bar.right;
  else if (bar.bottom < middleY)
    bounds.top = bar.bottom;
  else if (bar.top > middleY)
    bounds.bottom = bar.top;
  return bounds;
}

// The anchor to the screen, moved left or up when the tip would leave the bounds.
POINT PlaceTip(HWND pageWindow, const TipText& tip) {
  POINT at{tip.x, tip.y};
  ClientToScreen(pageWindow, &at);
  RECT bounds = TipBounds();
  if (at.x + tip.size.cx + kEdgeRoomX > bounds.right) {
    at.x = bounds.right - (tip.size.cx + kEdgeRoomX);
    if (at.x < bounds.left + kEdgeRoomX) at.x = bounds.left + kEdgeRoomX;
  }
  if (at.y + tip.size.cy + kEdgeRoomY > bounds.bottom) {
    at.y = bounds.bottom - (tip.size.cy + kEdgeRoomY);
    if (at.y < bounds.top + kEdgeRoomY) at.y = bounds.top + kEdgeRoomY;
  }
  return at;
}

// The dropped list's rectangle for the combo kinds, else the control window's.
RECT TargetRect(const TipState* tips, HWND pageWindow) {
  RECT rect{};
  HWND target = tips->tipTarget;
  auto* control = reinterpret_cast<const ControlRecord*>(GetWindowLongPtrW(target, GWLP_USERDATA));
  if (control && control->window == target && IsCombo(control) &&
      SendMessageW(target, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&rect)))
    return rect;
  (void)pageWindow;
  GetWindowRect(target, &rect);
  return rect;
}
}  // namespace

void ShowBalloonTip(PrinterContext* context, const ControlRecord* control, HWND pageWindow, int x, int y,
                    int entry) {
  TipState* tips = context ? GetTipState(context) : nullptr;
  if (!tips) return;
  int key = x;
  // The printer pictures' tips follow the tray under the pointer, so they are told apart by y.
  if (control && (control->controlId == kControl_RPD_IDC_BASIC_BMP_PRINTER ||
                  control->controlId == kControl_RPD_IDC_BASIC_BMP_EXTENSIONS))
    key = y;
  if (control && IsCombo(control)) {
    if (entry < 0 && control->window)
      entry = static_cast<int>(SendMessageW(control->window, CB_GETCURSEL, 0, 0));
    if (entry >= 0) key = entry;
  }
  bool pending = tips->tipTimer != 0;
  if (control && control->controlId == tips->tipControlId && key == tips->tipKey) return;
  // A general removal never withdraws a tip that is still waiting to be shown.
  if (!control && tips->tipWindow && pending) return;
  if (!control && !tips->tipWindow && !pending) return;
  DestroyTip(tips, pageWindow);
  if (!control || !pageWindow) return;
  auto* tip = new TipText{};
  tip->x = x;
  tip->y = y;
  if (MakeTipText(context, control, pageWindow, entry, tip)) {
    POINT at = PlaceTip(pageWindow, *tip);
    HWND window =
        CreateWindowExW(0, u"STATIC", tip->text, WS_POPUP | WS_BORDER, at.x, at.y, tip->size.cx + kTipPadX,
                        tip->size.cy + kTipPadY, pageWindow, nullptr, context->resourceModule, nullptr);
    if (window) {
      SendMessageW(window, WM_SETFONT, static_cast<WPARAM>(SendMessageW(pageWindow, WM_GETFONT, 0, 0)), 0);
      // The control id rides on the window too, so that a reader of the screen can tell
      // whose tip it is.
      SetWindowLongPtrW(window, GWLP_USERDATA, control->controlId);
      tips->tipWindow = window;
      tips->tipControlId = control->controlId;
      tips->tipKey = key;
      tips->tipTarget = control->window;
      tips->tipTimer = SetTimer(pageWindow, kTipTimerId, kTipDelayMs, nullptr);
      tips->tipTimerWindow = tips->tipTimer ? pageWindow : nullptr;
    }
  }
  delete tip;
}

void UpdateControlTip(PrinterContext* context, const ControlRecord* control, HWND pageWindow, int x, int y) {
  ShowBalloonTip(context, control, pageWindow, x, y, -1);
}

void PaintTipWindow(PrinterContext* context) {
  TipState* tips = FindTipState(context);
  if (!tips || !tips->tipWindow) return;
  HWND window = tips->tipWindow;
  auto* text = new WCHAR[kTipChars]{};
  GetWindowTextW(window, text, kTipChars);
  HDC dc = GetDC(window);
  if (dc) {
    auto tipFont = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    LOGFONTW logFont{};
    HFONT font =
        tipFont && GetObjectW(tipFont, sizeof logFont, &logFont) ? CreateFontIndirectW(&logFont) : nullptr;
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(kTipColour);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    COLORREF oldColour = SetTextColor(dc, 0);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT inner{client.left + kTipTextInset, client.top + kTipTextInset, client.right - kTipTextInset,
               client.bottom - kTipTextInset};
    DrawTextW(dc, text, -1, &inner, DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont) SelectObject(dc, oldFont);
    if (font) DeleteObject(font);
    ReleaseDC(window, dc);
  }
  delete[] text;
  ValidateRect(window, nullptr);
}

void ShowWaitingTip(PrinterContext* context, HWND pageWindow) {
  TipState* tips = FindTipState(context);
  // A tick of a timer the tip record no longer waits on (or one set on another page) is stopped
  // where it ticks: left running it would wake this page every second for ever.
  if (!tips || !tips->tipTimer || tips->tipTimerWindow != pageWindow) {
    KillTimer(pageWindow, kTipTimerId);
    return;
  }
  KillTimer(pageWindow, tips->tipTimer);
  tips->tipTimer = 0;
  tips->tipTimerWindow = nullptr;
  if (!tips->tipWindow || !tips->tipTarget) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  RECT rect = TargetRect(tips, pageWindow);
  bool over =
      cursor.x >= rect.left && cursor.x < rect.right && cursor.y >= rect.top && cursor.y < rect.bottom;
  HWND focus = GetFocus();
  HWND focusParent = focus ? GetParent(focus) : nullptr;
  HWND targetParent = GetParent(tips->tipTarget);
  bool sameDialog = focusParent && (focusParent == targetParent || focusParent == GetParent(targetParent));
  if (!over || !sameDialog) return;
  ShowWindow(tips->tipWindow, SW_SHOWNOACTIVATE);
  PaintTipWindow(context);
}
