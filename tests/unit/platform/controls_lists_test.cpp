// COMBOBOX, LISTBOX, SCROLLBAR, trackbar, tab strip and tree view: per gesture, what the parent
// hears and the state the control is in when it hears it; what code sets stays unheard.
#include <functional>

#include "controls_fixture.h"
#include "winsub/errors.h"
#include "winsub/host/gdi_host.h"
#include "winsub/ui_script.h"
#include "winsub/window_picture.h"
#include "winsub/wtext.h"

namespace controls_lists_test {

namespace ui = winsub::host::ui;

namespace {
const int kList = 201;

std::vector<int> Codes(const std::vector<Heard>& heard) {
  std::vector<int> codes;
  for (const Heard& h : heard) codes.push_back(h.code);
  return codes;
}

// Where a list's vertical bar starts on the screen: right of its client area, at its top.
POINT BarOrigin(HWND list) {
  RECT client{};
  GetClientRect(list, &client);
  POINT origin{client.right, 0};
  ClientToScreen(list, &origin);
  return origin;
}

void AddStrings(HWND control, UINT message, std::initializer_list<const char16_t*> texts) {
  for (const char16_t* text : texts) SendMessageW(control, message, 0, reinterpret_cast<LPARAM>(text));
}

TEST_F(ControlsTest, ComboNotifiesTheChoiceOfThePersonOnly) {
  HWND combo = MakeControl(u"COMBOBOX", CBS_DROPDOWNLIST, kList, u"", {10, 10, 150, 120});
  AddStrings(combo, CB_ADDSTRING, {u"A4", u"Letter", u"Legal"});
  SendMessageW(combo, CB_SETITEMDATA, 2, 9);
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 1, 0), 1);
  EXPECT_TRUE(TakeHeard().empty());
  WCHAR text[16] = {};
  GetWindowTextW(combo, text, 16);
  EXPECT_EQ(std::u16string(text), u"Letter");
  gProbe = [](HWND control) { return SendMessageW(control, CB_GETCURSEL, 0, 0); };
  ASSERT_TRUE(ui::ChooseItemData(combo, 9));
  std::vector<Heard> heard = TakeHeard();
  EXPECT_EQ(Codes(heard),
            (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(heard[2].probe, 2);  // the new entry is current when the parent hears it
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  ASSERT_TRUE(ui::ChooseItem(combo, 2));  // the same entry again: no change to tell
  EXPECT_EQ(Codes(TakeHeard()), (std::vector<int>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_FALSE(ui::ChooseItem(combo, 3));
}

TEST_F(ControlsTest, ComboDroppedStateAndRectangle) {
  HWND combo = MakeControl(u"COMBOBOX", CBS_DROPDOWNLIST, kList, u"", {10, 10, 150, 120});
  ASSERT_TRUE(ui::DropDown(combo, true));
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  RECT dropped{};
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)));
  RECT window{};
  GetWindowRect(combo, &window);
  EXPECT_EQ(dropped.left, window.left);
  EXPECT_EQ(dropped.right, window.right);
  EXPECT_EQ(dropped.bottom - dropped.top, 110);
  ASSERT_TRUE(ui::DropDown(combo, false));
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Codes(TakeHeard()),
            (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

// The drop-down button reads as a button on the white field, whatever the field's height: its
// edge is drawn all round, the top and left in the face colour against the white.
TEST_F(ControlsTest, ComboButtonIsFramedOnItsField) {
  HWND combo = MakeControl(u"COMBOBOX", CBS_DROPDOWNLIST, kList, u"", {10, 10, 150, 120});
  ASSERT_TRUE(winsub::host::ui::RenderWindow(parent_));
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  RECT client{};
  GetClientRect(combo, &client);
  POINT origin{0, 0};
  ClientToScreen(combo, &origin);
  const int kButtonWidth = 17, kFieldEdge = 2;
  LONG left = client.right - kFieldEdge - kButtonWidth, top = kFieldEdge;
  LONG middleX = left + kButtonWidth / 2, middleY = top + 4;
  EXPECT_EQ(GetPixel(screen, origin.x + middleX, origin.y + top), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(GetPixel(screen, origin.x + left, origin.y + middleY), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(GetPixel(screen, origin.x + left + 1, origin.y + middleY), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(GetPixel(screen, origin.x + left + kButtonWidth - 2, origin.y + middleY),
            GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(screen, origin.x + left + kButtonWidth - 1, origin.y + middleY),
            GetSysColor(COLOR_3DDKSHADOW));
  ReleaseDC(nullptr, screen);
  TakeHeard();
}

// Owner-drawn: the field (-1) and the entries (0) are measured once at creation; the parent
// draws the field with the current entry's data.
TEST_F(ControlsTest, OwnerDrawComboMeasuresAtCreationAndHasItsParentDraw) {
  gMeasuredHeight = 20;
  HWND combo =
      MakeControl(u"COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, kList, u"", {10, 10, 150, 120});
  std::vector<Heard> heard = TakeHeard();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].message, static_cast<UINT>(WM_MEASUREITEM));
  EXPECT_EQ(heard[0].code, -1);
  EXPECT_EQ(heard[1].code, 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 20);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), 20);
  SendMessageW(combo, CB_ADDSTRING, 0, 0x51);  // without CBS_HASSTRINGS an entry is its data
  SendMessageW(combo, CB_ADDSTRING, 0, 0x52);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 1, 0), 0x52);
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  UpdateWindow(combo);
  heard = TakeHeard();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].message, static_cast<UINT>(WM_DRAWITEM));
  EXPECT_EQ(heard[0].code, 1);
}

