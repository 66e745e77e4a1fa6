// BUTTON, STATIC and EDIT: per gesture, what the parent hears and the state the control is in
// when it hears it. Code that sets a state (BM_SETCHECK) is not a gesture and notifies nothing.
#include <cstdlib>
#include <cstring>
#include <functional>

#include "controls_fixture.h"
#include "winsub/host/controls_host.h"
#include "winsub/host/gdi_host.h"
#include "winsub/memory.h"
#include "winsub/ui_script.h"
#include "winsub/window_picture.h"
#include "winsub/wtext.h"

namespace controls_button_edit_test {

namespace ui = winsub::host::ui;

namespace {
const int kFirst = 101, kSecond = 102, kThird = 103, kOther = 104;

LRESULT CheckOf(HWND control) { return SendMessageW(control, BM_GETCHECK, 0, 0); }

TEST_F(ControlsTest, AutoCheckBoxClickNotifiesWithTheNewState) {
  HWND box = MakeControl(u"BUTTON", BS_AUTOCHECKBOX, kFirst, u"&Duplex");
  gProbe = CheckOf;
  ASSERT_TRUE(ui::Click(box));
  ASSERT_TRUE(ui::Click(box));
  std::vector<Heard> heard = TakeHeard();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].code, BN_CLICKED);
  EXPECT_EQ(heard[0].id, kFirst);
  EXPECT_EQ(heard[0].probe, BST_CHECKED);
  EXPECT_EQ(heard[1].probe, BST_UNCHECKED);
  SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_TRUE(TakeHeard().empty());
  EXPECT_EQ(CheckOf(box), BST_CHECKED);
}

TEST_F(ControlsTest, AutoRadioClearsOnlyItsOwnGroup) {
  HWND first = MakeControl(u"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, kFirst);
  HWND second = MakeControl(u"BUTTON", BS_AUTORADIOBUTTON, kSecond);
  HWND third = MakeControl(u"BUTTON", BS_AUTORADIOBUTTON, kThird);
  HWND nextGroup = MakeControl(u"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, kOther);
  SendMessageW(first, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(nextGroup, BM_SETCHECK, BST_CHECKED, 0);
  gProbe = CheckOf;
  ASSERT_TRUE(ui::Click(third));
  std::vector<Heard> heard = TakeHeard();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].id, kThird);
  EXPECT_EQ(heard[0].probe, BST_CHECKED);
  EXPECT_EQ(CheckOf(first), BST_UNCHECKED);
  EXPECT_EQ(CheckOf(second), BST_UNCHECKED);
  EXPECT_EQ(CheckOf(nextGroup), BST_CHECKED);
}

// A press that leaves the button before the release, or a disabled button, clicks nothing.
TEST_F(ControlsTest, PushButtonClicksOnlyOnAReleaseInside) {
  HWND button = MakeControl(u"BUTTON", BS_PUSHBUTTON, kFirst, u"OK", {10, 10, 85, 33});
  ASSERT_TRUE(ui::Press(button, {5, 5}));
  EXPECT_TRUE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  ASSERT_TRUE(ui::MoveTo(button, {200, 5}));  // the button holds the capture and lets go of its look
  EXPECT_FALSE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(200, 5));  // where the captured release lands
  winsub::user::SetKeyDown(VK_LBUTTON, false);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(TakeHeard().empty());
  ASSERT_TRUE(ui::Key(button, VK_SPACE));
  SendMessageW(button, BM_CLICK, 0, 0);
  std::vector<Heard> heard = TakeHeard();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].code, BN_CLICKED);
  EXPECT_EQ(heard[1].code, BN_CLICKED);
  EnableWindow(button, FALSE);
  SendMessageW(button, BM_CLICK, 0, 0);
  ui::Click(button);
  EXPECT_TRUE(TakeHeard().empty());
}

TEST_F(ControlsTest, OwnerDrawButtonAsksItsParentToDrawIt) {
  HWND button = MakeControl(u"BUTTON", BS_OWNERDRAW, kFirst);
  TakeHeard();
  UpdateWindow(button);
  std::vector<Heard> heard = TakeHeard();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].message, static_cast<UINT>(WM_DRAWITEM));
  EXPECT_EQ(heard[0].id, kFirst);
}

