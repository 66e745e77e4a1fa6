// EDIT: one line or many, with a text limit, a password character, read-only and number-only
// styles, a selection, typing (with backspace and delete), the clipboard and one level of undo.
// Every change of the text, typed or set, tells the parent EN_UPDATE and then EN_CHANGE, as a
// Windows edit does (a multi-line edit stays silent when its text is set). A multi-line edit
// asked for a vertical bar (WS_VSCROLL) always shows it, greyed while its lines fit, and
// scrolls by it, by the mouse wheel, by EM_LINESCROLL and EM_SCROLL, and to keep the caret in
// view as it moves. Without ES_AUTOHSCROLL or WS_HSCROLL its lines wrap at the box's width; with
// them they run on, and a horizontal bar (WS_HSCROLL, shown the same way) and the caret scroll
// across them. A single-line edit may be given a hint (EM_SETCUEBANNER), drawn grey while its
// text is empty and, unless asked otherwise, while it does not have the focus.
#include <algorithm>
#include <string>
#include <vector>

#include "user/controls/control_common.h"
#include "user/controls/control_frame.h"
#include "user/controls/control_procs.h"
#include "user/controls/edit_lines.h"
#include "user/controls/own_bar.h"
#include "user/controls/user_actions.h"
#include "winsub/commctrl.h"

namespace {
using winsub::controls::NotifyParent;
using winsub::controls::Style;

const size_t kDefaultLimit = 0x7FFE;  // what a new edit accepts before EM_LIMITTEXT
const size_t kUnlimited = 0x7FFFFFFE;
const WCHAR kPasswordMask = u'*';
const WCHAR kCtrlC = 3, kCtrlV = 22, kCtrlX = 24, kCtrlZ = 26;
const int kLineHeight = 13;
const int kInset = 2;
const int kTextInset = 2;  // the text's own inset inside its line, as the shared painting draws it

struct EditState {
  std::u16string text;
  size_t selStart = 0, selEnd = 0;  // selStart <= selEnd; the caret is at selEnd
  size_t limit = kDefaultLimit;
  WCHAR password = 0;
  bool modified = false;
  std::u16string undo;
  bool canUndo = false;
  HFONT font = nullptr;
  size_t top = 0;               // the first line shown
  int left = 0;                 // the pixels the lines are scrolled across
  bool wantsBar = false;        // multi-line, made with WS_VSCROLL
  bool wantsAcrossBar = false;  // multi-line, made with WS_HSCROLL
  bool wraps = false;           // multi-line, made without ES_AUTOHSCROLL or WS_HSCROLL
  std::u16string cue;           // the hint shown while the text is empty
  bool cueWhileFocused = false;
};

bool IsMultiLine(HWND hwnd) { return (Style(hwnd) & ES_MULTILINE) != 0; }
bool IsReadOnly(HWND hwnd) { return (Style(hwnd) & ES_READONLY) != 0; }

using winsub::controls::ShownLine;

// The pixels a line's text may take across the box.
int TextRoom(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  return client.right - client.left - 2 * (kInset + kTextInset);
}

// Runs measure with a DC of the window that holds the edit's font.
template <class Measure>
auto WithFont(HWND hwnd, const EditState& state, Measure measure) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = dc != nullptr && state.font != nullptr ? SelectObject(dc, state.font) : nullptr;
  auto answer = measure(dc);
  if (old != nullptr) SelectObject(dc, old);
  if (dc != nullptr) ReleaseDC(hwnd, dc);
  return answer;
}

// The lines the box shows (one line for a single-line edit).
std::vector<ShownLine> Lines(HWND hwnd, const EditState& state) {
  return WithFont(hwnd, state, [&](HDC dc) {
    return winsub::controls::LayOutLines(dc, state.text, IsMultiLine(hwnd), state.wraps ? TextRoom(hwnd) : 0);
  });
}

int Widest(HWND hwnd, const EditState& state, const std::vector<ShownLine>& lines) {
  return WithFont(hwnd, state, [&](HDC dc) { return winsub::controls::WidestLine(dc, state.text, lines); });
}

