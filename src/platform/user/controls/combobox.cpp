// COMBOBOX: a selection field over a list that drops down, owner-drawn or not. Owner-drawn
// fixed combos measure their field (item -1) and their entries (item 0) once at creation and
// have the parent draw both. The person opens the list (CBN_DROPDOWN), picks an entry
// (CBN_SELCHANGE when it changed, CBN_SELENDOK) and it closes (CBN_CLOSEUP); code that sets
// the selection (CB_SETCURSEL) notifies nothing.
#include "user/controls/control_common.h"
#include "user/controls/control_frame.h"
#include "user/controls/control_procs.h"
#include "user/controls/list_items.h"
#include "user/controls/scroll_parts.h"
#include "user/controls/user_actions.h"

namespace {
using winsub::controls::ItemList;
using winsub::controls::NotifyParent;
using winsub::controls::Style;

// Both default heights hold until an owner-draw parent's measure or CB_SETITEMHEIGHT replaces
// them. OnPaint adds 6 pixels of edge to the field's, so 16 gives a field 22 pixels tall.
const UINT kDefaultFieldHeight = 16;
const UINT kDefaultItemHeight = 13;
const int kButtonWidth = 17;
const LRESULT kError = CB_ERR;
const UINT kFieldItem = 0xFFFFFFFFu;  // the selection field in WM_MEASUREITEM
// These let the shared list code recognise the combo's message numbers. The initialiser is
// positional, so the order must follow the fields of ItemListCodes.
const winsub::controls::ItemListCodes kItemListCodes = {CB_GETLBTEXT,   CB_GETLBTEXTLEN, CB_GETITEMDATA,
                                                        CB_SETITEMDATA, CB_FINDSTRING,   CB_FINDSTRINGEXACT};

// One per combo window. The rule to keep is that current is -1 or a valid index into list.items:
// ShowSelection and DrawEntry index with it after testing just the lower bound, so whatever adds
// or removes entries must move it too.
struct ComboState {
  ItemList list;
  LRESULT current = -1;
  // The index of the first entry painted in the open list.
  LRESULT top = 0;
  bool dropped = false;
  UINT fieldHeight = kDefaultFieldHeight;
  UINT itemHeight = kDefaultItemHeight;
  // Acts as a minimum: CB_GETDROPPEDWIDTH answers the larger of this and the window's own width.
  int droppedWidth = 0;
  bool extendedUi = false;
  // Written by RunControl through the member pointer in gCombos, which is why no WM_SETFONT case
  // appears below.
  HFONT font = nullptr;
};

bool IsOwnerDrawn(HWND hwnd) { return (Style(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
// Signed on purpose: compared with an unsigned size, an index of -1 would turn into a huge number.
LRESULT Count(const ComboState& state) { return static_cast<LRESULT>(state.list.items.size()); }
void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// The field shows the selected entry's text, which is the combo's window text too.
void ShowSelection(HWND hwnd, ComboState* state, LRESULT index) {
  // Callers have checked the range already. Nothing is notified here, so the paths that act for
  // the person send CBN_SELCHANGE themselves.
  state->current = index;
  std::u16string text;
  // An owner-drawn combo without CBS_HASSTRINGS has no text to show, so its window text becomes
  // empty.
  if (index >= 0 && state->list.hasStrings) text = state->list.items[static_cast<size_t>(index)].text;
  DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  Redraw(hwnd);
}

LRESULT SetSelection(HWND hwnd, ComboState* state, WPARAM wParam) {
  // Narrowing to int first lets a 32-bit -1 that arrives as 0xFFFFFFFF in a wide WPARAM come out
  // as -1 again.
  auto index = static_cast<LRESULT>(static_cast<int>(wParam));
  if (index < 0 || index >= Count(*state)) {
    // A bad index also clears the selection: asking for 5 in a list of three leaves current at -1
    // and answers CB_ERR, the same answer that a deliberate -1 gets.
    ShowSelection(hwnd, state, -1);
    return kError;
  }
  ShowSelection(hwnd, state, index);
  return index;
}

void Open(HWND hwnd, ComboState* state) {
  if (state->dropped) return;
  // Sent before the list counts as open, so a parent that fills the list in its handler has done
  // so by the time the redraw is requested.
  NotifyParent(hwnd, CBN_DROPDOWN);
  state->dropped = true;
  Redraw(hwnd);
}

void Close(HWND hwnd, ComboState* state, bool chosen) {
  // WM_KILLFOCUS calls this whether or not the list is open; a closed combo must not send closing
  // notices.
  if (!state->dropped) return;
  // Cleared before the parent hears of it, so a handler that asks for the dropped state gets
  // FALSE, and one that closes the list again returns at the test above.
  state->dropped = false;
  Redraw(hwnd);
  NotifyParent(hwnd, chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
  NotifyParent(hwnd, CBN_CLOSEUP);
}

// The person opens the list and clicks an entry.
LRESULT Choose(HWND hwnd, ComboState* state, LRESULT index) {
  // Tested before anything is touched, so a refused choice answers 0 without moving the focus or
  // notifying.
  if (index < 0 || index >= Count(*state) || !IsWindowEnabled(hwnd)) return 0;
  SetFocus(hwnd);
  Open(hwnd, state);
  // Must be worked out before ShowSelection overwrites current, and after Open, whose CBN_DROPDOWN
  // handler may itself have changed the selection.
  bool changed = index != state->current;
  ShowSelection(hwnd, state, index);
  if (changed) NotifyParent(hwnd, CBN_SELCHANGE);
  Close(hwnd, state, true);
  return 1;
}

// The arrow keys step the selection of a closed list, as a person browsing it would.
LRESULT OnKey(HWND hwnd, ComboState* state, WPARAM key) {
  // F4 closes with CBN_SELENDOK, keeping what the arrows picked, whereas a click on the open combo
  // closes with CBN_SELENDCANCEL.
  if (key == VK_F4) {
    if (state->dropped)
      Close(hwnd, state, true);
    else
      Open(hwnd, state);
    return 0;
  }
  LRESULT at = state->current;
  // With three entries and current 2, Down stays at 2 because 3 < 3 fails. With no selection (-1),
  // Down goes to 0 if there is an entry, and Up leaves -1 as it is.
  if (key == VK_DOWN) at = at + 1 < Count(*state) ? at + 1 : at;
  if (key == VK_UP) at = at > 0 ? at - 1 : at;
  if (at != state->current && at >= 0) {
    ShowSelection(hwnd, state, at);
    NotifyParent(hwnd, CBN_SELCHANGE);
  }
  return 0;
}

void Measure(HWND hwnd, UINT item, UINT* height) {
  MEASUREITEMSTRUCT measure{};
  measure.CtlType = ODT_COMBOBOX;
  measure.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  measure.itemID = item;
  RECT client{};
  GetClientRect(hwnd, &client);
  measure.itemWidth = static_cast<UINT>(client.right - client.left);
  // Seeded with the present height, so a parent that does not handle the message leaves it
  // unchanged.
  measure.itemHeight = *height;
  HWND parent = GetParent(hwnd);
  if (parent != nullptr)
    SendMessageW(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
  // A zero answer is dropped: OnPaint spaces the rows by this height, and at zero they would all
  // land on one another.
  if (measure.itemHeight > 0) *height = measure.itemHeight;
}

void OnCreate(HWND hwnd, ComboState* state) {
  // The scroll styles are the drop-down list's: the field itself shows no bar.
  LONG scrolls = static_cast<LONG>(WS_VSCROLL | WS_HSCROLL);
  if (Style(hwnd) & scrolls) SetWindowLongW(hwnd, GWL_STYLE, Style(hwnd) & ~scrolls);
  state->list.sorted = (Style(hwnd) & CBS_SORT) != 0;
  // ShowSelection reads this to decide whether an entry's text can serve as the window text.
  state->list.hasStrings = !IsOwnerDrawn(hwnd) || (Style(hwnd) & CBS_HASSTRINGS);
  if (!IsOwnerDrawn(hwnd)) return;
  // This runs inside WM_CREATE, so the parent receives both WM_MEASUREITEM messages before the
  // call that creates the combo has returned.
  Measure(hwnd, kFieldItem, &state->fieldHeight);
  Measure(hwnd, 0, &state->itemHeight);
}

LRESULT Delete(HWND hwnd, ComboState* state, WPARAM index) {
  LRESULT left = winsub::controls::DeleteItem(&state->list, index);
  if (left == kError) return kError;
  auto at = static_cast<LRESULT>(index);
  // Deleting the selected entry clears the selection; deleting one before it moves the index down
  // with its entry. With current 3, deleting 1 gives 2. After a clear, current is -1, so the next
  // test cannot also decrement it.
  if (state->current == at) ShowSelection(hwnd, state, -1);
  if (state->current > at) --state->current;
  return left;
}

LRESULT Inserted(ComboState* state, LRESULT at) {
  // An entry placed at or before the selected one pushes it down: with current 2, an insert at 0
  // gives 3. A failed insert (negative) and an empty selection (-1) both fall through unchanged.
  if (at >= 0 && state->current >= at) ++state->current;
  return at;
}

// The list lies under the field, inside the rectangle the combo was made with.
LRESULT DroppedRect(HWND hwnd, LPARAM lParam) {
  auto* rect = reinterpret_cast<RECT*>(lParam);
  if (rect == nullptr) return kError;
  GetWindowRect(hwnd, rect);
  return 1;
}

// Draws both the field and the list's rows; ODS_COMBOBOXEDIT in extraState tells them apart. An
// index of -1 is allowed and stands for a field with no selection.
void DrawEntry(HWND hwnd, HDC dc, const ComboState& state, LRESULT index, RECT rect, UINT extraState) {
  // The field shows its entry as selected only while the combo has the focus, as a list shows
  // its current entry.
  const bool field = (extraState & ODS_COMBOBOXEDIT) != 0;
  bool selected = index >= 0 && index == state.current && (!field || (extraState & ODS_FOCUS));
  if (IsOwnerDrawn(hwnd)) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_COMBOBOX;
    draw.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    // For an empty field, -1 becomes 0xFFFFFFFF here, and the item data below is 0.
    draw.itemID = static_cast<UINT>(index);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = extraState | (selected ? ODS_SELECTED : 0) | (!IsWindowEnabled(hwnd) ? ODS_DISABLED : 0);
    draw.hwndItem = hwnd;
    draw.hDC = dc;
    draw.rcItem = rect;
    draw.itemData = index >= 0 ? state.list.items[static_cast<size_t>(index)].data : 0;
    HWND parent = GetParent(hwnd);
    if (parent != nullptr) SendMessageW(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
    return;
  }
  bool highlighted = selected && (extraState & ODS_FOCUS);
  if (highlighted) winsub::controls::FillColour(dc, rect, COLOR_HIGHLIGHT);
  if (index >= 0)
    winsub::controls::DrawItemText(dc, state.font, state.list.items[static_cast<size_t>(index)].text, rect,
                                   IsWindowEnabled(hwnd), highlighted);
}

// The drop-down button stands on the white field: a raised edge of two rings, whose outer light
// ring is the face colour, so that its top and left read as a button's edge on white too (a
// single white ring vanished into the field, and a tall field's button read as a loose arrow).
// Pressed, the button is flat in a shadow frame.
void DrawButtonEdge(HDC dc, const RECT& button, bool pressed) {
  if (pressed) {
    winsub::controls::FrameColour(dc, button, COLOR_BTNSHADOW);
    return;
  }
  auto ring = [dc](const RECT& r, int light, int dark) {
    winsub::controls::FillColour(dc, {r.left, r.top, r.right, r.top + 1}, light);
    winsub::controls::FillColour(dc, {r.left, r.top, r.left + 1, r.bottom}, light);
    // The dark sides are filled after the light ones, so the top-right and bottom-left corner
    // pixels end up dark.
    winsub::controls::FillColour(dc, {r.left, r.bottom - 1, r.right, r.bottom}, dark);
    winsub::controls::FillColour(dc, {r.right - 1, r.top, r.right, r.bottom}, dark);
  };
  ring(button, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
  RECT inner = button;
  InflateRect(&inner, -1, -1);
  ring(inner, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
}

LRESULT OnPaint(HWND hwnd, const ComboState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  if (dc == nullptr) return 0;
  RECT client{};
  GetClientRect(hwnd, &client);
  // The 6 is the entry's inset of 3 at top and bottom, which leaves the entry exactly fieldHeight
  // tall.
  int fieldBottom = client.top + static_cast<int>(state.fieldHeight) + 6;
  RECT field{client.left, client.top, client.right, fieldBottom};
  winsub::controls::FillColour(dc, field, IsWindowEnabled(hwnd) ? COLOR_WINDOW : COLOR_BTNFACE);
  winsub::controls::DrawEdge3d(dc, field, true);
  // In a client 100 pixels wide the button runs from 81 to 98, and the entry below from 3 to 80.
  RECT button{field.right - 2 - kButtonWidth, field.top + 2, field.right - 2, field.bottom - 2};
  winsub::controls::FillColour(dc, button, COLOR_BTNFACE);
  DrawButtonEdge(dc, button, state.dropped);
  RECT arrow = button;
  if (state.dropped) OffsetRect(&arrow, 1, 1);
  winsub::controls::PaintArrowGlyph(dc, arrow, true, false, IsWindowEnabled(hwnd));
  RECT entry{field.left + 3, field.top + 3, button.left - 1, field.bottom - 3};
  // While the list is open the highlight belongs to its current row, so the field gives it up.
  bool focused = winsub::controls::HasFocus(hwnd) && !state.dropped;
  DrawEntry(hwnd, dc, state, state.current, entry, ODS_COMBOBOXEDIT | (focused ? ODS_FOCUS : 0));
  if (state.dropped) {
    // The open list is painted in the combo's own client area beneath the field, so the window's
    // height decides how many rows show.
    RECT list{client.left, fieldBottom, client.right, client.bottom};
    winsub::controls::FillColour(dc, list, COLOR_WINDOW);
    winsub::controls::FrameColour(dc, list, COLOR_WINDOWFRAME);
    int height = static_cast<int>(state.itemHeight);
    for (LRESULT i = state.top; i < Count(state); ++i) {
      // With a field bottom of 22, rows of 13 and top 0, entry 2 starts at 22 + 1 + 26 = 49. The
      // last row may start inside the list and run past its bottom.
      int top = list.top + 1 + static_cast<int>(i - state.top) * height;
      if (top >= list.bottom) break;
      DrawEntry(hwnd, dc, state, i, {list.left + 1, top, list.right - 1, top + height}, ODS_FOCUS);
    }
  }
  EndPaint(hwnd, &paint);
  return 0;
}

LRESULT OnComboMessage(HWND hwnd, ComboState* state, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT answer = 0;
  // Text, item data and find requests are answered by the shared list code before the switch sees
  // them.
  if (winsub::controls::AnswerItemListMessage(&state->list, kItemListCodes, message, wParam, lParam, &answer))
    return answer;
  switch (message) {
    case CB_ADDSTRING:
      return Inserted(state, winsub::controls::AddItem(&state->list, lParam));
    case CB_INSERTSTRING:
      return Inserted(state, winsub::controls::InsertItem(&state->list, wParam, lParam));
    case CB_DELETESTRING:
      return Delete(hwnd, state, wParam);
    case CB_RESETCONTENT:
      state->list.items.clear();
      state->top = 0;
      // Needed along with the clear: a current left over from the old entries would index past the
      // end of the list.
      ShowSelection(hwnd, state, -1);
      return CB_OKAY;
    case CB_GETCOUNT:
      return Count(*state);
    case CB_SETCURSEL:
      return SetSelection(hwnd, state, wParam);
    case CB_GETCURSEL:
      return state->current;
    case CB_SELECTSTRING: {
      LRESULT found = winsub::controls::FindItem(state->list, wParam, lParam, false);
      // Unlike CB_SETCURSEL with a bad index, a search that finds nothing leaves the selection as
      // it was.
      if (found >= 0) ShowSelection(hwnd, state, found);
      return found;
    }
    case CB_SHOWDROPDOWN:
      if (wParam)
        Open(hwnd, state);
      else
        Close(hwnd, state, false);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return state->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT:
      return DroppedRect(hwnd, lParam);
    case CB_SETITEMHEIGHT:
      // Refusing zero and negatives keeps the row spacing in OnPaint positive.
      if (lParam <= 0) return kError;
      // -1 names the field; with another index the new height applies to all entries, since they
      // share one.
      if (static_cast<int>(wParam) == -1)
        state->fieldHeight = static_cast<UINT>(lParam);
      else
        state->itemHeight = static_cast<UINT>(lParam);
      Redraw(hwnd);
      return CB_OKAY;
    case CB_GETITEMHEIGHT:
      return static_cast<int>(wParam) == -1 ? state->fieldHeight : state->itemHeight;
    case CB_SETEXTENDEDUI:
      state->extendedUi = wParam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return state->extendedUi ? TRUE : FALSE;
    case CB_GETTOPINDEX:
      return state->top;
    case CB_SETTOPINDEX:
      if (static_cast<LRESULT>(wParam) >= Count(*state)) return kError;
      state->top = static_cast<LRESULT>(wParam);
      return CB_OKAY;
    case CB_SETDROPPEDWIDTH:
      state->droppedWidth = static_cast<int>(wParam);
      return state->droppedWidth;
    case CB_GETDROPPEDWIDTH: {
      RECT rect{};
      GetWindowRect(hwnd, &rect);
      return state->droppedWidth > rect.right - rect.left ? state->droppedWidth : rect.right - rect.left;
    }
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// Takes the private user actions first, then the window messages, and passes the rest to
// OnComboMessage. Painting, enabling and fonts do not arrive here, because RunControl answers them
// from gCombos.
LRESULT OnMessage(HWND hwnd, ComboState* state, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == winsub::user::kUserChooseItem) return Choose(hwnd, state, static_cast<LRESULT>(wParam));
  if (message == winsub::user::kUserDropDown) {
    if (!IsWindowEnabled(hwnd)) return 0;
    SetFocus(hwnd);
    if (wParam)
      Open(hwnd, state);
    else
      Close(hwnd, state, false);
    return 1;
  }
  switch (message) {
    case WM_CREATE:
      OnCreate(hwnd, state);
      return 0;
    case WM_LBUTTONDOWN:
    // Treated like a single press, so two quick clicks open the list and close it again.
    case WM_LBUTTONDBLCLK:
      // Taking the focus first means that a combo gaining it sends CBN_SETFOCUS before
      // CBN_DROPDOWN.
      SetFocus(hwnd);
      if (state->dropped)
        Close(hwnd, state, false);
      else
        Open(hwnd, state);
      return 0;
    case WM_KEYDOWN:
      return OnKey(hwnd, state, wParam);
    case WM_SETFOCUS:
      Redraw(hwnd);
      NotifyParent(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // An open list is cancelled, so the parent hears CBN_SELENDCANCEL, CBN_CLOSEUP and then
      // CBN_KILLFOCUS.
      Close(hwnd, state, false);
      // Close redraws just when the list was open, but the field has to lose its focus highlight
      // in either case.
      Redraw(hwnd);
      NotifyParent(hwnd, CBN_KILLFOCUS);
      return 0;
    default:
      return OnComboMessage(hwnd, state, message, wParam, lParam);
  }
}

// Holds the handlers and the state table shared by all combo windows; RunControl finds each
// window's ComboState in it by handle.
winsub::controls::ControlFrame<ComboState> gCombos{
    .own = OnMessage,
    .paint = OnPaint,
    .dialogCode = winsub::controls::FixedDialogCode<DLGC_WANTARROWS | DLGC_WANTCHARS>,
    .enable = winsub::controls::EnableRepaint::kWhole,
    .font = &ComboState::font};
}  // namespace

namespace winsub::controls {
LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl(gCombos, hwnd, message, wParam, lParam);
}
}  // namespace winsub::controls
