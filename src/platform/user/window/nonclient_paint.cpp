// The frame and caption a window's default procedure paints at WM_NCPAINT: a button-face
// frame with a shadow line round it and, for a captioned window, the caption bar with the
// window's text, and the window's own scroll bars, so that a picture of a window shows it as a
// screen would.
#include "user/window/nonclient_paint.h"

#include <string>

#include "user/controls/own_bar.h"
#include "user/window/window_table.h"
#include "winsub/gdi.h"

namespace winsub::user {
namespace {
constexpr int kCaptionTextInset = 4;

void FillColour(HDC dc, const RECT& rect, int colourIndex) {
  FillRect(dc, &rect, GetSysColorBrush(colourIndex));
}

// The four frame bands, the shadow line round the whole window and the caption.
void PaintFrame(HWND hwnd, HDC dc, DWORD style, const RECT& insets, const RECT& whole) {
  FillColour(dc, RECT{0, 0, whole.right, insets.top}, COLOR_BTNFACE);
  FillColour(dc, RECT{0, whole.bottom - insets.bottom, whole.right, whole.bottom}, COLOR_BTNFACE);
  FillColour(dc, RECT{0, 0, insets.left, whole.bottom}, COLOR_BTNFACE);
  FillColour(dc, RECT{whole.right - insets.left, 0, whole.right, whole.bottom}, COLOR_BTNFACE);
  FrameRect(dc, &whole, GetSysColorBrush(COLOR_BTNSHADOW));
  int caption = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
  if (caption <= 0) return;
  RECT bar{insets.left, insets.top - caption, whole.right - insets.left, insets.top};
  FillColour(dc, bar, COLOR_ACTIVECAPTION);
  WCHAR text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  int oldMode = SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  bar.left += kCaptionTextInset;
  DrawTextW(dc, text, -1, &bar, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, oldFont);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldText);
}
}  // namespace

LRESULT PaintNonClient(HWND hwnd) {
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  DWORD exStyle = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
  RECT insets = FrameInsets(style, exStyle);
  bool frame = insets.left > 0 || insets.top > 0;
  if (!frame && !(style & (WS_VSCROLL | WS_HSCROLL))) return 0;
  RECT whole{};
  GetWindowRect(hwnd, &whole);
  OffsetRect(&whole, -whole.left, -whole.top);
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return 0;
  if (frame) PaintFrame(hwnd, dc, style, insets, whole);
  winsub::controls::PaintOwnBar(hwnd, dc);
  ReleaseDC(hwnd, dc);
  return 0;
}
}  // namespace winsub::user
