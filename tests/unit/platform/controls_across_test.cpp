// Lines wider than their box: a multi-line edit without ES_AUTOHSCROLL wraps them and answers
// its line messages by the lines it shows; an edit or a list box with its own horizontal bar
// (WS_HSCROLL) shows the bar along its bottom and scrolls across by it, the caret and the keys.
#include <functional>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "winsub/commctrl.h"
#include "winsub/host/gdi_host.h"
#include "winsub/ui_script.h"
#include "winsub/window_picture.h"

namespace controls_across_test {

namespace ui = winsub::host::ui;

namespace {
const int kBox = 301;
const int kTextInsets = 8;  // the edit's border inset and the text's own, on both sides
const char16_t kSummary[] =
    u"Staple and punch are off for this paper\r\nABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ";

int Width(HWND hwnd, const std::u16string& text) {
  HDC dc = GetDC(hwnd);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ReleaseDC(hwnd, dc);
  return static_cast<int>(size.cx);
}

// The edit's lines as EM_GETLINECOUNT, EM_LINEINDEX, EM_LINELENGTH and EM_GETLINE tell them.
std::vector<std::u16string> LinesOf(HWND edit) {
  std::vector<std::u16string> lines;
  LRESULT count = SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT start = SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(i), 0);
    LRESULT length = SendMessageW(edit, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    std::u16string line(static_cast<size_t>(length) + 1, u'\0');
    line[0] = static_cast<char16_t>(line.size());
    LRESULT copied =
        SendMessageW(edit, EM_GETLINE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data()));
    EXPECT_EQ(copied, length);
    line.resize(static_cast<size_t>(copied));
    lines.push_back(line);
  }
  EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(count), 0), -1);
  return lines;
}

std::vector<winsub::gdi::DrawRecord> DrawnIn(HWND parent, HWND box) {
  winsub::gdi::SetDrawingLog(true);
  ui::RenderWindow(parent);
  winsub::gdi::SetDrawingLog(false);
  std::vector<winsub::gdi::DrawRecord> drawn;
  for (const winsub::gdi::DrawRecord& d : winsub::gdi::DrawingLog())
    if (d.window == box && d.call == "ExtTextOutW") drawn.push_back(d);
  return drawn;
}

// The dark pixels of the bar's left arrow, at the start of the strip under the client area.
int LeftArrowDark(HWND box) {
  RECT client{};
  GetClientRect(box, &client);
  POINT origin{0, client.bottom};
  ClientToScreen(box, &origin);
  HDC screen = GetDC(nullptr);
  int dark = 0, cy = GetSystemMetrics(SM_CYHSCROLL);
  for (int y = 2; y < cy - 2; ++y)
    for (int x = 2; x < cy - 2; ++x)
      dark += GetPixel(screen, origin.x + x, origin.y + y) == GetSysColor(COLOR_BTNTEXT);
  ReleaseDC(nullptr, screen);
  return dark;
}
}  // namespace

// Without ES_AUTOHSCROLL (or WS_HSCROLL) the lines wrap at the box's width: each as full as
// the next word allows, broken after its spaces, a word no line holds broken where the line is
// full. The line messages count the lines shown; the text itself keeps no break.
TEST_F(ControlsTest, MultiLineEditWrapsItsLinesAtItsWidth) {
  struct Case {
    DWORD style;
    bool wraps;
  };
  const Case cases[] = {
      {ES_MULTILINE | ES_READONLY | WS_VSCROLL, true},
      {ES_MULTILINE | ES_AUTOHSCROLL, false},
      {ES_MULTILINE | WS_HSCROLL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << c.style);
    HWND edit = MakeControl(u"EDIT", c.style, kBox, kSummary, {10, 10, 110, 120});
    std::vector<std::u16string> lines = LinesOf(edit);
    WCHAR text[128] = {};
    GetWindowTextW(edit, text, 128);
    EXPECT_EQ(std::u16string(text), kSummary);
    if (!c.wraps) {
      EXPECT_EQ(lines, (std::vector<std::u16string>{u"Staple and punch are off for this paper",
                                                    u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ"}));
      DestroyWindow(edit);
      continue;
    }
    RECT client{};
    GetClientRect(edit, &client);
    int room = client.right - kTextInsets;
    ASSERT_GT(lines.size(), 3u);
    std::u16string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
      joined += lines[i];
      std::u16string shown = lines[i].substr(0, lines[i].find_last_not_of(u' ') + 1);
      EXPECT_LE(Width(edit, shown), room) << "line " << i;
      if (i + 1 == lines.size() || lines[i].back() != u' ') continue;
      // A line broken after a space holds every word that fits: the next one does not.
      std::u16string next = lines[i + 1].substr(0, lines[i + 1].find(u' '));
      EXPECT_GT(Width(edit, lines[i] + next), room) << "line " << i;
    }
    EXPECT_EQ(joined, u"Staple and punch are off for this paperABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ");
    // The long word starts a line of its own and is broken, not left to run past the edge.
    LRESULT wordLine = SendMessageW(edit, EM_LINEFROMCHAR, 41, 0);
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(wordLine), 0), 41);
    EXPECT_LT(static_cast<size_t>(wordLine) + 1, lines.size());
    // The box paints its lines from the first, as many as it has room for.
    std::vector<std::u16string> drawn;
    for (const winsub::gdi::DrawRecord& d : DrawnIn(parent_, edit)) drawn.push_back(d.text);
    ASSERT_GE(drawn.size(), std::min<size_t>(lines.size(), 8));
    for (size_t i = 0; i < drawn.size() && i < lines.size(); ++i) EXPECT_EQ(drawn[i], lines[i]);
    DestroyWindow(edit);
  }
  TakeHeard();
}