TEST_F(ControlsTest, ListBoxSelectionTopIndexAndColumns) {
  HWND list = MakeControl(u"LISTBOX", LBS_NOTIFY, kList, u"", {10, 10, 110, 49});  // three rows of 13
  AddStrings(list, LB_ADDSTRING, {u"one", u"two", u"three", u"four", u"five"});
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 4, 0), 4);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 2);  // scrolled so that the selection shows
  EXPECT_TRUE(TakeHeard().empty());
  gProbe = [](HWND control) { return SendMessageW(control, LB_GETCURSEL, 0, 0); };
  ASSERT_TRUE(ui::Click(list, {5, 20}));  // the second visible row: item 3
  std::vector<Heard> heard = TakeHeard();
  EXPECT_EQ(Codes(heard), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));
  EXPECT_EQ(heard[1].probe, 3);
  WCHAR text[16] = {};
  EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_EQ(std::u16string(text), u"four");
  HWND columns = MakeControl(u"LISTBOX", LBS_MULTICOLUMN, kList + 1, u"", {10, 60, 110, 73});
  AddStrings(columns, LB_ADDSTRING, {u"a", u"b", u"c"});
  SendMessageW(columns, LB_SETCOLUMNWIDTH, 30, 0);
  EXPECT_EQ(SendMessageW(columns, LB_ITEMFROMPOINT, 0, MAKELPARAM(65, 5)), 2);  // one row: the third column
  TakeHeard();
}

TEST_F(ControlsTest, OwnerDrawListBoxMeasuresDrawsAndAsksForItsBrush) {
  gMeasuredHeight = 30;
  HBRUSH brush = GetSysColorBrush(COLOR_INFOBK);
  gColourBrush = brush;
  HWND list = MakeControl(u"LISTBOX", LBS_OWNERDRAWFIXED | LBS_NOTIFY, kList, u"", {10, 10, 110, 70});
  SendMessageW(list, LB_ADDSTRING, 0, 0x77);
  SendMessageW(list, LB_ADDSTRING, 0, 0x78);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 30);
  TakeHeard();
  UpdateWindow(list);
  std::vector<Heard> heard = TakeHeard();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].message, static_cast<UINT>(WM_CTLCOLORLISTBOX));
  EXPECT_EQ(heard[1].message, static_cast<UINT>(WM_DRAWITEM));
  EXPECT_EQ(heard[1].code, 0);
  EXPECT_EQ(heard[2].code, 1);
}