TEST_F(ControlsTest, StaticLetsThePointerThroughUnlessItNotifies) {
  HWND plain = MakeControl(u"STATIC", SS_LEFT, kFirst, u"Copies:");
  HWND notify = MakeControl(u"STATIC", SS_LEFT | SS_NOTIFY, kSecond, u"info", {10, 50, 110, 70});
  EXPECT_EQ(SendMessageW(plain, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  EXPECT_EQ(SendMessageW(notify, WM_NCHITTEST, 0, 0), HTCLIENT);
  ui::Click(notify);
  std::vector<Heard> heard = TakeHeard();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].id, kSecond);
  EXPECT_EQ(heard[0].code, STN_CLICKED);
  HGDIOBJ bitmap = reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(0x4321));
  HWND picture = MakeControl(u"STATIC", SS_BITMAP, kThird, u"", {10, 80, 20, 90});
  EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)), 0);
  EXPECT_EQ(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap));
  SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, 0);
}

std::u16string TextOf(HWND hwnd) {
  WCHAR text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  return text;
}

std::vector<int> Codes(const std::vector<Heard>& heard) {
  std::vector<int> codes;
  for (const Heard& h : heard) codes.push_back(h.code);
  return codes;
}

TEST_F(ControlsTest, TypingPastTheLimitIsRefused) {
  HWND edit = MakeControl(u"EDIT", ES_LEFT | WS_BORDER, kFirst);
  SendMessageW(edit, EM_LIMITTEXT, 3, 0);
  gProbe = [](HWND control) { return static_cast<LRESULT>(GetWindowTextLengthW(control)); };
  ASSERT_TRUE(ui::Focus(edit));
  TakeHeard();
  ui::Type(edit, u"abcd");
  EXPECT_EQ(TextOf(edit), u"abc");
  std::vector<Heard> heard = TakeHeard();
  EXPECT_EQ(Codes(heard),
            (std::vector<int>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_MAXTEXT}));
  EXPECT_EQ(heard[1].probe, 1);  // EN_CHANGE comes with the text already changed
  ui::Type(edit, u"\b");
  EXPECT_EQ(TextOf(edit), u"ab");
  EXPECT_EQ(Codes(TakeHeard()), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
}

struct CharCase {
  const char* what;
  DWORD style;
  std::u16string typed;
  std::u16string text;
  LRESULT lines;
};

TEST_F(ControlsTest, CharactersByEditStyle) {
  const CharCase cases[] = {
      {"numbers only", ES_NUMBER, u"1a2", u"12", 1},
      {"upper case", ES_UPPERCASE, u"aB", u"AB", 1},
      {"single line ignores Enter", 0, u"a\rb", u"ab", 1},
      {"multi-line Enter breaks the line", ES_MULTILINE, u"a\rb", u"a\r\nb", 2},
      {"read-only takes nothing", ES_READONLY, u"ab", u"", 1},
  };
  for (const CharCase& c : cases) {
    SCOPED_TRACE(c.what);
    HWND edit = MakeControl(u"EDIT", c.style, kFirst);
    ui::Type(edit, c.typed);
    EXPECT_EQ(TextOf(edit), c.text);
    EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), c.lines);
    DestroyWindow(edit);
  }
  TakeHeard();
}

void PutOnClipboard(const std::u16string& text) {
  HANDLE block = GlobalAlloc(GPTR, (text.size() + 1) * sizeof(WCHAR));
  std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
}

// A paste replaces the selection with the clipboard's first line, cut to what the limit leaves.
TEST_F(ControlsTest, PasteReplacesTheSelectionWithinTheLimit) {
  HWND edit = MakeControl(u"EDIT", ES_LEFT, kFirst, u"12345");
  SendMessageW(edit, EM_LIMITTEXT, 6, 0);
  SendMessageW(edit, EM_SETSEL, 1, 3);
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(end, 3u);
  PutOnClipboard(u"abcdef\r\nsecond line");
  TakeHeard();
  SendMessageW(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(edit), u"1abc45");
  EXPECT_EQ(Codes(TakeHeard()), (std::vector<int>{EN_MAXTEXT, EN_UPDATE, EN_CHANGE}));
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, WM_COPY, 0, 0);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(GetClipboardData(CF_UNICODETEXT))), u"1abc45");
  EmptyClipboard();
  CloseClipboard();
}

TEST_F(ControlsTest, PasswordEditShowsItsCharacterButKeepsTheText) {
  HWND edit = MakeControl(u"EDIT", ES_PASSWORD, kFirst);
  EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), u'*');
  ui::Type(edit, u"pw");
  EXPECT_EQ(TextOf(edit), u"pw");
  SendMessageW(edit, EM_SETPASSWORDCHAR, u'#', 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), u'#');
  TakeHeard();
}

