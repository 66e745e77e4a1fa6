// SysListView32 in report view: a row of column headers over rows that each hold a text, a
// parameter and a state. Every change of a row's state, by code or by the person, is asked of
// the parent (LVN_ITEMCHANGING, non-zero refuses it) and then told (LVN_ITEMCHANGED), as on
// Windows; inserting a row already selected tells nothing. With LVS_OWNERDRAWFIXED the parent
// measures the rows once at creation and draws each one (WM_DRAWITEM, ODT_LISTVIEW). Columns
// wider together than the box bring its own horizontal bar, which scrolls the headers and rows
// across, as do the left and right keys.
#include <string>
#include <vector>

#include "user/controls/control_common.h"
#include "user/controls/control_frame.h"
#include "user/controls/control_procs.h"
#include "user/controls/own_bar.h"
#include "user/controls/user_actions.h"
#include "winsub/commctrl.h"

namespace {
// RowRect, RowAt and PaintHeader share this height: row 0 starts right below the header strip, so
// painting and hit testing stay in step only while they all use it.
const int kHeaderHeight = 17;
const int kDefaultRowHeight = 16;
const int kLineAcross = 8;  // the pixels an arrow or a key scrolls across

struct Column {
  int width = 0;
  std::u16string title;
};
// The selection and the focus live here as LVIS_ bits in state rather than as an index in the
// list, so inserting or deleting rows carries them along with no index to adjust.
struct Row {
  std::u16string text;
  LPARAM param = 0;
  UINT state = 0;
};
// Two rules hold the geometry together: rowHeight is never zero, because RowAt divides by it, and
// left is set through ScrollAcrossTo, which keeps it between 0 and the part of the columns that
// does not fit.
struct ListViewState {
  std::vector<Column> columns;
  std::vector<Row> rows;
  int rowHeight = kDefaultRowHeight;
  HFONT font = nullptr;
  int left = 0;  // the pixels the columns are scrolled across
};

// The sum is taken afresh on each call, so a changed width needs no stored total brought up to
// date.
int ColumnsWidth(const ListViewState& state) {
  int width = 0;
  for (const Column& column : state.columns) width += column.width;
  return width;
}

int ClientWidth(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  return client.right - client.left;
}

// The horizontal bar comes while the columns are wider than the box and spans them.
void UpdateAcrossBar(HWND hwnd, const ListViewState& state) {
  // A box without any width still gives a page of 1, so the bar is not handed an empty page.
  int width = ClientWidth(hwnd) > 0 ? ClientWidth(hwnd) : 1;
  // The span is never less than the page. With columns of 300 in a box of 200 the bar gets span
  // 300 and page 200; with columns of 150 both are 200 and nothing is left to scroll.
  int span = ColumnsWidth(state) > width ? ColumnsWidth(state) : width;
  winsub::controls::SetOwnBar(hwnd, SB_HORZ, {span, width, state.left, false});
}

// This only marks the whole client area for painting, so several changes in a row can end in a
// single WM_PAINT.
void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// Shows the columns from left pixels across on, no further than their end.
void ScrollAcrossTo(HWND hwnd, ListViewState* state, int left) {
  // With columns of 300 in a box of 200 last is 100, so a wish for 130 becomes 100. With columns
  // of 150 last is -50, and the next step lifts the result to 0. The upper limit has to come
  // first, or a narrow set of columns would leave a negative offset.
  int last = ColumnsWidth(*state) - ClientWidth(hwnd);
  if (left > last) left = last;
  state->left = left > 0 ? left : 0;
  UpdateAcrossBar(hwnd, *state);
  Redraw(hwnd);
}
bool HasStyle(HWND hwnd, UINT bits) { return (static_cast<UINT>(winsub::controls::Style(hwnd)) & bits) != 0; }
bool IsOwnerDrawn(HWND hwnd) { return HasStyle(hwnd, LVS_OWNERDRAWFIXED); }
bool IsSingleSelection(HWND hwnd) { return HasStyle(hwnd, LVS_SINGLESEL); }
int Count(const ListViewState& state) { return static_cast<int>(state.rows.size()); }
bool Valid(const ListViewState& state, int index) { return index >= 0 && index < Count(state); }

// Besides null, the pointer value -1 (LPSTR_TEXTCALLBACKW) means that no string is there to read.
// Callers then keep the text they have, which for a new row or column is empty.
bool TextGiven(LPCWSTR text) { return text != nullptr && reinterpret_cast<INT_PTR>(text) != -1; }

// Client coordinates, moved left by the scroll and as wide as the columns or the box, whichever is
// more. With a box of 200, columns of 300, left 50 and rows of 16, row 2 is {-50, 49, 250, 65}:
// its top is 17 + 2 * 16. There is no vertical offset, so row 0 always sits under the header.
RECT RowRect(HWND hwnd, const ListViewState& state, int index) {
  RECT client{};
  GetClientRect(hwnd, &client);
  int top = client.top + kHeaderHeight + index * state.rowHeight;
  int right = client.right > ColumnsWidth(state) ? client.right : ColumnsWidth(state);
  return RECT{client.left - state.left, top, right - state.left, top + state.rowHeight};
}

// The inverse of RowRect's vertical sum: with rows of 16, y 50 gives (50 - 17) / 16 = 2. Across,
// any x counts, since a row spans the whole box. The answer is -1 on the header and below the last
// row.
int RowAt(HWND hwnd, const ListViewState& state, LPARAM point) {
  // The cast through SHORT keeps a y above the client area negative instead of turning it into a
  // large positive one.
  int y = static_cast<SHORT>(HIWORD(point));
  RECT client{};
  GetClientRect(hwnd, &client);
  if (y < client.top + kHeaderHeight) return -1;
  int index = (y - client.top - kHeaderHeight) / state.rowHeight;
  return Valid(state, index) ? index : -1;
}

// Asks, changes and tells for one row; false when the parent refused the change.
bool ChangeState(HWND hwnd, ListViewState* state, int index, UINT newState, UINT mask) {
  Row& row = state->rows[static_cast<size_t>(index)];
  // Bits outside the mask keep their value. A row both focused (1) and selected (2), asked for
  // state 0 under mask 2, gives (3 & ~2) | (0 & 2) = 1: still focused, no longer selected.
  UINT wanted = (row.state & ~mask) | (newState & mask);
  // A change that alters nothing counts as done and sends no notification, so choosing the same
  // row twice does not tell the parent twice.
  if (wanted == row.state) return true;
  NMLISTVIEW change{};
  change.iItem = index;
  change.uNewState = wanted;
  change.uOldState = row.state;
  change.uChanged = LVIF_STATE;
  change.lParam = row.param;
  if (winsub::controls::NotifyParentHeader(hwnd, &change.hdr, LVN_ITEMCHANGING) != 0) return false;
  // The state is stored between the two notifications: a parent that reads the row during
  // LVN_ITEMCHANGING sees the old state, and during LVN_ITEMCHANGED the new one.
  row.state = wanted;
  Redraw(hwnd);
  NMLISTVIEW done = change;
  winsub::controls::NotifyParentHeader(hwnd, &done.hdr, LVN_ITEMCHANGED);
  return true;
}

// A single-selection list keeps one selected and one focused row: the others lose theirs first.
bool SetRowState(HWND hwnd, ListViewState* state, int index, UINT newState, UINT mask) {
  // These are the bits the row is about to gain, and so the ones other rows must give up. Clearing
  // a state gains nothing, leaves this at 0 and skips the loop.
  UINT taken = newState & mask & (LVIS_SELECTED | LVIS_FOCUSED);
  // With multiple selection only the focus is exclusive: asking for both bits (3) leaves 1 here,
  // so the other rows stay selected while the focus moves.
  if (!IsSingleSelection(hwnd)) taken &= LVIS_FOCUSED;
  for (int other = 0; taken != 0 && other < Count(*state); ++other) {
    if (other == index || !Valid(*state, other)) continue;
    // A refusal by any other row ends the whole change before the wanted row is touched. Rows that
    // already gave up their bits do not get them back.
    if (!ChangeState(hwnd, state, other, 0, taken)) return false;
  }
  return ChangeState(hwnd, state, index, newState, mask);
}

// Only state and stateMask are read from the item; the row comes from the message's wParam, not
// from iItem.
LRESULT SetItemState(HWND hwnd, ListViewState* state, WPARAM which, const LVITEMW* item) {
  if (item == nullptr) return FALSE;
  auto index = static_cast<int>(static_cast<INT_PTR>(which));
  if (index == -1) {
    // For -1, meaning all rows, each row is asked for on its own and a refusal by one neither
    // stops the others nor alters the answer.
    for (int i = 0; i < Count(*state); ++i) ChangeState(hwnd, state, i, item->state, item->stateMask);
    return TRUE;
  }
  if (!Valid(*state, index)) return FALSE;
  return SetRowState(hwnd, state, index, item->state, item->stateMask) ? TRUE : FALSE;
}

LRESULT InsertColumn(HWND hwnd, ListViewState* state, WPARAM at, const LVCOLUMNW* column) {
  if (column == nullptr) return -1;
  // An index past the end appends, and so does -1, which is the largest value as an unsigned
  // WPARAM. The index really used is the answer.
  size_t index = at < state->columns.size() ? at : state->columns.size();
  Column added;
  if (column->mask & LVCF_WIDTH) added.width = column->cx;
  if ((column->mask & LVCF_TEXT) && TextGiven(column->pszText)) added.title = column->pszText;
  state->columns.insert(state->columns.begin() + static_cast<std::ptrdiff_t>(index), added);
  Redraw(hwnd);
  return static_cast<LRESULT>(index);
}

// The scroll position is left as it was; the caller in OnListMessage clamps it once the column is
// gone.
LRESULT DeleteColumn(HWND hwnd, ListViewState* state, WPARAM at) {
  if (at >= state->columns.size()) return FALSE;
  state->columns.erase(state->columns.begin() + static_cast<std::ptrdiff_t>(at));
  Redraw(hwnd);
  return TRUE;
}

LRESULT InsertItem(HWND hwnd, ListViewState* state, const LVITEMW* item) {
  if (item == nullptr || item->iSubItem != 0 || item->iItem < 0) return -1;
  // A position past the end appends: with 3 rows, iItem 10 lands at 3. Callers need the answer to
  // learn the real index.
  int index = item->iItem < Count(*state) ? item->iItem : Count(*state);
  Row row;
  if ((item->mask & LVIF_TEXT) && TextGiven(item->pszText)) row.text = item->pszText;
  if (item->mask & LVIF_PARAM) row.param = item->lParam;
  if (item->mask & LVIF_STATE) row.state = item->state & item->stateMask;
  // The old selection is cleared directly in the rows and not through ChangeState, so the parent
  // can neither refuse it nor hear of it.
  if (IsSingleSelection(hwnd) && (row.state & LVIS_SELECTED))
    for (Row& other : state->rows) other.state &= ~LVIS_SELECTED;
  state->rows.insert(state->rows.begin() + index, row);
  Redraw(hwnd);
  return index;
}

// Nothing is sent to the parent. The state bits go with the row, so deleting the selected row
// leaves the list with no selection.
LRESULT DeleteItem(HWND hwnd, ListViewState* state, WPARAM at) {
  auto index = static_cast<int>(at);
  if (!Valid(*state, index)) return FALSE;
  state->rows.erase(state->rows.begin() + index);
  Redraw(hwnd);
  return TRUE;
}

// Only the rows' first column holds a text; other columns answer an empty one.
LRESULT GetItem(const ListViewState& state, LVITEMW* item) {
  if (item == nullptr || !Valid(state, item->iItem)) return FALSE;
  const Row& row = state.rows[static_cast<size_t>(item->iItem)];
  if ((item->mask & LVIF_TEXT) && item->pszText != nullptr && item->cchTextMax > 0) {
    const std::u16string empty;
    const std::u16string& text = item->iSubItem == 0 ? row.text : empty;
    // One place is kept for the terminator: a buffer of 4 takes "abc" from "abcdef".
    size_t most = static_cast<size_t>(item->cchTextMax - 1);
    size_t count = text.size() < most ? text.size() : most;
    text.copy(item->pszText, count);
    // The string's copy writes no terminator, so it is added here, also after an empty text.
    item->pszText[count] = 0;
  }
  if (item->mask & LVIF_PARAM) item->lParam = row.param;
  if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
  return TRUE;
}

LRESULT SetItem(HWND hwnd, ListViewState* state, const LVITEMW* item) {
  if (item == nullptr || item->iSubItem != 0 || !Valid(*state, item->iItem)) return FALSE;
  Row& row = state->rows[static_cast<size_t>(item->iItem)];
  if ((item->mask & LVIF_TEXT) && TextGiven(item->pszText)) row.text = item->pszText;
  if (item->mask & LVIF_PARAM) row.param = item->lParam;
  Redraw(hwnd);
  // The state goes last and by way of the parent. If it is refused the answer is FALSE, yet the
  // text and parameter given in the same call are already stored.
  if (item->mask & LVIF_STATE) return SetRowState(hwnd, state, item->iItem, item->state, item->stateMask);
  return TRUE;
}

// The next row after start (-1: from the first) that has every state the flags ask for.
LRESULT NextItem(const ListViewState& state, WPARAM start, LPARAM flags) {
  // Flags with neither state leave this at 0, which every row satisfies, so the search just
  // answers the row after start. With both flags one row must have both states.
  UINT wanted = 0;
  if (LOWORD(flags) & LVNI_SELECTED) wanted |= LVIS_SELECTED;
  if (LOWORD(flags) & LVNI_FOCUSED) wanted |= LVIS_FOCUSED;
  for (int i = static_cast<int>(static_cast<INT_PTR>(start)) + 1; i < Count(state); ++i)
    if ((state.rows[static_cast<size_t>(i)].state & wanted) == wanted) return i;
  return -1;
}

LRESULT ItemRect(HWND hwnd, const ListViewState& state, WPARAM at, RECT* rect) {
  auto index = static_cast<int>(at);
  if (rect == nullptr || !Valid(state, index)) return FALSE;
  *rect = RowRect(hwnd, state, index);
  return TRUE;
}

// The person's choice of a row: the focus comes to the list, the row becomes the selected and
// focused one.
LRESULT Choose(HWND hwnd, ListViewState* state, int index) {
  // The disabled check belongs here and not in SetRowState: a disabled list ignores the person but
  // still takes state changes by message.
  if (!Valid(*state, index) || !IsWindowEnabled(hwnd)) return 0;
  SetFocus(hwnd);
  const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
  // The answer is 1 when the row has both states afterwards, even if it had them before, and 0
  // when the parent refused. The keyboard focus stays with the list either way.
  return SetRowState(hwnd, state, index, both, both) ? 1 : 0;
}

// This runs inside WM_CREATE, so the parent gets the question before its call to create the list
// has returned. The height is filled in beforehand, so a parent that does not answer leaves the
// default of 16.
void Measure(HWND hwnd, ListViewState* state) {
  MEASUREITEMSTRUCT item{};
  item.CtlType = ODT_LISTVIEW;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  item.itemHeight = static_cast<UINT>(state->rowHeight);
  HWND parent = GetParent(hwnd);
  if (parent != nullptr) SendMessageW(parent, WM_MEASUREITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
  // A height of 0 is ignored, as RowAt divides by this value.
  if (item.itemHeight > 0) state->rowHeight = static_cast<int>(item.itemHeight);
}

void PaintHeader(HDC dc, const ListViewState& state, const RECT& client) {
  RECT bar{client.left, client.top, client.right, client.top + kHeaderHeight};
  winsub::controls::FillColour(dc, bar, COLOR_BTNFACE);
  // The headers start from the same scrolled offset as RowRect, which keeps each title above its
  // column.
  int left = client.left - state.left;
  for (const Column& column : state.columns) {
    RECT cell{left, bar.top, left + column.width, bar.bottom};
    winsub::controls::DrawEdge3d(dc, cell, false);
    winsub::controls::DrawControlText(dc, state.font, column.title, cell, true);
    left += column.width;
  }
}

void DrawRow(HWND hwnd, HDC dc, const ListViewState& state, int index) {
  RECT rect = RowRect(hwnd, state, index);
  const Row& row = state.rows[static_cast<size_t>(index)];
  bool selected = (row.state & LVIS_SELECTED) != 0;
  // An owner-drawn row is left wholly to the parent, highlight included; the parent gets the row's
  // param as itemData and the three states as ODS_ bits. Focus is reported only while the list
  // itself has the keyboard focus.
  if (IsOwnerDrawn(hwnd)) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_LISTVIEW;
    draw.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    draw.itemID = static_cast<UINT>(index);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = (selected ? ODS_SELECTED : 0) | (!IsWindowEnabled(hwnd) ? ODS_DISABLED : 0) |
                     (winsub::controls::HasFocus(hwnd) && (row.state & LVIS_FOCUSED) ? ODS_FOCUS : 0);
    draw.hwndItem = hwnd;
    draw.hDC = dc;
    draw.rcItem = rect;
    draw.itemData = static_cast<ULONG_PTR>(row.param);
    HWND parent = GetParent(hwnd);
    if (parent != nullptr) SendMessageW(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
    return;
  }
  if (selected) winsub::controls::FillColour(dc, rect, COLOR_HIGHLIGHT);
  RECT first = rect;
  // The highlight covers the full row, but the text is held to the first column's width. Without
  // any columns it may use the whole row.
  if (!state.columns.empty()) first.right = first.left + state.columns[0].width;
  winsub::controls::DrawItemText(dc, state.font, row.text, first, IsWindowEnabled(hwnd), selected);
}

LRESULT OnPaint(HWND hwnd, const ListViewState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  if (dc == nullptr) return 0;
  RECT client{};
  GetClientRect(hwnd, &client);
  winsub::controls::FillColour(dc, client, COLOR_WINDOW);
  PaintHeader(dc, state, client);
  for (int i = 0; i < Count(state); ++i) {
    // Rows are in order from top to bottom, so the first one starting below the box ends the loop.
    // In a box 100 high with rows of 16, row 5 starts at 97 and is drawn in part, while row 6
    // would start at 113.
    if (RowRect(hwnd, state, i).top >= client.bottom) break;
    DrawRow(hwnd, dc, state, i);
  }
  EndPaint(hwnd, &paint);
  return 0;
}

LRESULT OnKey(HWND hwnd, ListViewState* state, WPARAM key) {
  // This is -1 when no row has the focus. Down then goes to row 0, as -1 + 1, and Up goes to row 0
  // as well. In an empty list last is -1, and the Valid check below stops whatever the key
  // produced.
  int at = static_cast<int>(NextItem(*state, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  int last = Count(*state) - 1;
  if (key == VK_DOWN) at = at < last ? at + 1 : last;
  if (key == VK_UP) at = at > 0 ? at - 1 : 0;
  if (key == VK_HOME) at = 0;
  if (key == VK_END) at = last;
  // Scrolling across leaves the selection alone, so these keys return before Choose.
  if (key == VK_LEFT || key == VK_RIGHT) {
    ScrollAcrossTo(hwnd, state, state->left + (key == VK_LEFT ? -kLineAcross : kLineAcross));
    return 0;
  }
  if (Valid(*state, at)) Choose(hwnd, state, at);
  return 0;
}

LRESULT OnListMessage(HWND hwnd, ListViewState* state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_INSERTCOLUMNW:
    case LVM_DELETECOLUMN: {
      LRESULT answer = message == LVM_DELETECOLUMN
                           ? DeleteColumn(hwnd, state, wParam)
                           : InsertColumn(hwnd, state, wParam, reinterpret_cast<const LVCOLUMNW*>(lParam));
      // Done after the column has come or gone, so the clamp and the bar see the new total.
      // Scrolled to 100 in a box of 200, a list whose columns shrink from 300 to 150 returns to 0.
      ScrollAcrossTo(hwnd, state, state->left);
      return answer;
    }
    case LVM_GETCOLUMNWIDTH:
      return wParam < state->columns.size() ? state->columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH:
      if (wParam >= state->columns.size()) return FALSE;
      state->columns[wParam].width = static_cast<SHORT>(LOWORD(lParam));
      ScrollAcrossTo(hwnd, state, state->left);
      return TRUE;
    case LVM_INSERTITEMW:
      return InsertItem(hwnd, state, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_DELETEITEM:
      return DeleteItem(hwnd, state, wParam);
    case LVM_DELETEALLITEMS:
      // The row count has no part in the horizontal bar, so a repaint is enough here.
      state->rows.clear();
      Redraw(hwnd);
      return TRUE;
    case LVM_GETITEMCOUNT:
      return Count(*state);
    case LVM_GETITEMW:
      return GetItem(*state, reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMW:
      return SetItem(hwnd, state, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_SETITEMSTATE:
      return SetItemState(hwnd, state, wParam, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMSTATE:
      return Valid(*state, static_cast<int>(wParam)) ? state->rows[wParam].state & static_cast<UINT>(lParam)
                                                     : 0;
    case LVM_GETNEXTITEM:
      return NextItem(*state, wParam, lParam);
    case LVM_GETITEMRECT:
      return ItemRect(hwnd, *state, wParam, reinterpret_cast<RECT*>(lParam));
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT OnMessage(HWND hwnd, ListViewState* state, UINT message, WPARAM wParam, LPARAM lParam) {
  // A scripted choice takes the same path as a click or a key, with the same checks and
  // notifications.
  if (message == winsub::user::kUserChooseItem) return Choose(hwnd, state, static_cast<int>(wParam));
  if (message == winsub::user::kUserScroll) return winsub::controls::GestureOnOwnBar(hwnd, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      if (IsOwnerDrawn(hwnd)) Measure(hwnd, state);
      return 0;
    case WM_HSCROLL:
      // SB_ENDSCROLL only says that the scrolling is over and brings no new position.
      if (LOWORD(wParam) != SB_ENDSCROLL)
        ScrollAcrossTo(hwnd, state, winsub::controls::ScrolledPosition(hwnd, SB_HORZ, wParam, kLineAcross));
      return 0;
    case WM_SIZE:
      // A wider box shows more of the columns, so the old offset may now lie too far across;
      // passing it through the clamp corrects it and resizes the bar's page.
      ScrollAcrossTo(hwnd, state, state->left);
      return 0;
    case WM_MOUSEMOVE:
      winsub::controls::DragOwnBar(hwnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_LBUTTONUP:
      winsub::controls::ReleaseOwnBar(hwnd);
      return 0;
    case WM_LBUTTONDOWN: {
      // The bar is asked first, and a press it takes must not also choose a row.
      if (winsub::controls::PressOwnBar(hwnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) return 0;
      int index = RowAt(hwnd, *state, lParam);
      // A press on the header or below the last row gives the list the focus and leaves the
      // selection as it is.
      if (index >= 0)
        Choose(hwnd, state, index);
      else
        SetFocus(hwnd);
      return 0;
    }
    case WM_KEYDOWN:
      return OnKey(hwnd, state, wParam);
    default:
      return OnListMessage(hwnd, state, message, wParam, lParam);
  }
}

// One frame serves the whole class, and the handlers get each window's state as an argument.
// Asking for the arrow keys in the dialog code keeps a dialog from using them to move between
// controls, so that OnKey receives them.
winsub::controls::ControlFrame<ListViewState> gListViews{
    .own = OnMessage,
    .paint = OnPaint,
    .dialogCode = winsub::controls::FixedDialogCode<DLGC_WANTARROWS | DLGC_WANTCHARS>,
    .enable = winsub::controls::EnableRepaint::kNone,
    .font = &ListViewState::font};
}  // namespace

namespace winsub::controls {
LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl(gListViews, hwnd, message, wParam, lParam);
}
}  // namespace winsub::controls