// A multi-line edit made with WS_HSCROLL shows its bar along its bottom, spanning its widest
// line a page of the box's width at a time; the bar's arrows, pages and thumb scroll across,
// and so do the caret's keys to keep the caret in view.
TEST_F(ControlsTest, MultiLineEditScrollsAcrossByItsBarAndTheCaret) {
  HWND edit = MakeControl(u"EDIT", ES_MULTILINE | WS_HSCROLL | WS_VSCROLL, kBox, kSummary, {10, 10, 110, 70});
  ASSERT_TRUE(GetWindowLongW(edit, GWL_STYLE) & WS_HSCROLL);
  RECT client{};
  GetClientRect(edit, &client);
  EXPECT_EQ(client.bottom, 60 - GetSystemMetrics(SM_CYHSCROLL));
  int room = client.right - kTextInsets;
  int widest = Width(edit, u"Staple and punch are off for this paper");
  ASSERT_GT(widest, room);
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(edit, SB_HORZ, &info));
  EXPECT_EQ(info.nMax + 1, std::max(widest, Width(edit, u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ")));
  EXPECT_EQ(info.nPage, static_cast<UINT>(room));
  int last = info.nMax + 1 - room;
  struct Step {
    const char* gesture;
    std::function<void()> act;
    std::function<bool(int)> at;
  };
  const Step steps[] = {
      {"right arrow",
       [&] {
         ui::Click(edit, {client.right - 3, client.bottom + 8});
       },
       [](int x) { return x > 0; }},
      {"page right", [&] { SendMessageW(edit, WM_HSCROLL, SB_PAGERIGHT, 0); },
       [&](int x) { return x >= room; }},
      {"thumb to 20", [&] { ui::ScrollAcross(edit, SB_THUMBPOSITION, 20); }, [](int x) { return x == 20; }},
      {"far left", [&] { ui::ScrollAcross(edit, SB_LEFT); }, [](int x) { return x == 0; }},
      {"caret to the start",
       [&] {
         ui::Focus(edit);
         ui::Key(edit, VK_HOME);
       },
       [](int x) { return x == 0; }},
      {"caret along the first line to its end",
       [&] {
         for (int i = 0; i < 39; ++i) ui::Key(edit, VK_RIGHT);
       },
       [&](int x) { return x == widest - room; }},
      {"caret back to the start", [&] { ui::Key(edit, VK_HOME); }, [](int x) { return x == 0; }},
      {"far right", [&] { ui::ScrollAcross(edit, SB_RIGHT); }, [&](int x) { return x == last; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.gesture);
    step.act();
    int x = GetScrollPos(edit, SB_HORZ);
    EXPECT_TRUE(step.at(x)) << x;
  }
  // Scrolled to the far right, the line is drawn moved left by the scroll, whole in its rectangle.
  std::vector<winsub::gdi::DrawRecord> drawn = DrawnIn(parent_, edit);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn[0].point.x, 4 - last);
  EXPECT_GE(drawn[0].rect.right - drawn[0].point.x, widest);
  EXPECT_EQ(LeftArrowDark(edit), 16);  // the left arrow's triangle: 1 + 3 + 5 + 7 pixels
  TakeHeard();
}

// A list box made with WS_HSCROLL shows its bar while the extent LB_SETHORIZONTALEXTENT gave is
// wider than the box, and scrolls its entries across by it; a list made without the style keeps
// no extent, and an extent the box holds hides the bar again.
TEST_F(ControlsTest, ListBoxScrollsAcrossItsHorizontalExtent) {
  HWND plain = MakeControl(u"LISTBOX", 0, kBox + 1, u"", {10, 80, 110, 120});
  SendMessageW(plain, LB_SETHORIZONTALEXTENT, 300, 0);
  EXPECT_EQ(SendMessageW(plain, LB_GETHORIZONTALEXTENT, 0, 0), 0);
  EXPECT_FALSE(GetWindowLongW(plain, GWL_STYLE) & WS_HSCROLL);

  HWND list = MakeControl(u"LISTBOX", WS_HSCROLL | WS_VSCROLL, kBox, u"", {10, 10, 110, 62});
  for (const char16_t* entry : {u"Upper tray: plain paper, A4, portrait", u"Lower tray", u"Bypass tray"})
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);  // no extent yet
  SendMessageW(list, LB_SETHORIZONTALEXTENT, 300, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), 300);
  ASSERT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);
  RECT client{};
  GetClientRect(list, &client);
  EXPECT_EQ(client.bottom, 52 - GetSystemMetrics(SM_CYHSCROLL));
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info));
  EXPECT_EQ(info.nMax, 299);
  EXPECT_EQ(info.nPage, static_cast<UINT>(client.right));
  struct Step {
    const char* gesture;
    std::function<void()> act;
    int left;
  };
  const Step steps[] = {
      {"right arrow",
       [&] {
         ui::Click(list, {client.right - 3, client.bottom + 8});
       },
       8},
      {"page right", [&] { SendMessageW(list, WM_HSCROLL, SB_PAGERIGHT, 0); }, 8 + client.right},
      {"thumb to 150", [&] { ui::ScrollAcross(list, SB_THUMBPOSITION, 150); }, 150},
      {"left arrow",
       [&] {
         ui::Click(list, {3, client.bottom + 8});
       },
       142},
      {"far right", [&] { ui::ScrollAcross(list, SB_RIGHT); }, 300 - client.right},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.gesture);
    step.act();
    EXPECT_EQ(GetScrollPos(list, SB_HORZ), step.left);
  }
  std::vector<winsub::gdi::DrawRecord> drawn = DrawnIn(parent_, list);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn[0].rect.left, -(300 - client.right));  // the entries moved left by the scroll
  EXPECT_EQ(drawn[0].rect.right, client.right);
  EXPECT_EQ(LeftArrowDark(list), 16);
  SendMessageW(list, LB_SETHORIZONTALEXTENT, 50, 0);
  EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);
  EXPECT_EQ(GetScrollPos(list, SB_HORZ), 0);
  TakeHeard();
}
}  // namespace controls_across_test