// A list shows whole rows unless LBS_NOINTEGRALHEIGHT asks otherwise: its height drops to the
// last whole row when it is made and when it is resized; a row taller than the list leaves it.
TEST_F(ControlsTest, ListBoxHeightKeepsToWholeRows) {
  struct Case {
    DWORD style;
    UINT row;
    int made, shown;
  };
  const Case cases[] = {
      {LBS_OWNERDRAWFIXED, 20, 50, 40},
      {LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT, 20, 50, 50},
      {LBS_OWNERDRAWFIXED, 80, 50, 50},
      {LBS_OWNERDRAWFIXED | WS_BORDER, 20, 52, 40},
      {0, 13, 45, 39},
  };
  int id = kList;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << c.style << std::dec << " row " << c.row);
    gMeasuredHeight = c.row;
    HWND list = MakeControl(u"LISTBOX", c.style, id++, u"", {10, 10, 110, 10 + c.made});
    RECT client{};
    GetClientRect(list, &client);
    EXPECT_EQ(client.bottom, c.shown);
    MoveWindow(list, 10, 10, 100, c.made + 20, TRUE);
    GetClientRect(list, &client);
    EXPECT_EQ(client.bottom % static_cast<LONG>(c.row) == 0 || client.bottom < static_cast<LONG>(c.row) ||
                  (c.style & LBS_NOINTEGRALHEIGHT),
              true)
        << client.bottom;
    DestroyWindow(list);
  }
  TakeHeard();
}

// A list asked for a bar shows it, right of its rows, while its entries are more than its rows;
// LBS_DISABLENOSCROLL keeps it shown (greyed) when they fit.
TEST_F(ControlsTest, ListBoxShowsItsBarWhileItsEntriesOverflow) {
  struct Case {
    DWORD style;
    int entries;
    bool shown;
  };
  const Case cases[] = {
      {WS_VSCROLL, 5, true},
      {WS_VSCROLL, 3, false},
      {WS_VSCROLL | LBS_DISABLENOSCROLL, 2, true},
      {0, 5, false},
      // An empty list has nothing to scroll, drawn by its owner or not.
      {WS_VSCROLL, 0, false},
      {WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_NOTIFY, 0, false},
      {WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_NOTIFY, 1, false},
  };
  const char16_t* texts[] = {u"one", u"two", u"three", u"four", u"five"};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << c.style << std::dec << " entries "
                                    << c.entries);
    HWND list = MakeControl(u"LISTBOX", c.style, kList, u"", {10, 10, 110, 49});  // three rows of 13
    for (int i = 0; i < c.entries; ++i)
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i]));
    RECT client{};
    GetClientRect(list, &client);
    EXPECT_EQ((GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL) != 0, c.shown);
    EXPECT_EQ(client.right, c.shown ? 100 - GetSystemMetrics(SM_CXVSCROLL) : 100);
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    if (c.style & WS_VSCROLL) {
      ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
      EXPECT_EQ(info.nMax, c.entries - 1);
      EXPECT_EQ(info.nPage, 3u);
    }
    DestroyWindow(list);
  }
  TakeHeard();
}

// The bar's arrows, channel and thumb, the wheel and the keys scroll the rows; the bar follows.
TEST_F(ControlsTest, ListBoxScrollsByItsBarTheWheelAndTheKeys) {
  HWND list = MakeControl(u"LISTBOX", WS_VSCROLL | LBS_NOTIFY, kList, u"", {10, 10, 110, 49});
  for (int i = 0; i < 10; ++i) {
    std::u16string text = u"entry " + std::u16string(1, static_cast<char16_t>(u'0' + i));
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  RECT client{};
  GetClientRect(list, &client);
  int barX = client.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
  struct Step {
    const char* gesture;
    std::function<void()> act;
    LRESULT top;
  };
  const Step steps[] = {
      {"down arrow",
       [&] {
         ui::Click(list, {barX, client.bottom - 3});
       },
       1},
      {"line down", [&] { SendMessageW(list, WM_VSCROLL, SB_LINEDOWN, 0); }, 2},
      {"page down", [&] { SendMessageW(list, WM_VSCROLL, SB_PAGEDOWN, 0); }, 5},
      {"thumb to 3", [&] { ui::Scroll(list, SB_THUMBPOSITION, 3); }, 3},
      {"up arrow",
       [&] {
         ui::Click(list, {barX, 3});
       },
       2},
      {"wheel down a notch",
       [&] { SendMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0); }, 5},
      {"past the bottom", [&] { ui::Scroll(list, SB_BOTTOM); }, 7},
      {"wheel up two notches", [&] { SendMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0); }, 1},
      {"key to the last entry", [&] { ui::Key(list, VK_END); }, 7},
      {"key a page up", [&] { ui::Key(list, VK_PRIOR); }, 6},
      {"key to the first entry", [&] { ui::Key(list, VK_HOME); }, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.gesture);
    step.act();
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), step.top);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), step.top);
  }
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
  TakeHeard();
}