// Setting the text notifies as typing does in a single-line edit, and not in a multi-line one;
// losing the focus says EN_KILLFOCUS.
TEST_F(ControlsTest, SetTextAndFocusNotifications) {
  HWND single = MakeControl(u"EDIT", ES_LEFT, kFirst);
  HWND multi = MakeControl(u"EDIT", ES_MULTILINE, kSecond, u"", {10, 50, 110, 90});
  TakeHeard();
  SetWindowTextW(single, u"10");
  SetWindowTextW(multi, u"a\r\nb");
  std::vector<Heard> heard = TakeHeard();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].id, kFirst);
  EXPECT_EQ(Codes(heard), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  EXPECT_FALSE(SendMessageW(single, EM_GETMODIFY, 0, 0));
  ui::Focus(single);
  ui::Focus(multi);
  heard = TakeHeard();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].code, EN_SETFOCUS);
  EXPECT_EQ(heard[1].id, kFirst);
  EXPECT_EQ(heard[1].code, EN_KILLFOCUS);
  EXPECT_EQ(heard[2].id, kSecond);
  EXPECT_EQ(heard[2].code, EN_SETFOCUS);
}

// What one edit drew, in the order drawn, with the colour of each text.
struct DrawnText {
  std::u16string text;
  COLORREF colour;
  bool operator==(const DrawnText&) const = default;
};
std::vector<DrawnText> DrawnTexts(HWND root, HWND edit) {
  winsub::gdi::SetDrawingLog(true);
  winsub::host::ui::RenderWindow(root);
  winsub::gdi::SetDrawingLog(false);
  std::vector<DrawnText> drawn;
  for (const winsub::gdi::DrawRecord& d : winsub::gdi::DrawingLog())
    if (d.window == edit && d.call == "ExtTextOutW") drawn.push_back({d.text, d.textColor});
  return drawn;
}

// A left-aligned label too wide for its line breaks between words onto the lines its height
// holds, as on Windows; one that fits, a centred one and a one-line-high one keep one line.
TEST_F(ControlsTest, ALongLabelBreaksOntoTheLinesItsHeightHolds) {
  const char16_t* longText = u"Type a name only, such as report: the job is saved as a new file";
  struct Case {
    DWORD style;
    const char16_t* text;
    int bottom;  // the label stands from y 10 to here, 100 pixels wide, in the system font
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
      {SS_LEFT,
       longText,
       80,
       {u"Type a name", u"only, such as", u"report: the job", u"is saved as a", u"new file"}},
      {SS_LEFT, u"Copies:", 60, {u"Copies:"}},
      {SS_LEFT, longText, 25, {longText}},
      {SS_CENTER, longText, 60, {longText}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " bottom " << c.bottom);
    HWND label = MakeControl(u"STATIC", c.style, kFirst, c.text, {10, 10, 110, c.bottom});
    winsub::gdi::SetDrawingLog(true);
    winsub::host::ui::RenderWindow(parent_);
    winsub::gdi::SetDrawingLog(false);
    std::vector<std::u16string> lines;
    LONG lastY = -1;
    for (const winsub::gdi::DrawRecord& d : winsub::gdi::DrawingLog()) {
      if (d.window != label || (d.call != "ExtTextOutW" && d.call != "DrawTextW")) continue;
      EXPECT_GT(d.point.y, lastY) << "each line below the one before";
      lastY = d.point.y;
      lines.push_back(d.text);
    }
    EXPECT_EQ(lines, c.lines);
    DestroyWindow(label);
  }
  TakeHeard();
}

