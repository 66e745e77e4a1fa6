#include "ui_check_cut.h"

#include <algorithm>
#include <vector>

#include "ui_check_looks.h"
#include "ui_state.h"
#include "winsub/commctrl.h"
#include "winsub/gdi.h"
#include "winsub/wtext.h"

namespace {
// Room a check box's or radio button's mark takes beside its text, a push button's frame, a
// group box's corners and a drop-down list's arrow, in pixels.
constexpr int kMarkRoom = 16;
constexpr int kFrameRoom = 4;
constexpr int kGroupRoom = 12;
constexpr int kNoWrapRoom = 1 << 20;  // wider than any line

LONG StaticType(HWND hwnd) { return StyleOf(hwnd) & static_cast<LONG>(SS_TYPEMASK); }

// Whether the text, laid out in the control's font within room pixels (wrapped or on one line),
// is wider than room or, with checkHeight, taller than the client area.
bool MeasureCuts(HWND hwnd, const std::u16string& text, int room, bool wrap, bool checkHeight,
                 const RECT& client) {
  HDC dc = GetDC(hwnd);
  if (dc == nullptr) return false;
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  RECT need{0, 0, std::max(room, 1), 0};
  DrawTextW(dc, text.c_str(), -1, &need, DT_CALCRECT | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
  if (old) SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return need.right > room || (checkHeight && need.bottom > client.bottom);
}

// Whether the box shows a vertical scroll bar with somewhere to go, so that a person can bring
// every line into view.
bool ScrollBarReaches(HWND hwnd) {
  if (!(StyleOf(hwnd) & WS_VSCROLL)) return false;
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hwnd, SB_VERT, &info)) return false;
  if (info.nPage == 0) return info.nMax > info.nMin;
  return info.nMax - info.nMin + 1 > static_cast<int>(info.nPage);
}

// Whether the box shows a horizontal scroll bar whose range spans a line that wide.
bool AcrossBarReaches(HWND hwnd, int width) {
  if (!(StyleOf(hwnd) & WS_HSCROLL)) return false;
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hwnd, SB_HORZ, &info)) return false;
  return info.nMax - info.nMin + 1 > static_cast<int>(info.nPage) && info.nMax - info.nMin + 1 >= width;
}

// Whether a line of the box (a list's entry, an edit's line that does not wrap) is wider than
// room pixels with no horizontal bar to reach its end.
bool LinesRunPast(HWND hwnd, const std::vector<std::u16string>& lines, int room) {
  int widest = 0;
  for (const std::u16string& line : lines)
    widest = std::max(widest, TextWidth(hwnd, line.substr(0, line.find_last_not_of(u' ') + 1)));
  return widest > room && !AcrossBarReaches(hwnd, widest);
}