// A line is as tall as the font's characters.
int LineHeight(HWND hwnd, const EditState& state) {
  if (state.font == nullptr) return kLineHeight;
  return WithFont(hwnd, state, [&](HDC dc) {
    TEXTMETRICW metrics{};
    bool measured = dc != nullptr && GetTextMetricsW(dc, &metrics) && metrics.tmHeight > 0;
    return measured ? static_cast<int>(metrics.tmHeight) : kLineHeight;
  });
}

// A line's step across: a character's average width.
int AverageWidth(HWND hwnd, const EditState& state) {
  return WithFont(hwnd, state, [&](HDC dc) {
    TEXTMETRICW metrics{};
    bool measured = dc != nullptr && GetTextMetricsW(dc, &metrics) && metrics.tmAveCharWidth > 0;
    return measured ? static_cast<int>(metrics.tmAveCharWidth) : kLineHeight / 2;
  });
}

// The whole lines the box shows.
size_t VisibleLines(HWND hwnd, const EditState& state) {
  RECT client{};
  GetClientRect(hwnd, &client);
  int lines = (client.bottom - client.top - 2 * kInset) / LineHeight(hwnd, state);
  return lines > 0 ? static_cast<size_t>(lines) : 1;
}

// The horizontal bar spans the widest line; its page is the room across the box.
void UpdateAcrossBar(HWND hwnd, const EditState& state, const std::vector<ShownLine>& lines) {
  if (!state.wantsAcrossBar) return;
  int room = std::max(TextRoom(hwnd), 1);
  winsub::controls::SetOwnBar(hwnd, SB_HORZ,
                              {std::max(Widest(hwnd, state, lines), room), room, state.left, true});
}

void SetBars(HWND hwnd, const EditState& state) {
  std::vector<ShownLine> shown = Lines(hwnd, state);
  UpdateAcrossBar(hwnd, state, shown);
  if (!state.wantsBar) return;
  winsub::controls::SetOwnBar(hwnd, SB_VERT,
                              {static_cast<int>(shown.size()), static_cast<int>(VisibleLines(hwnd, state)),
                               static_cast<int>(state.top), true});
}

void UpdateBar(HWND hwnd, const EditState& state) {
  if (!state.wantsBar && !state.wantsAcrossBar) return;
  LONG before = Style(hwnd);
  SetBars(hwnd, state);
  // A bar that came narrowed the room the other measured: measure again.
  if (Style(hwnd) != before) SetBars(hwnd, state);
}

// Shows the lines from top on, no further than the last page; answers the lines it moved.
long ScrollTo(HWND hwnd, EditState* state, long top) {
  if (!IsMultiLine(hwnd)) return 0;
  long last = static_cast<long>(Lines(hwnd, *state).size()) - static_cast<long>(VisibleLines(hwnd, *state));
  top = std::min(top, last);
  top = std::max(top, 0L);
  long moved = top - static_cast<long>(state->top);
  state->top = static_cast<size_t>(top);
  UpdateBar(hwnd, *state);
  if (moved != 0) InvalidateRect(hwnd, nullptr, TRUE);
  return moved;
}

// Shows the lines from left pixels across on, no further than the widest line's end.
void ScrollAcrossTo(HWND hwnd, EditState* state, int left) {
  if (!IsMultiLine(hwnd) || state->wraps) return;
  std::vector<ShownLine> lines = Lines(hwnd, *state);
  left = std::clamp(left, 0, std::max(Widest(hwnd, *state, lines) - TextRoom(hwnd), 0));
  if (left == state->left) return;
  state->left = left;
  UpdateBar(hwnd, *state);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls just enough that the caret's line shows and, on lines that run on, the caret itself.
void ScrollCaretIntoView(HWND hwnd, EditState* state) {
  std::vector<ShownLine> lines = Lines(hwnd, *state);
  size_t line = winsub::controls::LineOfOffset(lines, state->selEnd);
  size_t shown = VisibleLines(hwnd, *state);
  if (line < state->top) ScrollTo(hwnd, state, static_cast<long>(line));
  if (line >= state->top + shown) ScrollTo(hwnd, state, static_cast<long>(line - shown + 1));
  int x = WithFont(hwnd, *state, [&](HDC dc) {
    return winsub::controls::PieceWidth(dc, state->text, lines[line].start,
                                        state->selEnd - lines[line].start);
  });
  int room = TextRoom(hwnd);
  if (x < state->left) ScrollAcrossTo(hwnd, state, x);
  if (x > state->left + room) ScrollAcrossTo(hwnd, state, x - room);
  UpdateBar(hwnd, *state);
}

// The window manager keeps the text too, for whoever reads the window from outside.
void Mirror(HWND hwnd, const EditState& state) {
  DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(state.text.c_str()));
}

