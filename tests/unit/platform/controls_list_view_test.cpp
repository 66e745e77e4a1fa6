// SysListView32 in report view: its columns and rows, the asked-then-told state changes by code
// and by the person, and the owner-drawn rows the parent measures and draws.
#include "controls_fixture.h"
#include "winsub/ui_script.h"

namespace ui = winsub::host::ui;

namespace {
const int kListView = 301;
const DWORD kReport = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;

std::vector<int> NotifyCodes(const std::vector<Heard>& heard) {
  std::vector<int> codes;
  for (const Heard& h : heard)
    if (h.message == WM_NOTIFY) codes.push_back(h.code);
  return codes;
}

LRESULT InsertRow(HWND list, int at, const char16_t* text, LPARAM param, UINT state = 0) {
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  item.iItem = at;
  item.pszText = const_cast<LPWSTR>(text);
  item.lParam = param;
  item.state = state;
  item.stateMask = state;
  return SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

LRESULT InsertColumn(HWND list, int at, const char16_t* title, int width) {
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = const_cast<LPWSTR>(title);
  column.cx = width;
  return SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&column));
}

LRESULT SetState(HWND list, int row, UINT state, UINT mask) {
  LVITEMW item{};
  item.state = state;
  item.stateMask = mask;
  return SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

LRESULT SelectedRow(HWND list) {
  return SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0));
}

TEST_F(ControlsTest, ListViewColumnsKeepTheirWidthsInOrder) {
  HWND list = MakeControl(WC_LISTVIEWW, kReport, kListView, u"", {10, 10, 210, 110});
  EXPECT_EQ(InsertColumn(list, 0, u"Tray", 50), 0);
  EXPECT_EQ(InsertColumn(list, 9, u"Media", 70), 1);  // past the end: appended
  EXPECT_EQ(InsertColumn(list, 1, u"Paper", 60), 1);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 50);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), 60);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 2, 0), 70);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 3, 0), 0);
  EXPECT_TRUE(SendMessageW(list, LVM_DELETECOLUMN, 0, 0));
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 60);
  EXPECT_FALSE(SendMessageW(list, LVM_DELETECOLUMN, 2, 0));
  EXPECT_TRUE(SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(44, 0)));
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), 44);
  EXPECT_TRUE(TakeHeard().empty());
}

// A row's text is copied as far as the buffer holds, always terminated.
TEST_F(ControlsTest, ListViewRowsHoldTextAndParameter) {
  HWND list = MakeControl(WC_LISTVIEWW, kReport, kListView, u"", {10, 10, 210, 110});
  EXPECT_EQ(InsertRow(list, 0, u"Tray 2", 31), 0);
  EXPECT_EQ(InsertRow(list, 0, u"Tray 1", 30), 0);
  EXPECT_EQ(InsertRow(list, 7, u"Manual", 32), 2);
  EXPECT_EQ(InsertRow(list, -1, u"Bad", 0), -1);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
  struct Case {
    int capacity;
    std::u16string text;
  };
  const Case cases[] = {{6, u"Tray "}, {7, u"Tray 2"}, {8, u"Tray 2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    WCHAR text[16];
    std::fill(std::begin(text), std::end(text), u'#');
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = 1;
    item.pszText = text;
    item.cchTextMax = c.capacity;
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(std::u16string(text), c.text);
    EXPECT_EQ(item.lParam, 31);
  }
  LVITEMW missing{};
  missing.mask = LVIF_PARAM;
  missing.iItem = 3;
  EXPECT_FALSE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&missing)));
  EXPECT_TRUE(SendMessageW(list, LVM_DELETEITEM, 0, 0));
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_TRUE(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_TRUE(TakeHeard().empty());
}

// Code changes a state as the person does: the parent is asked with the old state in place and
// told with the new one; in a single-selection list the old row gives its selection up first.
TEST_F(ControlsTest, ListViewStateChangeIsAskedThenTold) {
  HWND list = MakeControl(WC_LISTVIEWW, kReport, kListView, u"", {10, 10, 210, 110});
  InsertRow(list, 0, u"Tray 1", 30, LVIS_SELECTED);  // inserted selected: nothing told
  InsertRow(list, 1, u"Tray 2", 31);
  EXPECT_TRUE(TakeHeard().empty());
  EXPECT_EQ(SelectedRow(list), 0);
  gProbe = [](HWND control) { return SelectedRow(control); };
  ASSERT_TRUE(SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED));
  std::vector<Heard> heard = TakeHeard();
  ASSERT_EQ(NotifyCodes(heard),
            (std::vector<int>{static_cast<int>(LVN_ITEMCHANGING), static_cast<int>(LVN_ITEMCHANGED),
                              static_cast<int>(LVN_ITEMCHANGING), static_cast<int>(LVN_ITEMCHANGED)}));
  EXPECT_EQ(heard[0].probe, 0);   // row 0 asked to let go while still selected
  EXPECT_EQ(heard[1].probe, -1);  // then none is selected
  EXPECT_EQ(heard[3].probe, 1);   // row 1 selected when told
  EXPECT_EQ(heard[3].id, kListView);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED);
  ASSERT_TRUE(SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED));  // no change: nothing told
  EXPECT_TRUE(TakeHeard().empty());
  gNotifyAnswer = TRUE;  // the parent refuses
  EXPECT_FALSE(SetState(list, 0, LVIS_SELECTED, LVIS_SELECTED));
  EXPECT_EQ(SelectedRow(list), 1);
  EXPECT_EQ(NotifyCodes(TakeHeard()), (std::vector<int>{static_cast<int>(LVN_ITEMCHANGING)}));
}

