// SysTabControl32: a row of tabs over a display area. The person's choice of another tab asks
// the parent first (TCN_SELCHANGING; a non-zero answer keeps the tab) and then tells it
// (TCN_SELCHANGE); TCM_SETCURSEL from code notifies nothing.
#include <string>
#include <vector>

#include "user/controls/control_common.h"
#include "user/controls/control_frame.h"
#include "user/controls/control_procs.h"
#include "user/controls/user_actions.h"
#include "winsub/commctrl.h"

namespace {
// Keeps a list of tabs and the index of the current one, paints them above a body, and turns
// clicks, arrow keys and scripted choices into a change of tab. OnMessage sends those inputs
// through Choose, which consults the parent, and leaves other messages to OnTabMessage, which
// edits the state directly. Tab widths are not stored: painting, hit testing and TCM_GETITEMRECT
// all use TabRect and so agree. `current` must stay -1 or a valid index, so Insert and Delete
// shift it along with the list.
const int kTabHeight = 20;
const int kTabPadding = 12;  // six pixels either side of the caption
const int kCharWidth = 6;    // the dialog font's average width
const int kBodyInset = 4;

struct Tab {
  std::u16string text;
  LPARAM param = 0;
  int image = -1;
};
struct TabState {
  std::vector<Tab> tabs;
  int current = -1;
  HFONT font = nullptr;
};

int Count(const TabState& state) { return static_cast<int>(state.tabs.size()); }
void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// A tab is as wide as its text in the tab's font, with room either side; the average width of
// a character stands in when the text cannot be measured.
int TabWidth(HWND hwnd, const TabState& state, int index) {
  std::u16string shown;
  const std::u16string& text = state.tabs[static_cast<size_t>(index)].text;
  // A single ampersand marks the mnemonic and takes no width, while a doubled one counts once: in
  // "A&&B" the first is kept because another follows, and the second is dropped because B follows,
  // giving "A&B".
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != u'&' || (i + 1 < text.size() && text[i + 1] == u'&')) shown += text[i];
  // This estimate stands unless the measurement below succeeds: "File" gives 4 * 6 = 24, and the
  // padding makes the tab 36 wide.
  int width = kCharWidth * static_cast<int>(shown.size());
  if (HDC dc = GetDC(hwnd)) {
    HGDIOBJ old = state.font ? SelectObject(dc, state.font) : nullptr;
    SIZE size{};
    if (GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size)) width = size.cx;
    // The tab's font is deselected before the DC is released, so the DC goes back as it came.
    if (old) SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
  }
  return kTabPadding + width;
}

// Tabs lie edge to edge, so the left side is the sum of all earlier widths: after tabs of 36 and
// 42, the third starts at 78. The index must be valid, because TabWidth reads the list without a
// check.
RECT TabRect(HWND hwnd, const TabState& state, int index) {
  int left = 0;
  for (int i = 0; i < index; ++i) left += TabWidth(hwnd, state, i);
  return {left, 0, left + TabWidth(hwnd, state, index), kTabHeight};
}

int TabAt(HWND hwnd, const TabState& state, int x, int y) {
  POINT point{x, y};
  for (int i = 0; i < Count(state); ++i) {
    RECT rect = TabRect(hwnd, state, i);
    // PtInRect leaves out the right and bottom edges, so a point on the border between two tabs
    // belongs to the right-hand one.
    if (PtInRect(&rect, point)) return i;
  }
  return -1;
}

// The person picks a tab: the parent may refuse the change while the old tab is current.
LRESULT Choose(HWND hwnd, TabState* state, int index) {
  // Scripted choices arrive with an unchecked index, so the range is tested here. The result is 1
  // when the tab is or becomes current, and 0 when the change is refused.
  if (index < 0 || index >= Count(*state) || !IsWindowEnabled(hwnd)) return 0;
  if (index == state->current) return 1;
  NMHDR header{};
  if (winsub::controls::NotifyParentHeader(hwnd, &header, TCN_SELCHANGING) != 0) return 0;
  state->current = index;
  Redraw(hwnd);
  // The second notice goes out after `current` has changed, so a parent that answers it with
  // TCM_GETCURSEL gets the new tab.
  NMHDR changed{};
  winsub::controls::NotifyParentHeader(hwnd, &changed, TCN_SELCHANGE);
  return 1;
}