// Dragging the thumb scrolls the rows as it goes, held where it was grabbed; the release leaves
// them there.
TEST_F(ControlsTest, ListBoxThumbDragScrollsTheRows) {
  HWND list = MakeControl(u"LISTBOX", WS_VSCROLL, kList, u"", {10, 10, 110, 62});  // four rows
  AddStrings(list, LB_ADDSTRING, {u"one", u"two", u"three", u"four", u"five", u"six", u"seven", u"eight"});
  RECT client{};
  GetClientRect(list, &client);
  int x = client.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
  // 52 pixels: arrows of 17 and a 9-pixel thumb at 17 that travels 9 pixels over 4 positions.
  ASSERT_TRUE(ui::Press(list, {x, 20}));
  ui::MoveTo(list, {x, 25});
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 2);
  ui::MoveTo(list, {x, 40});
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 4);
  ASSERT_TRUE(ui::Release(list, {x, 40}));
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 4);
  EXPECT_EQ(GetCapture(), nullptr);
  TakeHeard();
}

// A list scrolled to its fourth entry paints that entry in its first row, and its bar shows the
// thumb low in a light channel between two arrows.
TEST_F(ControlsTest, AScrolledListPaintsItsRowsAndItsBar) {
  HWND list = MakeControl(u"LISTBOX", WS_VSCROLL, kList, u"", {10, 10, 110, 62});  // four rows
  AddStrings(list, LB_ADDSTRING, {u"one", u"two", u"three", u"four", u"five", u"six", u"seven", u"eight"});
  SendMessageW(list, LB_SETTOPINDEX, 3, 0);
  winsub::gdi::SetDrawingLog(true);
  ASSERT_TRUE(winsub::host::ui::RenderWindow(parent_));
  winsub::gdi::SetDrawingLog(false);
  std::vector<std::u16string> drawn;
  for (const winsub::gdi::DrawRecord& d : winsub::gdi::DrawingLog())
    if (d.window == list && d.call == "ExtTextOutW") drawn.push_back(d.text);
  EXPECT_EQ(drawn, (std::vector<std::u16string>{u"four", u"five", u"six", u"seven"}));
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  RECT client{};
  GetClientRect(list, &client);
  POINT origin = BarOrigin(list);
  int cx = GetSystemMetrics(SM_CXVSCROLL);
  // 52 pixels: arrows of 17, an 18-pixel channel with a 9-pixel thumb (page 4 of 8) at its bottom.
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  COLORREF channel = GetPixel(screen, origin.x + cx / 2, origin.y + 20);
  EXPECT_NE(channel, face);
  EXPECT_GT(GetRValue(channel), GetRValue(face));
  EXPECT_EQ(GetPixel(screen, origin.x + cx / 2, origin.y + 27), face);  // the thumb
  int arrowDark = 0;
  for (int y = 2; y < cx - 2; ++y)
    for (int x = 2; x < cx - 2; ++x)
      arrowDark += GetPixel(screen, origin.x + x, origin.y + y) == GetSysColor(COLOR_BTNTEXT);
  EXPECT_EQ(arrowDark, 16);  // the up arrow's triangle: 1 + 3 + 5 + 7 pixels
  ReleaseDC(nullptr, screen);
  TakeHeard();
}

// The up arrow's triangle pixels in a colour, in the list's vertical bar on the screen.
int ArrowPixels(HWND list, COLORREF colour) {
  HDC screen = GetDC(nullptr);
  POINT origin = BarOrigin(list);
  int cx = GetSystemMetrics(SM_CXVSCROLL);
  int count = 0;
  for (int y = 2; y < cx - 2; ++y)
    for (int x = 2; x < cx - 2; ++x) count += GetPixel(screen, origin.x + x, origin.y + y) == colour;
  ReleaseDC(nullptr, screen);
  return count;
}