void Changed(HWND hwnd, EditState* state, bool notify) {
  state->modified = true;
  Mirror(hwnd, *state);
  InvalidateRect(hwnd, nullptr, TRUE);
  ScrollCaretIntoView(hwnd, state);
  if (!notify) return;
  NotifyParent(hwnd, EN_UPDATE);
  NotifyParent(hwnd, EN_CHANGE);
}

void Select(EditState* state, size_t start, size_t end) {
  size_t size = state->text.size();
  start = start > size ? size : start;
  end = end > size ? size : end;
  state->selStart = start < end ? start : end;
  state->selEnd = start < end ? end : start;
}

std::u16string Cased(HWND hwnd, std::u16string text) {
  LONG style = Style(hwnd);
  for (WCHAR& c : text) {
    if ((style & ES_UPPERCASE) && c >= u'a' && c <= u'z') c = static_cast<WCHAR>(c - u'a' + u'A');
    if ((style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') c = static_cast<WCHAR>(c - u'A' + u'a');
  }
  return text;
}

// Puts text in place of the selection. Text longer than the limit leaves room for is cut when
// whole is false and refused (EN_MAXTEXT) when it is true. Answers whether the text changed.
bool ReplaceSelection(HWND hwnd, EditState* state, std::u16string insert, bool whole) {
  size_t kept = state->text.size() - (state->selEnd - state->selStart);
  size_t room = state->limit > kept ? state->limit - kept : 0;
  if (insert.size() > room) {
    NotifyParent(hwnd, EN_MAXTEXT);
    if (whole || room == 0) return false;
    insert.resize(room);
  }
  if (insert.empty() && state->selStart == state->selEnd) return false;
  state->undo = state->text;
  state->canUndo = true;
  state->text.replace(state->selStart, state->selEnd - state->selStart, Cased(hwnd, insert));
  state->selStart = state->selEnd = state->selStart + insert.size();
  Changed(hwnd, state, true);
  return true;
}

// Backspace or delete with nothing selected takes the character before or after the caret.
void DeleteOne(HWND hwnd, EditState* state, bool before) {
  if (state->selStart == state->selEnd) {
    if (before && state->selStart == 0) return;
    if (!before && state->selEnd >= state->text.size()) return;
    if (before) --state->selStart;
    if (!before) ++state->selEnd;
  }
  ReplaceSelection(hwnd, state, u"", false);
}

std::u16string SelectedText(const EditState& state) {
  return state.text.substr(state.selStart, state.selEnd - state.selStart);
}

void CopySelection(HWND hwnd, const EditState& state) {
  if (state.password != 0 || state.selStart == state.selEnd) return;
  winsub::controls::PutTextOnClipboard(hwnd, SelectedText(state));
}

// A single-line edit takes the first line of what is pasted.
LRESULT Paste(HWND hwnd, EditState* state) {
  if (IsReadOnly(hwnd)) return 0;
  std::u16string text = winsub::controls::ClipboardText(hwnd);
  if (!IsMultiLine(hwnd)) text = text.substr(0, text.find_first_of(u"\r\n"));
  if (!text.empty()) ReplaceSelection(hwnd, state, text, false);
  return 0;
}

LRESULT OnChar(HWND hwnd, EditState* state, WCHAR c) {
  if (c == kCtrlC) CopySelection(hwnd, *state);
  if (IsReadOnly(hwnd)) return 0;
  if (c == kCtrlV) return Paste(hwnd, state);
  if (c == kCtrlX) {
    CopySelection(hwnd, *state);
    if (state->password == 0) ReplaceSelection(hwnd, state, u"", false);
    return 0;
  }
  if (c == kCtrlZ) return SendMessageW(hwnd, EM_UNDO, 0, 0);
  if (c == VK_BACK) {
    DeleteOne(hwnd, state, true);
    return 0;
  }
  if (c == VK_RETURN) {
    if (IsMultiLine(hwnd)) ReplaceSelection(hwnd, state, u"\r\n", true);
    return 0;
  }
  if (c < u' ') return 0;
  if ((Style(hwnd) & ES_NUMBER) && (c < u'0' || c > u'9')) {
    MessageBeep(0);
    return 0;
  }
  ReplaceSelection(hwnd, state, std::u16string(1, c), true);
  return 0;
}

// The caret lines up or down, at the same column or the end of a shorter line (before the
// break of a wrapped one, which the next line starts at).
void MoveCaretLines(HWND hwnd, EditState* state, long by) {
  std::vector<ShownLine> lines = Lines(hwnd, *state);
  size_t line = winsub::controls::LineOfOffset(lines, state->selEnd);
  size_t column = state->selEnd - lines[line].start;
  auto to =
      static_cast<size_t>(std::clamp(static_cast<long>(line) + by, 0L, static_cast<long>(lines.size()) - 1));
  const ShownLine& target = lines[to];
  size_t end = target.start + target.length;
  bool wrapped = to + 1 < lines.size() && lines[to + 1].start == end && target.length > 0;
  size_t at = std::min(target.start + column, wrapped ? end - 1 : end);
  Select(state, at, at);
}

LRESULT OnCaretKey(HWND hwnd, EditState* state, WPARAM key) {
  size_t caret = state->selEnd;
  auto page = static_cast<long>(VisibleLines(hwnd, *state));
  switch (key) {
    case VK_UP:
      MoveCaretLines(hwnd, state, -1);
      return 0;
    case VK_DOWN:
      MoveCaretLines(hwnd, state, 1);
      return 0;
    case VK_PRIOR:
      MoveCaretLines(hwnd, state, -page);
      return 0;
    case VK_NEXT:
      MoveCaretLines(hwnd, state, page);
      return 0;
    case VK_DELETE:
      if (!IsReadOnly(hwnd)) DeleteOne(hwnd, state, false);
      return 0;
    case VK_LEFT:
      Select(state, caret > 0 ? caret - 1 : 0, caret > 0 ? caret - 1 : 0);
      return 0;
    case VK_RIGHT:
      Select(state, caret + 1, caret + 1);
      return 0;
    case VK_HOME:
      Select(state, 0, 0);
      return 0;
    case VK_END:
      Select(state, state->text.size(), state->text.size());
      return 0;
    default:
      return 0;
  }
}

LRESULT OnKeyDown(HWND hwnd, EditState* state, WPARAM key) {
  LRESULT answer = OnCaretKey(hwnd, state, key);
  ScrollCaretIntoView(hwnd, state);
  InvalidateRect(hwnd, nullptr, FALSE);
  return answer;
}

LRESULT SetText(HWND hwnd, EditState* state, LPARAM lParam) {
  auto* text = reinterpret_cast<LPCWSTR>(lParam);
  state->text = text != nullptr ? text : u"";
  state->selStart = state->selEnd = 0;
  state->canUndo = false;
  Changed(hwnd, state, !IsMultiLine(hwnd));
  state->modified = false;
  return TRUE;
}

LRESULT GetText(const EditState& state, WPARAM size, LPARAM lParam) {
  auto* buffer = reinterpret_cast<LPWSTR>(lParam);
  if (buffer == nullptr || size == 0) return 0;
  size_t count = state.text.size() < size - 1 ? state.text.size() : size - 1;
  state.text.copy(buffer, count);
  buffer[count] = 0;
  return static_cast<LRESULT>(count);
}

LRESULT GetSelection(const EditState& state, WPARAM wParam, LPARAM lParam) {
  if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(state.selStart);
  if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(state.selEnd);
  size_t start = state.selStart > 0xFFFF ? 0xFFFF : state.selStart;
  size_t end = state.selEnd > 0xFFFF ? 0xFFFF : state.selEnd;
  return static_cast<LRESULT>(start | (end << 16));
}

// EM_SETSEL: a start of -1 drops the selection, an end of -1 means the end of the text.
LRESULT SetSelection(HWND hwnd, EditState* state, WPARAM wParam, LPARAM lParam) {
  auto start = static_cast<INT_PTR>(static_cast<int>(wParam));
  auto end = static_cast<INT_PTR>(static_cast<int>(lParam));
  if (start < 0) {
    Select(state, state->selEnd, state->selEnd);
  } else {
    Select(state, static_cast<size_t>(start), end < 0 ? state->text.size() : static_cast<size_t>(end));
  }
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

// EM_SCROLL: a line or a page up or down; answers the lines moved with TRUE in the high word.
LRESULT ScrollBy(HWND hwnd, EditState* state, WPARAM code) {
  if (!IsMultiLine(hwnd)) return FALSE;
  auto page = static_cast<long>(VisibleLines(hwnd, *state));
  long by = code == SB_LINEUP     ? -1
            : code == SB_LINEDOWN ? 1
            : code == SB_PAGEUP   ? -page
            : code == SB_PAGEDOWN ? page
                                  : 0;
  long moved = ScrollTo(hwnd, state, static_cast<long>(state->top) + by);
  return static_cast<LRESULT>((static_cast<ULONG_PTR>(moved) & 0xFFFF) |
                              (static_cast<ULONG_PTR>(TRUE) << 16));
}

LRESULT Undo(HWND hwnd, EditState* state) {
  if (!state->canUndo) return FALSE;
  std::swap(state->text, state->undo);
  Select(state, state->text.size(), state->text.size());
  Changed(hwnd, state, true);
  return TRUE;
}

void OnCreate(HWND hwnd, EditState* state, const CREATESTRUCTW* create) {
  if (create != nullptr && create->lpszName != nullptr && !IS_INTRESOURCE(create->lpszName))
    state->text = create->lpszName;
  if (Style(hwnd) & ES_PASSWORD) state->password = kPasswordMask;
  if (IsMultiLine(hwnd)) state->limit = kUnlimited;
  state->wantsBar = IsMultiLine(hwnd) && (Style(hwnd) & WS_VSCROLL);
  state->wantsAcrossBar = IsMultiLine(hwnd) && (Style(hwnd) & WS_HSCROLL);
  state->wraps = IsMultiLine(hwnd) && !(Style(hwnd) & (ES_AUTOHSCROLL | WS_HSCROLL));
  UpdateBar(hwnd, *state);
}

// EM_SETCUEBANNER: a multi-line edit takes no hint, as a Windows edit takes none.
LRESULT SetCue(HWND hwnd, EditState* state, WPARAM wParam, LPARAM lParam) {
  auto* text = reinterpret_cast<LPCWSTR>(lParam);
  if (IsMultiLine(hwnd) || text == nullptr) return FALSE;
  state->cue = text;
  state->cueWhileFocused = wParam != 0;
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

// EM_GETCUEBANNER: the hint into a buffer of lParam characters, cut to fit.
LRESULT GetCue(HWND hwnd, const EditState& state, WPARAM wParam, LPARAM lParam) {
  auto* buffer = reinterpret_cast<LPWSTR>(wParam);
  if (IsMultiLine(hwnd) || buffer == nullptr || lParam <= 0) return FALSE;
  size_t count = std::min(state.cue.size(), static_cast<size_t>(lParam) - 1);
  state.cue.copy(buffer, count);
  buffer[count] = 0;
  return TRUE;
}

bool ShowsCue(HWND hwnd, const EditState& state) {
  return state.text.empty() && !state.cue.empty() && (state.cueWhileFocused || GetFocus() != hwnd);
}

LRESULT OnPaint(HWND hwnd, const EditState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  if (dc == nullptr) return 0;
  RECT client{};
  GetClientRect(hwnd, &client);
  bool plain = IsWindowEnabled(hwnd) && !IsReadOnly(hwnd);
  winsub::controls::FillBackground(hwnd, dc, client, plain ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                                   plain ? COLOR_WINDOW : COLOR_BTNFACE);
  if (Style(hwnd) & WS_BORDER) winsub::controls::DrawEdge3d(dc, client, true);
  std::u16string shown = state.password != 0 ? std::u16string(state.text.size(), state.password) : state.text;
  if (ShowsCue(hwnd, state)) {
    RECT line{client.left + kInset, client.top + kInset, client.right - kInset,
              client.top + kInset + LineHeight(hwnd, state)};
    winsub::controls::DrawControlText(dc, state.font, state.cue, line, false,
                                      winsub::controls::TextAlign::kLeft,
                                      winsub::controls::Ampersands::kAsWritten);
    EndPaint(hwnd, &paint);
    return 0;
  }
  std::vector<ShownLine> lines = Lines(hwnd, state);
  // Lines that run on are drawn whole, moved across by the scroll, and cut by the box's edge.
  int right = client.right - kInset;
  if (IsMultiLine(hwnd) && !state.wraps)
    right = std::max(right, client.left + kInset + 2 * kTextInset + Widest(hwnd, state, lines));
  RECT line{client.left + kInset - state.left, client.top + kInset, right - state.left,
            client.top + kInset + LineHeight(hwnd, state)};
  for (size_t i = state.top; i < lines.size() && line.top < client.bottom; ++i) {
    std::u16string piece = shown.substr(lines[i].start, lines[i].length);
    winsub::controls::DrawControlText(dc, state.font, piece, line, IsWindowEnabled(hwnd),
                                      winsub::controls::TextAlign::kLeft,
                                      winsub::controls::Ampersands::kAsWritten);
    OffsetRect(&line, 0, line.bottom - line.top);
  }
  EndPaint(hwnd, &paint);
  return 0;
}

// The line messages, by the lines the box shows; a single-line edit has its one line whatever
// line is asked for.
LRESULT AnswerLines(HWND hwnd, const EditState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT answer = 0;
  if (message == EM_GETLINE && !IsMultiLine(hwnd)) wParam = 0;
  if (winsub::controls::AnswerLineMessage(Lines(hwnd, state), state.text, state.selStart, state.selEnd,
                                          message, wParam, lParam, &answer))
    return answer;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT OnEditMessage(HWND hwnd, EditState* state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case EM_GETSEL:
      return GetSelection(*state, wParam, lParam);
    case EM_SETSEL:
      return SetSelection(hwnd, state, wParam, lParam);
    case EM_REPLACESEL: {
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      ReplaceSelection(hwnd, state, text != nullptr ? text : u"", false);
      if (!wParam) state->canUndo = false;
      return 0;
    }
    case EM_LIMITTEXT:
      state->limit = wParam == 0 ? kUnlimited : wParam;
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(state->limit);
    case EM_SETPASSWORDCHAR:
      state->password = static_cast<WCHAR>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case EM_GETPASSWORDCHAR:
      return state->password;
    case EM_GETMODIFY:
      return state->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      state->modified = wParam != 0;
      return 0;
    case EM_SETREADONLY:
      SetWindowLongW(hwnd, GWL_STYLE,
                     static_cast<LONG>(wParam ? (Style(hwnd) | ES_READONLY) : (Style(hwnd) & ~ES_READONLY)));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case EM_LINESCROLL:
      ScrollTo(hwnd, state, static_cast<long>(state->top) + static_cast<long>(lParam));
      return IsMultiLine(hwnd) ? TRUE : FALSE;
    case EM_SCROLL:
      return ScrollBy(hwnd, state, wParam);
    case EM_SCROLLCARET:
      ScrollCaretIntoView(hwnd, state);
      return TRUE;
    case EM_CANUNDO:
      return state->canUndo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
      return Undo(hwnd, state);
    case EM_EMPTYUNDOBUFFER:
      state->canUndo = false;
      return 0;
    case EM_SETCUEBANNER:
      return SetCue(hwnd, state, wParam, lParam);
    case EM_GETCUEBANNER:
      return GetCue(hwnd, *state, wParam, lParam);
    default:
      return AnswerLines(hwnd, *state, message, wParam, lParam);
  }
}

POINT PointOf(LPARAM lParam) { return {winsub::controls::PointX(lParam), winsub::controls::PointY(lParam)}; }

LRESULT OnMessage(HWND hwnd, EditState* state, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == winsub::user::kUserScroll) return winsub::controls::GestureOnOwnBar(hwnd, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      OnCreate(hwnd, state, reinterpret_cast<const CREATESTRUCTW*>(lParam));
      return 0;
    case WM_SETTEXT:
      return SetText(hwnd, state, lParam);
    case WM_GETTEXT:
      return GetText(*state, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(state->text.size());
    case WM_CHAR:
      return OnChar(hwnd, state, static_cast<WCHAR>(wParam));
    case WM_KEYDOWN:
      return OnKeyDown(hwnd, state, wParam);
    case WM_PASTE:
      return Paste(hwnd, state);
    case WM_COPY:
      CopySelection(hwnd, *state);
      return 0;
    case WM_CUT:
      CopySelection(hwnd, *state);
      if (!IsReadOnly(hwnd) && state->password == 0) ReplaceSelection(hwnd, state, u"", false);
      return 0;
    case WM_CLEAR:
      if (!IsReadOnly(hwnd)) ReplaceSelection(hwnd, state, u"", false);
      return 0;
    case WM_LBUTTONDOWN:
      if (!winsub::controls::PressOwnBar(hwnd, PointOf(lParam))) SetFocus(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      winsub::controls::DragOwnBar(hwnd, PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      winsub::controls::ReleaseOwnBar(hwnd);
      return 0;
    case WM_VSCROLL:
      if (winsub::controls::LowWord(wParam) != SB_ENDSCROLL)
        ScrollTo(hwnd, state, winsub::controls::ScrolledPosition(hwnd, SB_VERT, wParam));
      return 0;
    case WM_HSCROLL:
      if (winsub::controls::LowWord(wParam) != SB_ENDSCROLL)
        ScrollAcrossTo(hwnd, state,
                       winsub::controls::ScrolledPosition(hwnd, SB_HORZ, wParam, AverageWidth(hwnd, *state)));
      return 0;
    case WM_MOUSEWHEEL:
      if (!IsMultiLine(hwnd)) return DefWindowProcW(hwnd, message, wParam, lParam);
      ScrollTo(hwnd, state, static_cast<long>(state->top) + winsub::controls::WheelLines(wParam));
      return 0;
    case WM_SIZE:
      ScrollTo(hwnd, state, static_cast<long>(state->top));
      ScrollAcrossTo(hwnd, state, state->left);
      return 0;
    case WM_SETFONT:
    case WM_GETFONT: {
      LRESULT answer = winsub::controls::FontMessage(hwnd, message, wParam, lParam, &state->font);
      if (message == WM_SETFONT) ScrollTo(hwnd, state, static_cast<long>(state->top));
      return answer;
    }
    case WM_SETFOCUS:
      InvalidateRect(hwnd, nullptr, FALSE);
      NotifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      InvalidateRect(hwnd, nullptr, FALSE);
      NotifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    default:
      return OnEditMessage(hwnd, state, message, wParam, lParam);
  }
}

LRESULT DialogCode(HWND hwnd, const MSG* asked) {
  // A multi-line edit keeps Enter and Tab for its text, but Escape still cancels the dialog.
  bool escape = asked != nullptr && asked->message == WM_KEYDOWN && asked->wParam == VK_ESCAPE;
  bool wantsAll = IsMultiLine(hwnd) && !escape;
  return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (wantsAll ? DLGC_WANTALLKEYS : 0);
}

winsub::controls::ControlFrame<EditState> gEdits{.own = OnMessage,
                                                 .paint = OnPaint,
                                                 .dialogCode = DialogCode,
                                                 .enable = winsub::controls::EnableRepaint::kWhole};
}  // namespace

namespace winsub::controls {
LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl(gEdits, hwnd, message, wParam, lParam);
}
}  // namespace winsub::controls