// Only fields named in the mask are written, so TCM_SETITEMW can change one and leave the others.
// The text is copied into the tab's own string, and the caller's buffer is not kept.
void Fill(Tab* tab, const TCITEMW& item) {
  if ((item.mask & TCIF_TEXT) && item.pszText != nullptr) tab->text = item.pszText;
  if (item.mask & TCIF_PARAM) tab->param = item.lParam;
  if (item.mask & TCIF_IMAGE) tab->image = item.iImage;
}

LRESULT Insert(HWND hwnd, TabState* state, WPARAM index, const TCITEMW* item) {
  if (item == nullptr) return -1;
  // An index past the end appends: with three tabs, index 10 becomes 3, and that real position is
  // returned.
  size_t at = index > state->tabs.size() ? state->tabs.size() : index;
  Tab tab;
  Fill(&tab, *item);
  state->tabs.insert(state->tabs.begin() + static_cast<std::ptrdiff_t>(at), tab);
  // The same tab stays current when one is put at or before its place: with `current` 1, inserting
  // at 0 or 1 makes it 2, and inserting at 2 leaves it.
  if (state->current >= static_cast<int>(at)) ++state->current;
  // When no tab was current, as with the first insertion, the tab at 0 becomes current without a
  // notice to the parent.
  if (state->current < 0) state->current = 0;
  Redraw(hwnd);
  return static_cast<LRESULT>(at);
}

LRESULT GetItem(const TabState& state, WPARAM index, TCITEMW* item) {
  if (item == nullptr || index >= state.tabs.size()) return FALSE;
  const Tab& tab = state.tabs[index];
  if ((item->mask & TCIF_TEXT) && item->pszText != nullptr && item->cchTextMax > 0) {
    // cchTextMax includes the terminator, so a buffer of 5 receives "Gene" from "General" and then
    // the zero.
    size_t count = tab.text.size() < static_cast<size_t>(item->cchTextMax - 1)
                       ? tab.text.size()
                       : static_cast<size_t>(item->cchTextMax - 1);
    tab.text.copy(item->pszText, count);
    item->pszText[count] = 0;
  }
  if (item->mask & TCIF_PARAM) item->lParam = tab.param;
  if (item->mask & TCIF_IMAGE) item->iImage = tab.image;
  return TRUE;
}

LRESULT Delete(HWND hwnd, TabState* state, WPARAM index) {
  if (index >= state->tabs.size()) return FALSE;
  state->tabs.erase(state->tabs.begin() + static_cast<std::ptrdiff_t>(index));
  auto at = static_cast<int>(index);
  // Deleting the current tab leaves none current. Deleting an earlier one moves the index down
  // with its tab: `current` 2 becomes 1 when tab 0 goes.
  if (state->current == at) state->current = -1;
  if (state->current > at) --state->current;
  Redraw(hwnd);
  return TRUE;
}

// The display area within a window rectangle (fLarger 0), or the window for a display area.
LRESULT AdjustRect(WPARAM larger, RECT* rect) {
  if (rect == nullptr) return 0;
  // One sign serves both directions. A window of (0, 0, 200, 100) gives the display area (4, 24,
  // 196, 96), and a non-zero `larger` turns that back into the window.
  int sign = larger ? -1 : 1;
  rect->left += sign * kBodyInset;
  rect->right -= sign * kBodyInset;
  rect->top += sign * (kTabHeight + kBodyInset);
  rect->bottom -= sign * kBodyInset;
  return 0;
}