// A list that is greyed greys its bar's arrows too, etched, whether it was greyed before or after
// it was first shown: dark or flat grey arrows on a greyed list look as if they still scrolled.
TEST_F(ControlsTest, AGreyedListGreysItsBarsArrows) {
  for (bool shownFirst : {false, true}) {
    SCOPED_TRACE(shownFirst ? "greyed once shown" : "greyed before shown");
    HWND list = MakeControl(u"LISTBOX", WS_VSCROLL, kList, u"", {10, 10, 110, 62});  // four rows
    AddStrings(list, LB_ADDSTRING, {u"one", u"two", u"three", u"four", u"five", u"six"});
    if (shownFirst) {
      ASSERT_TRUE(winsub::host::ui::RenderWindow(parent_));
      EXPECT_EQ(ArrowPixels(list, GetSysColor(COLOR_BTNTEXT)), 16);
    }
    EnableWindow(list, FALSE);
    ASSERT_TRUE(winsub::host::ui::RenderWindow(parent_));
    EXPECT_EQ(ArrowPixels(list, GetSysColor(COLOR_BTNTEXT)), 0);
    EXPECT_EQ(ArrowPixels(list, GetSysColor(COLOR_GRAYTEXT)), 16);
    // Etched: the highlight shows along the grey triangle's lower right edge.
    EXPECT_GT(ArrowPixels(list, GetSysColor(COLOR_BTNHIGHLIGHT)), 0);
    EnableWindow(list, TRUE);
    ASSERT_TRUE(winsub::host::ui::RenderWindow(parent_));
    EXPECT_EQ(ArrowPixels(list, GetSysColor(COLOR_BTNTEXT)), 16);
    DestroyWindow(list);
  }
  TakeHeard();
}

// A bar too short to move a thumb in shows its two arrows over the channel, not a sliver of a
// thumb squeezed between them.
TEST_F(ControlsTest, ABarTooShortForAThumbShowsItsArrowsAlone) {
  HWND list = MakeControl(u"LISTBOX", WS_VSCROLL, kList, u"", {10, 10, 110, 49});  // three rows of 13
  AddStrings(list, LB_ADDSTRING, {u"one", u"two", u"three", u"four", u"five", u"six", u"seven", u"eight"});
  ASSERT_TRUE(winsub::host::ui::RenderWindow(parent_));
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  RECT client{};
  GetClientRect(list, &client);
  POINT origin = BarOrigin(list);
  int cx = GetSystemMetrics(SM_CXVSCROLL);
  // 39 pixels: arrows of 17 and a 5-pixel channel between them.
  ASSERT_EQ(client.bottom, 39);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (int y = cx + 1; y < client.bottom - cx - 1; ++y)
    EXPECT_NE(GetPixel(screen, origin.x + cx / 2, origin.y + y), face) << "row " << y;
  ReleaseDC(nullptr, screen);
  TakeHeard();
}

LRESULT PositionOf(HWND control) { return SendMessageW(control, SBM_GETPOS, 0, 0); }

struct ScrollCase {
  const char* gesture;
  POINT at;  // in a 100 x 17 horizontal bar with range 0..10 at position 5
  std::vector<int> codes;
};

// The bar only reports; the parent moves it.
TEST_F(ControlsTest, ScrollBarGesturesGiveTheirCodes) {
  HWND bar = MakeControl(u"SCROLLBAR", SBS_HORZ, kList, u"", {10, 10, 110, 27});
  SendMessageW(bar, SBM_SETRANGE, 0, 10);
  SendMessageW(bar, SBM_SETPOS, 5, FALSE);
  const ScrollCase cases[] = {
      {"right arrow", {95, 8}, {SB_LINEDOWN, SB_ENDSCROLL}},
      {"left arrow", {3, 8}, {SB_LINEUP, SB_ENDSCROLL}},
      {"track left of the thumb", {20, 8}, {SB_PAGEUP, SB_ENDSCROLL}},
      {"track right of the thumb", {80, 8}, {SB_PAGEDOWN, SB_ENDSCROLL}},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.gesture);
    ASSERT_TRUE(ui::Click(bar, c.at));
    std::vector<Heard> heard = TakeHeard();
    EXPECT_EQ(Codes(heard), c.codes);
    EXPECT_EQ(heard[0].message, static_cast<UINT>(WM_HSCROLL));
    EXPECT_EQ(PositionOf(bar), 5);
  }
  ASSERT_TRUE(ui::Scroll(bar, SB_THUMBPOSITION, 8));
  EXPECT_EQ(Codes(TakeHeard()), (std::vector<int>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
  EXPECT_TRUE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_RTDN));
  EXPECT_FALSE(ui::Scroll(bar, SB_LINEDOWN));
  ui::Click(bar, {95, 8});
  EXPECT_TRUE(TakeHeard().empty());
  EXPECT_TRUE(ui::Scroll(bar, SB_LINEUP));
  TakeHeard();
}