namespace controls_across_test {
// A list in columns made with WS_HSCROLL shows its bar while its entries fill more columns than
// the box shows, and scrolls a column at a time.
TEST_F(ControlsTest, ListBoxInColumnsScrollsAColumnAtATime) {
  HWND list = MakeControl(u"LISTBOX", LBS_MULTICOLUMN | WS_HSCROLL, kBox, u"", {10, 10, 110, 88});
  SendMessageW(list, LB_SETCOLUMNWIDTH, 40, 0);  // two columns show
  RECT client{};
  GetClientRect(list, &client);
  int rows = client.bottom / 13;
  for (int i = 0; i < 2 * rows; ++i) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Tray"));
  EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);  // two full columns: they fit
  while (SendMessageW(list, LB_GETCOUNT, 0, 0) < 20)
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Tray"));
  ASSERT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);
  // The bar takes rows away; the twenty entries fill the columns left, two of which show.
  GetClientRect(list, &client);
  rows = client.bottom / 13;
  int columns = (20 + rows - 1) / rows;
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info));
  EXPECT_EQ(info.nMax, columns - 1);
  EXPECT_EQ(info.nPage, 2u);
  SendMessageW(list, WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), rows);
  ui::ScrollAcross(list, SB_RIGHT);
  EXPECT_EQ(GetScrollPos(list, SB_HORZ), columns - 2);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), (columns - 2) * rows);
  TakeHeard();
}

// A report list whose columns are wider together than the box shows its horizontal bar, and the
// bar and the left and right keys scroll the headers and rows across; columns that fit hide it.
TEST_F(ControlsTest, ReportListScrollsItsColumnsAcross) {
  HWND list = MakeControl(u"SysListView32", LVS_REPORT, kBox, u"", {10, 10, 110, 90});
  char16_t tray[] = u"Tray", paper[] = u"Paper type";
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = 80;
  column.pszText = tray;
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);
  column.pszText = paper;
  SendMessageW(list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
  ASSERT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info));
  EXPECT_EQ(info.nMax, 159);
  EXPECT_EQ(info.nPage, 100u);
  ui::Focus(list);
  ui::Key(list, VK_RIGHT);
  EXPECT_EQ(GetScrollPos(list, SB_HORZ), 8);
  ui::Key(list, VK_LEFT);
  EXPECT_EQ(GetScrollPos(list, SB_HORZ), 0);
  ui::ScrollAcross(list, SB_RIGHT);
  EXPECT_EQ(GetScrollPos(list, SB_HORZ), 60);
  bool headerMoved = false;
  for (const winsub::gdi::DrawRecord& d : DrawnIn(parent_, list))
    headerMoved = headerMoved || (d.text == paper && d.point.x == 80 - 60 + 2);
  EXPECT_TRUE(headerMoved);
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(20, 0));
  EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);
  EXPECT_EQ(GetScrollPos(list, SB_HORZ), 0);
  TakeHeard();
}
}  // namespace controls_across_test