// A single-line edit's hint is drawn grey while the edit is empty and has no focus (or has it,
// when the hint was asked to stay); typed text takes its place. A multi-line edit takes none.
TEST_F(ControlsTest, EditHintShowsWhileTheEditIsEmpty) {
  HWND edit = MakeControl(u"EDIT", ES_AUTOHSCROLL, kFirst);
  HWND other = MakeControl(u"EDIT", ES_AUTOHSCROLL, kSecond, u"", {10, 50, 110, 80});
  EXPECT_EQ(SendMessageW(edit, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(u"Custom size 1")), TRUE);
  WCHAR hint[8] = {};
  EXPECT_EQ(SendMessageW(edit, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(hint), 8), TRUE);
  EXPECT_EQ(std::u16string(hint), u"Custom ");
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  EXPECT_EQ(DrawnTexts(parent_, edit), (std::vector<DrawnText>{{u"Custom size 1", grey}}));
  ui::Focus(edit);
  EXPECT_TRUE(DrawnTexts(parent_, edit).empty());
  SendMessageW(edit, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(u"Custom size 1"));
  EXPECT_EQ(DrawnTexts(parent_, edit), (std::vector<DrawnText>{{u"Custom size 1", grey}}));
  ui::Type(edit, u"A5");
  ui::Focus(other);
  EXPECT_EQ(DrawnTexts(parent_, edit), (std::vector<DrawnText>{{u"A5", GetSysColor(COLOR_BTNTEXT)}}));
  EXPECT_EQ(TextOf(edit), u"A5");
  HWND multi = MakeControl(u"EDIT", ES_MULTILINE, kThird, u"", {10, 90, 110, 120});
  EXPECT_EQ(SendMessageW(multi, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(u"Notes")), FALSE);
  EXPECT_TRUE(DrawnTexts(parent_, multi).empty());
  TakeHeard();
}

// Ten lines in a box of three: "line 0" to "line 9".
std::u16string TenLines() {
  std::u16string text;
  for (int i = 0; i < 10; ++i)
    text += (i ? u"\r\n" : u"") + std::u16string(u"line ") + static_cast<char16_t>(u'0' + i);
  return text;
}

LRESULT FirstShownLine(HWND edit) { return GetScrollPos(edit, SB_VERT); }

// A multi-line edit asked for a bar always shows it, greyed while its lines fit; the bar, the
// wheel, EM_LINESCROLL and EM_SCROLL move its lines, no further than the last page.
TEST_F(ControlsTest, MultiLineEditScrollsByItsBar) {
  HWND edit = MakeControl(u"EDIT", ES_MULTILINE | WS_VSCROLL, kFirst, u"one line", {10, 10, 110, 53});
  EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & WS_VSCROLL);
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(edit, SB_VERT, &info));
  EXPECT_EQ(info.nMax, 0);
  EXPECT_EQ(info.nPage, 3u);
  SetWindowTextW(edit, TenLines().c_str());
  RECT client{};
  GetClientRect(edit, &client);
  int barX = client.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
  struct Step {
    const char* gesture;
    std::function<void()> act;
    LRESULT top;
  };
  const Step steps[] = {
      {"line down", [&] { SendMessageW(edit, WM_VSCROLL, SB_LINEDOWN, 0); }, 1},
      {"page down", [&] { SendMessageW(edit, WM_VSCROLL, SB_PAGEDOWN, 0); }, 4},
      {"a hundred lines down", [&] { SendMessageW(edit, EM_LINESCROLL, 0, 100); }, 7},
      {"EM_SCROLL a page up", [&] { EXPECT_EQ(SendMessageW(edit, EM_SCROLL, SB_PAGEUP, 0), 0x1FFFD); }, 4},
      {"wheel up a notch", [&] { SendMessageW(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0); }, 1},
      {"thumb to 6", [&] { ui::Scroll(edit, SB_THUMBPOSITION, 6); }, 6},
      {"up arrow",
       [&] {
         ui::Click(edit, {barX, 3});
       },
       5},
      {"top", [&] { ui::Scroll(edit, SB_TOP); }, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.gesture);
    step.act();
    EXPECT_EQ(FirstShownLine(edit), step.top);
  }
  TakeHeard();
}