TEST_F(ControlsTest, ScrollBarRangeAndInfo) {
  HWND bar = MakeControl(u"SCROLLBAR", SBS_VERT, kList, u"", {10, 10, 27, 110});
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 200, 10, 250, 0};
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 191);  // the page covers the last positions
  INT min = -1, max = -1;
  SendMessageW(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&min), reinterpret_cast<LPARAM>(&max));
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 200);
  EXPECT_EQ(SendMessageW(bar, SBM_SETPOS, 20, TRUE), 191);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
  ui::Key(bar, VK_DOWN);
  std::vector<Heard> heard = TakeHeard();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].message, static_cast<UINT>(WM_VSCROLL));
  EXPECT_EQ(Codes(heard), (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));
  SetLastError(0);
  EXPECT_FALSE(EnableScrollBar(bar, 7, ESB_DISABLE_BOTH));  // no bar of that kind
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ControlsTest, ScrollBarAsksItsParentForTheTrackBrush) {
  HWND bar = MakeControl(u"SCROLLBAR", SBS_HORZ, kList, u"", {10, 10, 110, 27});
  TakeHeard();
  UpdateWindow(bar);
  std::vector<Heard> heard = TakeHeard();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].message, static_cast<UINT>(WM_CTLCOLORSCROLLBAR));
}

// The parent's own brush paints the channel; without one the channel is lighter than the face, so
// the arrows and the thumb read as one bar and not as loose buttons.
TEST_F(ControlsTest, ScrollBarChannelIsItsParentsBrushOrLighterThanTheFace) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
  struct Case {
    HBRUSH answer;
    bool lighter;
  };
  for (const Case& c : {Case{nullptr, true}, Case{red, false}}) {
    gColourBrush = c.answer;
    HWND bar = MakeControl(u"SCROLLBAR", SBS_HORZ, kList, u"", {10, 10, 210, 27});
    InvalidateRect(bar, nullptr, TRUE);
    UpdateWindow(bar);
    POINT origin{0, 0};
    ClientToScreen(bar, &origin);
    // Position 0: the thumb stands at the left, so three quarters along lies the channel.
    COLORREF channel = GetPixel(screen, origin.x + 150, origin.y + 8);
    if (c.lighter) {
      EXPECT_NE(channel, GetSysColor(COLOR_BTNFACE));
      EXPECT_GT(GetRValue(channel), GetRValue(GetSysColor(COLOR_BTNFACE)));
    } else {
      EXPECT_EQ(channel, RGB(200, 0, 0));
    }
    DestroyWindow(bar);
  }
  gColourBrush = nullptr;
  DeleteObject(red);
  TakeHeard();
}

// A selected item's text stands in the highlight's text colour on the highlight, so it stays
// readable; the others keep the ordinary text colour.
TEST_F(ControlsTest, ListBoxSelectedItemTextIsInTheHighlightTextColour) {
  HWND list = MakeControl(u"LISTBOX", LBS_NOTIFY, kList, u"", {10, 10, 110, 49});
  AddStrings(list, LB_ADDSTRING, {u"Documents", u"Users"});
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  POINT origin{0, 0};
  ClientToScreen(list, &origin);
  auto count = [&](int rowTop, COLORREF colour) {
    int found = 0;
    for (int x = 0; x < 80; ++x)
      for (int y = rowTop + 1; y < rowTop + 12; ++y)
        if (GetPixel(screen, origin.x + x, origin.y + y) == colour) ++found;
    return found;
  };
  EXPECT_GT(count(0, GetSysColor(COLOR_HIGHLIGHTTEXT)), 0);
  EXPECT_EQ(count(0, GetSysColor(COLOR_BTNTEXT)), 0);
  EXPECT_GT(count(13, GetSysColor(COLOR_BTNTEXT)), 0);
  TakeHeard();
}