// What LVN_ITEMCHANGED carries: the row, its parameter, the old and new states.
TEST_F(ControlsTest, ListViewChangeCarriesTheRowAndItsStates) {
  static NMLISTVIEW told{};
  WNDCLASSW wc{};
  wc.lpszClassName = u"ListViewTestParent";
  wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_ITEMCHANGED)
      told = *reinterpret_cast<NMLISTVIEW*>(lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  };
  RegisterClassW(&wc);
  HWND parent = CreateWindowExW(0, wc.lpszClassName, u"", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | kReport, 0, 0, 200, 100, parent,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListView)), nullptr, nullptr);
  InsertRow(list, 0, u"Tray 1", 30);
  InsertRow(list, 1, u"Tray 2", 31);
  ASSERT_TRUE(ui::ChooseItem(list, 1));
  EXPECT_EQ(told.hdr.hwndFrom, list);
  EXPECT_EQ(told.hdr.idFrom, static_cast<UINT_PTR>(kListView));
  EXPECT_EQ(told.iItem, 1);
  EXPECT_EQ(told.lParam, 31);
  EXPECT_EQ(told.uOldState, 0u);
  EXPECT_EQ(told.uNewState, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(told.uChanged, LVIF_STATE);
  EXPECT_EQ(GetFocus(), list);
  DestroyWindow(parent);
  UnregisterClassW(wc.lpszClassName, nullptr);
}

// The person's click on a row chooses it; a click on the header row or a disabled list chooses
// nothing.
TEST_F(ControlsTest, ListViewClickChoosesTheRowUnderThePointer) {
  HWND list = MakeControl(WC_LISTVIEWW, kReport, kListView, u"", {10, 10, 210, 110});
  InsertColumn(list, 0, u"Tray", 100);
  for (int i = 0; i < 3; ++i) InsertRow(list, i, u"Tray", 30 + i);
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row)));
  EXPECT_EQ(row.bottom - row.top, 16);
  EXPECT_GT(row.top, 2 * 16);  // below the header
  TakeHeard();
  ASSERT_TRUE(ui::Click(list, {5, static_cast<LONG>(row.top + 2)}));
  EXPECT_EQ(SelectedRow(list), 2);
  EXPECT_EQ(NotifyCodes(TakeHeard()).size(), 2u);
  ASSERT_TRUE(ui::Click(list, {5, 2}));  // the header
  EXPECT_EQ(SelectedRow(list), 2);
  EXPECT_TRUE(NotifyCodes(TakeHeard()).empty());
  EnableWindow(list, FALSE);
  EXPECT_FALSE(ui::ChooseItem(list, 0));
  EXPECT_EQ(SelectedRow(list), 2);
}

// Owner-drawn: the rows are measured once at creation; the parent draws each row with its
// parameter as the item data.
TEST_F(ControlsTest, OwnerDrawListViewMeasuresAtCreationAndHasItsParentDraw) {
  gMeasuredHeight = 24;
  HWND list = MakeControl(WC_LISTVIEWW, kReport | LVS_OWNERDRAWFIXED, kListView, u"", {10, 10, 210, 110});
  std::vector<Heard> heard = TakeHeard();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].message, static_cast<UINT>(WM_MEASUREITEM));
  EXPECT_EQ(heard[0].id, kListView);
  InsertRow(list, 0, u"Tray 1", 30);
  InsertRow(list, 1, u"Tray 2", 31, LVIS_SELECTED);
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)));
  EXPECT_EQ(row.bottom - row.top, 24);
  UpdateWindow(list);
  heard = TakeHeard();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].message, static_cast<UINT>(WM_DRAWITEM));
  EXPECT_EQ(heard[0].code, 0);
  EXPECT_EQ(heard[1].code, 1);
}
}  // namespace
