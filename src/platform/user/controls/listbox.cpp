// LISTBOX: single or multiple selection, sorted or not, owner-drawn (items measured once at
// creation and drawn by the parent), in columns, scrolled by its top index. A click or a
// scripted choice selects and, with LBS_NOTIFY, tells the parent LBN_SELCHANGE; LB_SETCURSEL
// notifies nothing. Asked for a vertical bar (WS_VSCROLL), it shows one while its entries are
// more than its rows (always, greyed when they fit, with LBS_DISABLENOSCROLL) and scrolls by
// it, by the mouse wheel and by the keys that move the selection. Made with WS_HSCROLL and given
// a horizontal extent (LB_SETHORIZONTALEXTENT) wider than the box, it shows a horizontal bar
// and scrolls its entries across by it.
#include "user/controls/control_common.h"
#include "user/controls/control_frame.h"
#include "user/controls/control_procs.h"
#include "user/controls/list_items.h"
#include "user/controls/own_bar.h"
#include "user/controls/user_actions.h"

namespace {
using winsub::controls::ItemList;
using winsub::controls::NotifyParent;
using winsub::controls::Style;

const UINT kDefaultItemHeight = 13;
const int kDefaultColumnWidth = 64;
const int kLineAcross = 8;  // the pixels an arrow of the horizontal bar scrolls
const LRESULT kError = LB_ERR;
const winsub::controls::ItemListCodes kItemListCodes = {LB_GETTEXT,     LB_GETTEXTLEN, LB_GETITEMDATA,
                                                        LB_SETITEMDATA, LB_FINDSTRING, LB_FINDSTRINGEXACT};

struct ListState {
  ItemList list;
  LRESULT current = -1;  // the selection (single) or the caret (multiple)
  LRESULT top = 0;
  UINT itemHeight = kDefaultItemHeight;
  int columnWidth = kDefaultColumnWidth;
  HFONT font = nullptr;
  bool wantsBar = false;        // made with WS_VSCROLL in one column: the bar comes and goes with the rows
  bool wantsAcrossBar = false;  // made with WS_HSCROLL: across the extent, or across the columns
  int extent = 0;               // the pixels the entries span across (LB_SETHORIZONTALEXTENT)
  int left = 0;                 // the pixels the entries are scrolled across
};

bool IsMultiple(HWND hwnd) { return (Style(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool IsOwnerDrawn(HWND hwnd) { return (Style(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
bool IsColumns(HWND hwnd) { return (Style(hwnd) & LBS_MULTICOLUMN) != 0; }
LRESULT Count(const ListState& state) { return static_cast<LRESULT>(state.list.items.size()); }

int RowsPerColumn(HWND hwnd, const ListState& state) {
  RECT client{};
  GetClientRect(hwnd, &client);
  int rows = (client.bottom - client.top) / static_cast<int>(state.itemHeight);
  return rows > 0 ? rows : 1;
}

// A one-column list scrolls no further than its last page.
LRESULT ClampTop(HWND hwnd, const ListState& state, LRESULT top) {
  if (IsColumns(hwnd)) return top < 0 ? 0 : top;
  LRESULT last = Count(state) - RowsPerColumn(hwnd, state);
  if (top > last) top = last;
  return top < 0 ? 0 : top;
}

int ClientWidth(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  return client.right - client.left;
}

// The horizontal bar spans the extent; its page is the box's width.
void UpdateAcrossBar(HWND hwnd, const ListState& state) {
  if (!state.wantsAcrossBar) return;
  bool keep = (Style(hwnd) & LBS_DISABLENOSCROLL) != 0;
  if (IsColumns(hwnd)) {
    // Lists in columns scroll a column at a time: the bar spans the columns the entries fill.
    LRESULT rows = RowsPerColumn(hwnd, state);
    int shown = ClientWidth(hwnd) / state.columnWidth;
    winsub::controls::SetOwnBar(hwnd, SB_HORZ,
                                {static_cast<int>((Count(state) + rows - 1) / rows), shown > 0 ? shown : 1,
                                 static_cast<int>(state.top / rows), keep});
    return;
  }
  int width = ClientWidth(hwnd) > 0 ? ClientWidth(hwnd) : 1;
  winsub::controls::SetOwnBar(hwnd, SB_HORZ,
                              {state.extent > width ? state.extent : width, width, state.left,
                               (Style(hwnd) & LBS_DISABLENOSCROLL) != 0});
}

void UpdateVerticalBar(HWND hwnd, const ListState& state) {
  if (!state.wantsBar) return;
  UINT keep = (Style(hwnd) & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0;
  SCROLLINFO info{sizeof info,
                  SIF_RANGE | SIF_PAGE | SIF_POS | keep,
                  0,
                  static_cast<int>(Count(state)) - 1,
                  static_cast<UINT>(RowsPerColumn(hwnd, state)),
                  static_cast<int>(state.top),
                  0};
  SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

// Each bar that comes or goes narrows or widens the room the other measures, so each is set
// again once the other has settled.
void UpdateBar(HWND hwnd, const ListState& state) {
  UpdateVerticalBar(hwnd, state);
  UpdateAcrossBar(hwnd, state);
  UpdateVerticalBar(hwnd, state);
  UpdateAcrossBar(hwnd, state);
}

void Redraw(HWND hwnd, const ListState& state) {
  UpdateBar(hwnd, state);
  InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT ScrollTo(HWND hwnd, ListState* state, LRESULT top) {
  state->top = ClampTop(hwnd, *state, top);
  Redraw(hwnd, *state);
  return 0;
}

// Shows the entries from left pixels across on, no further than the extent's end.
LRESULT ScrollAcrossTo(HWND hwnd, ListState* state, int left) {
  int last = state->extent - ClientWidth(hwnd);
  if (left > last) left = last;
  state->left = left > 0 ? left : 0;
  Redraw(hwnd, *state);
  return 0;
}

// LB_SETHORIZONTALEXTENT: only a one-column list made with WS_HSCROLL scrolls across by it.
LRESULT SetExtent(HWND hwnd, ListState* state, WPARAM extent) {
  if (!state->wantsAcrossBar || IsColumns(hwnd)) return 0;
  state->extent = static_cast<int>(extent);
  UpdateBar(hwnd, *state);
  return ScrollAcrossTo(hwnd, state, state->left);
}

// The item's rectangle in client coordinates, counted from the top index.
RECT ItemRect(HWND hwnd, const ListState& state, LRESULT index) {
  RECT client{};
  GetClientRect(hwnd, &client);
  int shown = static_cast<int>(index - state.top);
  int height = static_cast<int>(state.itemHeight);
  if (!IsColumns(hwnd)) {
    // Entries scrolled across span the extent, moved left by the scroll.
    int right = client.right > state.extent ? client.right : state.extent;
    return {client.left - state.left, shown * height, right - state.left, (shown + 1) * height};
  }
  int rows = RowsPerColumn(hwnd, state);
  int column = shown / rows;
  int row = shown % rows;
  return {column * state.columnWidth, row * height, (column + 1) * state.columnWidth, (row + 1) * height};
}

LRESULT ItemAt(HWND hwnd, const ListState& state, int x, int y) {
  if (x < 0 || y < 0) return -1;
  int height = static_cast<int>(state.itemHeight);
  LRESULT index = state.top + y / height;
  if (IsColumns(hwnd))
    index = state.top + static_cast<LRESULT>(x / state.columnWidth) * RowsPerColumn(hwnd, state) + y / height;
  return index < Count(state) ? index : -1;
}

// Scrolls just enough that the item is in view.
void ShowItem(HWND hwnd, ListState* state, LRESULT index) {
  if (index < 0) return;
  LRESULT visible = RowsPerColumn(hwnd, *state);
  if (IsColumns(hwnd)) {
    RECT client{};
    GetClientRect(hwnd, &client);
    int columns = (client.right - client.left) / state->columnWidth;
    visible *= columns > 0 ? columns : 1;
  }
  if (index < state->top) state->top = index;
  if (index >= state->top + visible) state->top = index - visible + 1;
  Redraw(hwnd, *state);
}

void SetCurrent(HWND hwnd, ListState* state, LRESULT index) {
  state->current = index;
  Redraw(hwnd, *state);
}

// The person picks an entry: selected (or toggled in a multiple list) and brought into view.
LRESULT Choose(HWND hwnd, ListState* state, LRESULT index) {
  if (index < 0 || index >= Count(*state) || !IsWindowEnabled(hwnd) || (Style(hwnd) & LBS_NOSEL)) return 0;
  bool changed = true;
  if (IsMultiple(hwnd)) {
    auto& item = state->list.items[static_cast<size_t>(index)];
    item.selected = !item.selected;
  } else {
    changed = state->current != index;
  }
  SetCurrent(hwnd, state, index);
  ShowItem(hwnd, state, index);
  if (changed && (Style(hwnd) & LBS_NOTIFY)) NotifyParent(hwnd, LBN_SELCHANGE);
  return 1;
}

LRESULT SetSelection(HWND hwnd, ListState* state, WPARAM wParam) {
  auto index = static_cast<LRESULT>(static_cast<int>(wParam));
  if (IsMultiple(hwnd)) return kError;
  if (index < 0 || index >= Count(*state)) {
    SetCurrent(hwnd, state, -1);
    return kError;
  }
  SetCurrent(hwnd, state, index);
  ShowItem(hwnd, state, index);
  return index;
}

// LB_SETSEL: wParam selects or clears, lParam the item (-1: all of them).
LRESULT SetMultipleSelection(HWND hwnd, ListState* state, WPARAM wParam, LPARAM lParam) {
  if (!IsMultiple(hwnd)) return kError;
  if (lParam == -1) {
    for (auto& item : state->list.items) item.selected = wParam != 0;
  } else {
    if (!winsub::controls::IsIndex(state->list, static_cast<WPARAM>(lParam))) return kError;
    state->list.items[static_cast<size_t>(lParam)].selected = wParam != 0;
  }
  Redraw(hwnd, *state);
  return 0;
}

LRESULT IsSelected(HWND hwnd, const ListState& state, WPARAM index) {
  if (!winsub::controls::IsIndex(state.list, index)) return kError;
  if (IsMultiple(hwnd)) return state.list.items[index].selected ? 1 : 0;
  return state.current == static_cast<LRESULT>(index) ? 1 : 0;
}

LRESULT SelectedItems(const ListState& state, WPARAM most, LPARAM lParam) {
  auto* out = reinterpret_cast<int*>(lParam);
  LRESULT count = 0;
  for (size_t i = 0; i < state.list.items.size() && static_cast<WPARAM>(count) < most; ++i)
    if (state.list.items[i].selected) out[count++] = static_cast<int>(i);
  return count;
}

LRESULT SelectedCount(HWND hwnd, const ListState& state) {
  if (!IsMultiple(hwnd)) return kError;
  LRESULT count = 0;
  for (const auto& item : state.list.items) count += item.selected ? 1 : 0;
  return count;
}

// Removing an entry before the selection moves the selection with it.
LRESULT Delete(HWND hwnd, ListState* state, WPARAM index) {
  LRESULT left = winsub::controls::DeleteItem(&state->list, index);
  if (left == kError) return kError;
  auto at = static_cast<LRESULT>(index);
  if (state->current == at) state->current = -1;
  if (state->current > at) --state->current;
  state->top = ClampTop(hwnd, *state, state->top);
  Redraw(hwnd, *state);
  return left;
}

LRESULT Inserted(HWND hwnd, ListState* state, LRESULT at) {
  if (at >= 0 && state->current >= at) ++state->current;
  Redraw(hwnd, *state);
  return at;
}

void Measure(HWND hwnd, ListState* state) {
  MEASUREITEMSTRUCT item{};
  item.CtlType = ODT_LISTBOX;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  RECT client{};
  GetClientRect(hwnd, &client);
  item.itemWidth = static_cast<UINT>(client.right - client.left);
  item.itemHeight = state->itemHeight;
  HWND parent = GetParent(hwnd);
  if (parent != nullptr) SendMessageW(parent, WM_MEASUREITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
  if (item.itemHeight > 0) state->itemHeight = item.itemHeight;
}

// Without LBS_NOINTEGRALHEIGHT a list taller than one row shows whole rows only: its height
// drops by the part row, so no strip of the next entry shows under the last whole one.
void FitWholeRows(HWND hwnd, const ListState& state) {
  if (Style(hwnd) & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE)) return;
  RECT client{};
  GetClientRect(hwnd, &client);
  int height = static_cast<int>(client.bottom - client.top);
  int row = static_cast<int>(state.itemHeight);
  if (row <= 0 || height <= row || height % row == 0) return;
  RECT window{};
  GetWindowRect(hwnd, &window);
  SetWindowPos(hwnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top - height % row,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DrawItem(HWND hwnd, HDC dc, const ListState& state, LRESULT index) {
  RECT rect = ItemRect(hwnd, state, index);
  const auto& item = state.list.items[static_cast<size_t>(index)];
  bool selected = IsMultiple(hwnd) ? item.selected : state.current == index;
  if (IsOwnerDrawn(hwnd)) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_LISTBOX;
    draw.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    draw.itemID = static_cast<UINT>(index);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = (selected ? ODS_SELECTED : 0) | (!IsWindowEnabled(hwnd) ? ODS_DISABLED : 0) |
                     (winsub::controls::HasFocus(hwnd) && state.current == index ? ODS_FOCUS : 0);
    draw.hwndItem = hwnd;
    draw.hDC = dc;
    draw.rcItem = rect;
    draw.itemData = item.data;
    HWND parent = GetParent(hwnd);
    if (parent != nullptr) SendMessageW(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
    return;
  }
  if (selected) winsub::controls::FillColour(dc, rect, COLOR_HIGHLIGHT);
  winsub::controls::DrawItemText(dc, state.font, item.text, rect, IsWindowEnabled(hwnd), selected);
}

LRESULT OnPaint(HWND hwnd, const ListState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  if (dc == nullptr) return 0;
  RECT client{};
  GetClientRect(hwnd, &client);
  winsub::controls::FillBackground(hwnd, dc, client, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
  for (LRESULT i = state.top; i < Count(state); ++i) {
    RECT rect = ItemRect(hwnd, state, i);
    if (rect.top >= client.bottom || rect.left >= client.right) break;
    DrawItem(hwnd, dc, state, i);
  }
  EndPaint(hwnd, &paint);
  return 0;
}

LRESULT OnKey(HWND hwnd, ListState* state, WPARAM key) {
  LRESULT last = Count(*state) - 1;
  LRESULT at = state->current;
  LRESULT page = RowsPerColumn(hwnd, *state);
  if (key == VK_DOWN) at = at < last ? at + 1 : last;
  if (key == VK_UP) at = at > 0 ? at - 1 : 0;
  if (key == VK_NEXT) at = at + page < last ? at + page : last;
  if (key == VK_PRIOR) at = at > page ? at - page : 0;
  if (key == VK_HOME) at = 0;
  if (key == VK_END) at = last;
  if (at != state->current && !IsMultiple(hwnd)) Choose(hwnd, state, at);
  return 0;
}

LRESULT OnListMessage(HWND hwnd, ListState* state, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT answer = 0;
  if (winsub::controls::AnswerItemListMessage(&state->list, kItemListCodes, message, wParam, lParam, &answer))
    return answer;
  switch (message) {
    case LB_ADDSTRING:
      return Inserted(hwnd, state, winsub::controls::AddItem(&state->list, lParam));
    case LB_INSERTSTRING:
      return Inserted(hwnd, state, winsub::controls::InsertItem(&state->list, wParam, lParam));
    case LB_DELETESTRING:
      return Delete(hwnd, state, wParam);
    case LB_RESETCONTENT:
      state->list.items.clear();
      state->current = -1;
      state->top = 0;
      Redraw(hwnd, *state);
      return 0;
    case LB_GETCOUNT:
      return Count(*state);
    case LB_SETCURSEL:
      return SetSelection(hwnd, state, wParam);
    case LB_GETCURSEL:
      return state->current;
    case LB_SETSEL:
      return SetMultipleSelection(hwnd, state, wParam, lParam);
    case LB_GETSEL:
      return IsSelected(hwnd, *state, wParam);
    case LB_GETSELCOUNT:
      return SelectedCount(hwnd, *state);
    case LB_GETSELITEMS:
      return IsMultiple(hwnd) ? SelectedItems(*state, wParam, lParam) : kError;
    case LB_SELECTSTRING: {
      LRESULT found = winsub::controls::FindItem(state->list, wParam, lParam, false);
      if (found >= 0) SetSelection(hwnd, state, static_cast<WPARAM>(found));
      return found;
    }
    case LB_GETTOPINDEX:
      return state->top;
    case LB_SETTOPINDEX:
      if (static_cast<LRESULT>(wParam) >= Count(*state) && wParam != 0) return kError;
      return ScrollTo(hwnd, state, static_cast<LRESULT>(wParam));
    case LB_SETCOLUMNWIDTH:
      state->columnWidth = wParam > 0 ? static_cast<int>(wParam) : kDefaultColumnWidth;
      Redraw(hwnd, *state);
      return 0;
    case LB_GETITEMHEIGHT:
      return state->itemHeight;
    case LB_SETITEMHEIGHT:
      if (winsub::controls::LowWord(static_cast<ULONG_PTR>(lParam)) == 0) return kError;
      state->itemHeight = winsub::controls::LowWord(static_cast<ULONG_PTR>(lParam));
      Redraw(hwnd, *state);
      return 0;
    case LB_GETITEMRECT:
      if (!winsub::controls::IsIndex(state->list, wParam) || lParam == 0) return kError;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, *state, static_cast<LRESULT>(wParam));
      return 1;
    case LB_ITEMFROMPOINT: {
      LRESULT index =
          ItemAt(hwnd, *state, winsub::controls::PointX(lParam), winsub::controls::PointY(lParam));
      return index >= 0 ? index : ((Count(*state) > 0 ? Count(*state) - 1 : 0) | (1 << 16));
    }
    case LB_SETCARETINDEX:
      if (!winsub::controls::IsIndex(state->list, wParam)) return kError;
      state->current = static_cast<LRESULT>(wParam);
      return 0;
    case LB_GETCARETINDEX:
      return state->current;
    case LB_SETHORIZONTALEXTENT:
      return SetExtent(hwnd, state, wParam);
    case LB_GETHORIZONTALEXTENT:
      return state->extent;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

void OnCreate(HWND hwnd, ListState* state) {
  state->list.sorted = (Style(hwnd) & LBS_SORT) != 0;
  state->list.hasStrings = !IsOwnerDrawn(hwnd) || (Style(hwnd) & LBS_HASSTRINGS);
  state->wantsBar = (Style(hwnd) & WS_VSCROLL) && !IsColumns(hwnd);
  state->wantsAcrossBar = (Style(hwnd) & WS_HSCROLL) != 0;
  if (IsOwnerDrawn(hwnd)) Measure(hwnd, state);
  // The bars settle first: a bar made with the style and hidden again gives its strip back.
  UpdateBar(hwnd, *state);
  FitWholeRows(hwnd, *state);
  UpdateBar(hwnd, *state);
}

// The pointer on the list's bar, then on its entries.
LRESULT OnPointer(HWND hwnd, ListState* state, UINT message, LPARAM lParam) {
  POINT at{winsub::controls::PointX(lParam), winsub::controls::PointY(lParam)};
  if (message == WM_MOUSEMOVE) {
    winsub::controls::DragOwnBar(hwnd, at);
    return 0;
  }
  if (message == WM_LBUTTONUP) {
    winsub::controls::ReleaseOwnBar(hwnd);
    return 0;
  }
  if (winsub::controls::PressOwnBar(hwnd, at)) return 0;
  SetFocus(hwnd);
  Choose(hwnd, state, ItemAt(hwnd, *state, at.x, at.y));
  return 0;
}

LRESULT OnMessage(HWND hwnd, ListState* state, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == winsub::user::kUserChooseItem) return Choose(hwnd, state, static_cast<LRESULT>(wParam));
  if (message == winsub::user::kUserScroll) return winsub::controls::GestureOnOwnBar(hwnd, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      OnCreate(hwnd, state);
      return 0;
    case WM_SIZE:
      FitWholeRows(hwnd, *state);
      ScrollAcrossTo(hwnd, state, state->left);
      return ScrollTo(hwnd, state, state->top);
    case WM_VSCROLL:
      if (winsub::controls::LowWord(wParam) == SB_ENDSCROLL) return 0;
      return ScrollTo(hwnd, state, winsub::controls::ScrolledPosition(hwnd, SB_VERT, wParam));
    case WM_HSCROLL:
      if (winsub::controls::LowWord(wParam) == SB_ENDSCROLL) return 0;
      if (IsColumns(hwnd))
        return ScrollTo(
            hwnd, state,
            winsub::controls::ScrolledPosition(hwnd, SB_HORZ, wParam) * RowsPerColumn(hwnd, *state));
      return ScrollAcrossTo(hwnd, state,
                            winsub::controls::ScrolledPosition(hwnd, SB_HORZ, wParam, kLineAcross));
    case WM_MOUSEWHEEL:
      return ScrollTo(hwnd, state, state->top + winsub::controls::WheelLines(wParam));
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDOWN:
      return OnPointer(hwnd, state, message, lParam);
    case WM_LBUTTONDBLCLK:
      if (Style(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, LBN_DBLCLK);
      return 0;
    case WM_KEYDOWN:
      return OnKey(hwnd, state, wParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Redraw(hwnd, *state);
      if (Style(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    default:
      return OnListMessage(hwnd, state, message, wParam, lParam);
  }
}

winsub::controls::ControlFrame<ListState> gLists{
    .own = OnMessage,
    .paint = OnPaint,
    .dialogCode = winsub::controls::FixedDialogCode<DLGC_WANTARROWS | DLGC_WANTCHARS>,
    .enable = winsub::controls::EnableRepaint::kWhole,
    .font = &ListState::font};
}  // namespace

namespace winsub::controls {
LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl(gLists, hwnd, message, wParam, lParam);
}
}  // namespace winsub::controls