LRESULT OnPaint(HWND hwnd, const TabState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  if (dc == nullptr) return 0;
  RECT client{};
  GetClientRect(hwnd, &client);
  winsub::controls::FillColour(dc, client, COLOR_BTNFACE);
  RECT body{client.left, client.top + kTabHeight, client.right, client.bottom};
  winsub::controls::DrawEdge3d(dc, body, false);
  for (int i = 0; i < Count(state); ++i) {
    RECT tab = TabRect(hwnd, state, i);
    // Tabs other than the current one start two pixels lower, which makes the current one stand
    // out.
    if (i != state.current) tab.top += 2;
    winsub::controls::DrawEdge3d(dc, tab, false);
    // The caption stands centred, the tab's padding split either side of it.
    winsub::controls::DrawControlText(dc, state.font, state.tabs[static_cast<size_t>(i)].text, tab,
                                      IsWindowEnabled(hwnd), winsub::controls::TextAlign::kCentre);
  }
  EndPaint(hwnd, &paint);
  return 0;
}

LRESULT OnTabMessage(HWND hwnd, TabState* state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TCM_INSERTITEMW:
      return Insert(hwnd, state, wParam, reinterpret_cast<const TCITEMW*>(lParam));
    case TCM_SETITEMW:
      if (wParam >= state->tabs.size() || lParam == 0) return FALSE;
      Fill(&state->tabs[wParam], *reinterpret_cast<const TCITEMW*>(lParam));
      Redraw(hwnd);
      return TRUE;
    case TCM_GETITEMW:
      return GetItem(*state, wParam, reinterpret_cast<TCITEMW*>(lParam));
    case TCM_DELETEITEM:
      return Delete(hwnd, state, wParam);
    case TCM_DELETEALLITEMS:
      state->tabs.clear();
      state->current = -1;
      Redraw(hwnd);
      return TRUE;
    case TCM_GETITEMCOUNT:
      return Count(*state);
    case TCM_GETCURSEL:
      return state->current;
    case TCM_SETCURSEL: {
      int old = state->current;
      auto index = static_cast<int>(wParam);
      // A refused index returns -1 and changes nothing; -1 also comes back after a successful
      // change if no tab was current before.
      if (index < 0 || index >= Count(*state)) return -1;
      state->current = index;
      Redraw(hwnd);
      return old;
    }
    case TCM_GETITEMRECT:
      if (wParam >= state->tabs.size() || lParam == 0) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = TabRect(hwnd, *state, static_cast<int>(wParam));
      return TRUE;
    case TCM_ADJUSTRECT:
      return AdjustRect(wParam, reinterpret_cast<RECT*>(lParam));
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT OnMessage(HWND hwnd, TabState* state, UINT message, WPARAM wParam, LPARAM lParam) {
  // A scripted choice takes the same path as a click, so the parent is asked and told in the same
  // way.
  if (message == winsub::user::kUserSelectTab) return Choose(hwnd, state, static_cast<int>(wParam));
  switch (message) {
    case WM_LBUTTONDOWN: {
      int index = TabAt(hwnd, *state, winsub::controls::PointX(lParam), winsub::controls::PointY(lParam));
      if (index >= 0) Choose(hwnd, state, index);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_LEFT && state->current > 0) Choose(hwnd, state, state->current - 1);
      // The arrows stop at either end and do not wrap. With `current` at -1, the right arrow picks
      // tab 0, since -1 + 1 is still below the count.
      if (wParam == VK_RIGHT && state->current + 1 < Count(*state)) Choose(hwnd, state, state->current + 1);
      return 0;
    default:
      return OnTabMessage(hwnd, state, message, wParam, lParam);
  }
}

// DLGC_WANTARROWS asks the dialog manager to leave the arrow keys to this control; otherwise they
// would move the focus and not reach the WM_KEYDOWN case.
winsub::controls::ControlFrame<TabState> gTabs{
    .own = OnMessage,
    .paint = OnPaint,
    .dialogCode = winsub::controls::FixedDialogCode<DLGC_WANTARROWS>,
    .enable = winsub::controls::EnableRepaint::kNone,
    .font = &TabState::font};
}  // namespace

namespace winsub::controls {
LRESULT CALLBACK TabControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl(gTabs, hwnd, message, wParam, lParam);
}
}  // namespace winsub::controls