// The caret moves a line or a page and the lines scroll to keep it in view; EM_SCROLLCARET
// brings it back after code scrolled away. The first line painted is the first shown.
TEST_F(ControlsTest, MultiLineEditKeepsTheCaretInView) {
  HWND edit = MakeControl(u"EDIT", ES_MULTILINE | WS_VSCROLL, kFirst, u"", {10, 10, 110, 53});
  SetWindowTextW(edit, TenLines().c_str());
  ui::Focus(edit);
  DWORD start = 0, end = 0;
  for (int i = 0; i < 3; ++i) ui::Key(edit, VK_DOWN);
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(end, 24u);  // the start of "line 3": three lines of six and their line ends
  EXPECT_EQ(FirstShownLine(edit), 1);
  ui::Key(edit, VK_NEXT);
  EXPECT_EQ(FirstShownLine(edit), 4);
  SendMessageW(edit, EM_SETSEL, 0, 0);
  EXPECT_EQ(FirstShownLine(edit), 4);
  SendMessageW(edit, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(FirstShownLine(edit), 0);
  SendMessageW(edit, EM_SETSEL, 73, 73);  // after the "l" of "line 9"
  ui::Type(edit, u"!");
  EXPECT_EQ(FirstShownLine(edit), 7);
  winsub::gdi::SetDrawingLog(true);
  winsub::host::ui::RenderWindow(parent_);
  winsub::gdi::SetDrawingLog(false);
  std::vector<std::u16string> drawn;
  for (const winsub::gdi::DrawRecord& d : winsub::gdi::DrawingLog())
    if (d.window == edit && d.call == "ExtTextOutW") drawn.push_back(d.text);
  EXPECT_EQ(drawn, (std::vector<std::u16string>{u"line 7", u"line 8", u"l!ine 9"}));
  TakeHeard();
}

// A radio button's mark is round and a check box's square: the corner of the 13-pixel mark is
// the face around a radio button and the box's edge on a check box; a chosen radio button has
// its dot in the middle.
TEST_F(ControlsTest, RadioButtonsPaintRoundAndCheckBoxesSquare) {
  const int kMark = 13;
  HWND radio = MakeControl(u"BUTTON", BS_AUTORADIOBUTTON, kFirst, u"Portrait", {10, 10, 110, 23});
  HWND box = MakeControl(u"BUTTON", BS_AUTOCHECKBOX, kSecond, u"Duplex", {10, 40, 110, 53});
  SendMessageW(radio, BM_SETCHECK, BST_CHECKED, 0);
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  struct Case {
    HWND control;
    COLORREF corner, middle;
  };
  for (const Case& c : {Case{radio, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOWTEXT)},
                        Case{box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_WINDOW)}}) {
    InvalidateRect(c.control, nullptr, TRUE);
    UpdateWindow(c.control);
    POINT origin{0, 0};
    ClientToScreen(c.control, &origin);
    EXPECT_EQ(GetPixel(screen, origin.x, origin.y), c.corner);
    EXPECT_EQ(GetPixel(screen, origin.x + kMark / 2, origin.y + kMark / 2), c.middle);
  }
  ReleaseDC(nullptr, screen);
}

// What can be typed in or clicked shows a white well; what cannot stands on the face colour, as
// its greyed label does: a disabled box's or radio button's well, a read-only or disabled edit.
TEST_F(ControlsTest, WellsAreWhiteOnlyWhereAPersonCanChangeThem) {
  const int kMark = 13;
  struct Case {
    const char16_t* name;
    const char16_t* cls;
    LONG style;
    bool enabled;
    POINT probe;  // in the control's client area: the middle of the mark, or an empty part of the edit
    int colour;
  };
  const POINT markMiddle{kMark / 2, kMark / 2}, editCorner{95, 10};
  const Case cases[] = {
      {u"check box", u"BUTTON", BS_AUTOCHECKBOX, true, markMiddle, COLOR_WINDOW},
      {u"disabled check box", u"BUTTON", BS_AUTOCHECKBOX, false, markMiddle, COLOR_BTNFACE},
      {u"radio button", u"BUTTON", BS_AUTORADIOBUTTON, true, markMiddle, COLOR_WINDOW},
      {u"disabled radio button", u"BUTTON", BS_AUTORADIOBUTTON, false, markMiddle, COLOR_BTNFACE},
      {u"edit", u"EDIT", WS_BORDER, true, editCorner, COLOR_WINDOW},
      {u"read-only edit", u"EDIT", WS_BORDER | ES_READONLY, true, editCorner, COLOR_BTNFACE},
      {u"disabled edit", u"EDIT", WS_BORDER, false, editCorner, COLOR_BTNFACE},
  };
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  int id = kFirst;
  for (const Case& c : cases) {
    SCOPED_TRACE(winsub::Utf16ToUtf8(c.name));
    HWND control = MakeControl(c.cls, c.style, id++, u"9.01", {10, 10, 110, 26});
    EnableWindow(control, c.enabled ? TRUE : FALSE);
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
    POINT origin = c.probe;
    ClientToScreen(control, &origin);
    EXPECT_EQ(GetPixel(screen, origin.x, origin.y), GetSysColor(c.colour));
    DestroyWindow(control);
  }
  ReleaseDC(nullptr, screen);
}