TEST_F(ControlsTest, TrackbarMovesItselfAndThenTellsTheParent) {
  HWND slider = MakeControl(TRACKBAR_CLASSW, TBS_HORZ, kList, u"", {10, 10, 210, 40});
  SendMessageW(slider, TBM_SETRANGE, FALSE, MAKELPARAM(0, 200));
  SendMessageW(slider, TBM_SETPOS, TRUE, 100);
  EXPECT_TRUE(TakeHeard().empty());
  gProbe = [](HWND control) { return SendMessageW(control, TBM_GETPOS, 0, 0); };
  ASSERT_TRUE(ui::Scroll(slider, TB_LINEDOWN));
  std::vector<Heard> heard = TakeHeard();
  EXPECT_EQ(Codes(heard), (std::vector<int>{TB_LINEDOWN, TB_ENDTRACK}));
  EXPECT_EQ(heard[0].probe, 101);
  ASSERT_TRUE(ui::Scroll(slider, TB_THUMBPOSITION, 250));
  EXPECT_EQ(Codes(TakeHeard()), (std::vector<int>{TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK}));
  EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 200);  // kept within the range
  EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), 200);
}

TEST_F(ControlsTest, TabChangeIsAskedThenTold) {
  HWND tabs = MakeControl(WC_TABCONTROLW, 0, kList, u"", {10, 10, 300, 200});
  for (int i = 0; i < 3; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<LPWSTR>(u"Tab");
    item.lParam = 40 + i;
    EXPECT_EQ(SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)),
              i);
  }
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 1, 0), 0);
  EXPECT_TRUE(TakeHeard().empty());
  gProbe = [](HWND control) { return SendMessageW(control, TCM_GETCURSEL, 0, 0); };
  ASSERT_TRUE(ui::SelectTab(tabs, 2));
  std::vector<Heard> heard = TakeHeard();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].code, static_cast<int>(TCN_SELCHANGING));
  EXPECT_EQ(heard[0].probe, 1);  // still the old tab while asked
  EXPECT_EQ(heard[1].code, static_cast<int>(TCN_SELCHANGE));
  EXPECT_EQ(heard[1].probe, 2);
  gNotifyAnswer = TRUE;  // the parent refuses the change
  EXPECT_FALSE(ui::SelectTab(tabs, 0));
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(TakeHeard().size(), 1u);
  TCITEMW item{};
  item.mask = TCIF_PARAM;
  EXPECT_TRUE(SendMessageW(tabs, TCM_GETITEMW, 2, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.lParam, 42);
}

// Each tab is as wide as its text in the tab's font, so that a long title is neither cut nor
// run into the next tab: the tabs stand side by side and each holds its text's extent.
TEST_F(ControlsTest, TabsAreAsWideAsTheirTexts) {
  HWND tabs = MakeControl(WC_TABCONTROLW, 0, kList, u"", {10, 10, 400, 200});
  // A font larger than the dialog font's six pixels a character.
  LOGFONTW face{};
  face.lfHeight = -24;
  lstrcpyW(face.lfFaceName, u"Arial");
  HFONT font = CreateFontIndirectW(&face);
  ASSERT_NE(font, nullptr);
  SendMessageW(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  const char16_t* titles[] = {u"Options", u"Post-processing Trays", u"Advanced"};
  for (int i = 0; i < 3; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(titles[i]);
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  HDC dc = GetDC(tabs);
  ASSERT_NE(dc, nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  LONG right = 0;
  for (int i = 0; i < 3; ++i) {
    RECT rect{};
    ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rect)));
    SIZE text{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, titles[i], lstrlenW(titles[i]), &text));
    EXPECT_EQ(rect.left, right) << i;
    EXPECT_GT(rect.right - rect.left, text.cx) << i;
    right = rect.right;
  }
  SelectObject(dc, old);
  ReleaseDC(tabs, dc);
  DeleteObject(font);
}