// A list's entries (drawn by the list itself, not its owner) wider than the box.
bool ListCutsAcross(HWND hwnd, const RECT& client) {
  if (StyleOf(hwnd) & (LBS_MULTICOLUMN | LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) return false;
  std::vector<std::u16string> entries;
  LRESULT count = SendMessageW(hwnd, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::u16string text(static_cast<size_t>(std::max<LRESULT>(SendMessageW(hwnd, LB_GETTEXTLEN, i, 0), 0)),
                        u' ');
    SendMessageW(hwnd, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    entries.push_back(text);
  }
  return LinesRunPast(hwnd, entries, client.right - client.left - kFrameRoom);
}

// A multi-line edit that does not wrap (ES_AUTOHSCROLL or WS_HSCROLL) with a line wider than it.
bool EditCutsAcross(HWND hwnd, const std::u16string& text, const RECT& client) {
  if (!(StyleOf(hwnd) & (ES_AUTOHSCROLL | WS_HSCROLL))) return false;
  std::vector<std::u16string> lines;
  for (size_t from = 0, at = 0; from <= text.size(); from = at + 2) {
    at = std::min(text.find(u"\r\n", from), text.size());
    lines.push_back(text.substr(from, at - from));
  }
  return LinesRunPast(hwnd, lines, client.right - client.left - 2 * kFrameRoom);
}

// A one-column list whose rows run under its bottom with no bar to reach them.
bool ListCutsRows(HWND hwnd) {
  if (StyleOf(hwnd) & LBS_MULTICOLUMN) return false;
  RECT client{};
  GetClientRect(hwnd, &client);
  LRESULT count = SendMessageW(hwnd, LB_GETCOUNT, 0, 0);
  LRESULT row = SendMessageW(hwnd, LB_GETITEMHEIGHT, 0, 0);
  if (count <= 0 || row <= 0 || client.bottom - client.top <= 1) return false;
  if (count * row <= client.bottom - client.top) return false;
  return !ScrollBarReaches(hwnd);
}
}  // namespace

bool IsTextStatic(HWND hwnd) {
  if (!IsClass(hwnd, u"STATIC")) return false;
  LONG type = StaticType(hwnd);
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
         type == SS_LEFTNOWORDWRAP;
}

// Whether the control's font cuts its text: a line wider than the room beside its mark or
// inside its frame, or wrapped lines taller than the control; or whether a text box or a list
// holds lines under its bottom that no scroll bar reaches.
bool IsClipped(HWND hwnd, const std::u16string& text) {
  RECT client{};
  GetClientRect(hwnd, &client);
  if (IsClass(hwnd, u"LISTBOX")) return ListCutsRows(hwnd) || ListCutsAcross(hwnd, client);
  if (text.empty()) return false;
  // A control collapsed to a pixel shows nothing, so it cuts nothing either.
  if (client.right - client.left <= 1 || client.bottom - client.top <= 1) return false;
  int room = client.right - client.left;
  bool wrap = false, checkHeight = true;
  if (IsTextStatic(hwnd)) {
    LONG type = StaticType(hwnd);
    wrap = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
  } else if (IsClass(hwnd, u"BUTTON")) {
    LONG type = ButtonType(hwnd);
    if (type == BS_GROUPBOX) {
      room -= kGroupRoom;
      checkHeight = false;
    } else if (IsCheckButton(hwnd)) {
      room -= kMarkRoom;
    } else {
      room -= kFrameRoom;
    }
    wrap = (StyleOf(hwnd) & BS_MULTILINE) != 0 || type == BS_OWNERDRAW;
  } else if (IsClass(hwnd, u"COMBOBOX")) {
    room -= GetSystemMetrics(SM_CXVSCROLL) + kFrameRoom;
    checkHeight = false;
  } else if (IsClass(hwnd, u"EDIT") && (StyleOf(hwnd) & ES_MULTILINE)) {
    // Lines under the box's bottom are out of reach unless its scroll bar moves to them. Blank
    // lines at the end show nothing, so they cut nothing.
    size_t end = text.find_last_not_of(u" \t\r\n");
    if (end == std::u16string::npos) return false;
    if (EditCutsAcross(hwnd, text, client)) return true;
    if (ScrollBarReaches(hwnd)) return false;
    room -= kFrameRoom;
    // Lines that do not wrap were measured across above; only their height counts here.
    if (StyleOf(hwnd) & (ES_AUTOHSCROLL | WS_HSCROLL)) room = kNoWrapRoom;
    wrap = true;
    std::u16string shown = text.substr(0, end + 1);
    return MeasureCuts(hwnd, shown, room, wrap, true, client);
  } else {
    return false;
  }
  return MeasureCuts(hwnd, text, room, wrap, checkHeight, client);
}

// Whether a line a control's paint drew clipped to its rectangle runs past it, measured in the
// font it was drawn with (an owner-drawn list draws in its own font, not the one the control
// answers WM_GETFONT with; a static drawn as one line cuts what a measure with wrapping keeps).
bool IsDrawnPastItsClip(const winsub::gdi::DrawRecord& d) {
  if (d.text.empty() || d.window == nullptr || !(d.options & ETO_CLIPPED) || d.call != "ExtTextOutW")
    return false;
  // A control collapsed to a pixel shows nothing; a report list's cells and headers are clipped to
  // their columns.
  RECT client{};
  GetClientRect(d.window, &client);
  if (client.right - client.left <= 1) return false;
  HDC dc = GetDC(d.window);
  if (dc == nullptr) return false;
  LOGFONTW lf{};
  lf.lfHeight = d.height;
  lstrcpynW(lf.lfFaceName, d.face.c_str(), LF_FACESIZE);
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  RECT need{0, 0, 1, 0};
  // Spaces that pad an entry show nothing, so they cut nothing either.
  std::u16string shown = d.text.substr(0, d.text.find_last_not_of(u' ') + 1);
  DrawTextW(dc, shown.c_str(), -1, &need, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  if (old) SelectObject(dc, old);
  if (font) DeleteObject(font);
  ReleaseDC(d.window, dc);
  return d.escapement == 0 && d.point.x + need.right > d.rect.right;
}