// Where a control's text stands: the space left of its first text-coloured column and right of
// its last. A push button centres its text unless its style asks for a side; a static text
// stands where its style says, left by default.
TEST_F(ControlsTest, TextStandsWhereTheStyleSays) {
  struct Case {
    LPCWSTR className;
    DWORD style;
    enum { kLeft, kCentre, kRight } where;
  };
  const Case cases[] = {
      {u"BUTTON", BS_PUSHBUTTON, Case::kCentre},
      {u"BUTTON", BS_DEFPUSHBUTTON, Case::kCentre},
      {u"BUTTON", BS_PUSHBUTTON | BS_LEFT, Case::kLeft},
      {u"BUTTON", BS_PUSHBUTTON | BS_RIGHT, Case::kRight},
      {u"STATIC", SS_LEFT, Case::kLeft},
      {u"STATIC", SS_CENTER, Case::kCentre},
      {u"STATIC", SS_RIGHT, Case::kRight},
  };
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << c.style);
    HWND control = MakeControl(c.className, c.style, kFirst, u"Save", {10, 10, 170, 33});
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
    POINT origin{0, 0};
    ClientToScreen(control, &origin);
    RECT client{};
    GetClientRect(control, &client);
    int first = -1, last = -1;
    // The columns and rows inside a button's frame, whose dark edge is the text's colour.
    for (int x = 3; x < client.right - 3; ++x)
      for (int y = 3; y < client.bottom - 3; ++y)
        if (GetPixel(screen, origin.x + x, origin.y + y) == ink) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    ASSERT_GE(first, 0) << "no text painted";
    int leftSpace = first, rightSpace = static_cast<int>(client.right) - 1 - last;
    if (c.where == Case::kCentre)
      EXPECT_LE(std::abs(leftSpace - rightSpace), 3) << leftSpace << " " << rightSpace;
    if (c.where == Case::kLeft) EXPECT_LT(leftSpace, 8);
    if (c.where == Case::kRight) EXPECT_LT(rightSpace, 8);
    DestroyWindow(control);
  }
  ReleaseDC(nullptr, screen);
}
// A caption's "&x" marks a mnemonic and "&&" is one ampersand; what a person typed or a
// program set as text (an edit, a list item, a static marked SS_NOPREFIX) shows every
// ampersand it holds.
TEST_F(ControlsTest, AmpersandsShowAsWrittenWhereTheyAreNoMnemonic) {
  struct Case {
    const char16_t* cls;
    DWORD style;
    const char16_t* text;
    const char16_t* drawn;
  };
  const Case cases[] = {
      {u"BUTTON", BS_PUSHBUTTON, u"&Save && close", u"Save & close"},
      {u"STATIC", SS_LEFT, u"R&&D &notes", u"R&D notes"},
      {u"STATIC", SS_LEFT | SS_NOPREFIX, u"R&D notes", u"R&D notes"},
      {u"EDIT", ES_AUTOHSCROLL, u"Smith & Sons", u"Smith & Sons"},
      {u"EDIT", ES_AUTOHSCROLL, u"A&&B", u"A&&B"},
  };
  int id = kFirst;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    HWND control = MakeControl(c.cls, c.style, id++, c.text, {10, 10, 200, 30});
    winsub::gdi::SetDrawingLog(true);
    winsub::host::ui::RenderWindow(parent_);
    winsub::gdi::SetDrawingLog(false);
    std::vector<std::u16string> drawn;
    for (const winsub::gdi::DrawRecord& d : winsub::gdi::DrawingLog())
      if (d.window == control && d.call == "ExtTextOutW") drawn.push_back(d.text);
    EXPECT_EQ(drawn, std::vector<std::u16string>{c.drawn});
    DestroyWindow(control);
  }
  HWND list = MakeControl(u"LISTBOX", 0, id, u"", {10, 10, 200, 60});
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Black & White"));
  winsub::gdi::SetDrawingLog(true);
  winsub::host::ui::RenderWindow(parent_);
  winsub::gdi::SetDrawingLog(false);
  std::vector<std::u16string> drawn;
  for (const winsub::gdi::DrawRecord& d : winsub::gdi::DrawingLog())
    if (d.window == list && d.call == "ExtTextOutW") drawn.push_back(d.text);
  EXPECT_EQ(drawn, std::vector<std::u16string>{u"Black & White"});
  TakeHeard();
}

}  // namespace

}  // namespace controls_button_edit_test