// Each tab's caption stands in its middle, the tab's padding on either side, as a tab strip's
// does: not against the tab's left edge.
TEST_F(ControlsTest, TabCaptionsStandCentredInTheirTabs) {
  HWND tabs = MakeControl(WC_TABCONTROLW, 0, kList, u"", {10, 10, 400, 200});
  const char16_t* titles[] = {u"Options", u"Trays", u"Advanced"};
  for (int i = 0; i < 3; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(titles[i]);
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  ASSERT_TRUE(winsub::host::ui::RenderWindow(parent_));
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  POINT origin{0, 0};
  ClientToScreen(tabs, &origin);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    RECT rect{};
    ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rect)));
    // The caption's ink: the columns inside the tab's edges that hold a pixel of text colour.
    LONG first = -1, last = -1;
    for (LONG x = rect.left + 2; x < rect.right - 2; ++x)
      for (LONG y = rect.top + 3; y < rect.bottom - 2; ++y)
        if (GetPixel(screen, origin.x + x, origin.y + y) == GetSysColor(COLOR_BTNTEXT)) {
          if (first < 0) first = x;
          last = x;
        }
    ASSERT_GE(first, 0);
    LONG before = first - rect.left, after = rect.right - 1 - last;
    EXPECT_GE(before, 5);
    EXPECT_LE(before > after ? before - after : after - before, 2);
  }
  ReleaseDC(nullptr, screen);
  TakeHeard();
}

HTREEITEM InsertItem(HWND tree, HTREEITEM parent, const char16_t* text, LPARAM param) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = const_cast<LPWSTR>(text);
  insert.item.lParam = param;
  return reinterpret_cast<HTREEITEM>(
      SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

TEST_F(ControlsTest, TreeInsertsInOrderAndDeletesFromTheRoot) {
  HWND tree = MakeControl(WC_TREEVIEWW, TVS_HASLINES, kList, u"", {10, 10, 200, 200});
  HTREEITEM page = InsertItem(tree, TVI_ROOT, u"Page", 1);
  ASSERT_NE(page, nullptr);
  HTREEITEM first = InsertItem(tree, page, u"Copies: 1", 2);
  HTREEITEM second = InsertItem(tree, page, u"Duplex: Off", 3);
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(
                SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(page))),
            first);
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(
                SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(first))),
            second);
  WCHAR text[32] = {};
  TVITEMW item{};
  item.mask = TVIF_TEXT | TVIF_PARAM;
  item.hItem = second;
  item.pszText = text;
  item.cchTextMax = 32;
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(std::u16string(text), u"Duplex: Off");
  EXPECT_EQ(item.lParam, 3);
  EXPECT_TRUE(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 0);
  EXPECT_FALSE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));  // gone with its root
}

TEST_F(ControlsTest, TreeSelectionIsAskedThenTold) {
  HWND tree = MakeControl(WC_TREEVIEWW, 0, kList, u"", {10, 10, 200, 200});
  HTREEITEM item = InsertItem(tree, TVI_ROOT, u"Page", 1);
  TakeHeard();
  ASSERT_TRUE(SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
  std::vector<Heard> heard = TakeHeard();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].code, static_cast<int>(TVN_SELCHANGINGW));
  EXPECT_EQ(heard[1].code, static_cast<int>(TVN_SELCHANGEDW));
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)), item);
}
}  // namespace

namespace {
// Every process has the controls' classes, under any case of their names, with their own
// procedures; and each control goes with its window.
TEST_F(ControlsTest, EveryBuiltinControlClassIsThere) {
  const char16_t* names[] = {u"button",    u"STATIC",       u"Edit",        u"COMBOBOX",  u"listbox",
                             u"ScrollBar", TRACKBAR_CLASSW, WC_TABCONTROLW, WC_TREEVIEWW, WC_LISTVIEWW};
  for (const char16_t* name : names) {
    SCOPED_TRACE(winsub::Utf16ToUtf8(name));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    ASSERT_TRUE(GetClassInfoExW(nullptr, name, &wc));
    EXPECT_NE(wc.lpfnWndProc, nullptr);
    HWND control = MakeControl(name, 0, kList);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC)), wc.lpfnWndProc);
    EXPECT_TRUE(DestroyWindow(control));
  }
  TakeHeard();
}
}  // namespace

}  // namespace controls_lists_test
