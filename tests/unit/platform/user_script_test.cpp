// The scripted user: boxes and menus answer from its queue (and nothing scripted fails the
// test without hanging), gestures arrive as the messages Windows sends, and the fixed tables
// of metrics and colours.
#include <thread>

#include "user_fixture.h"

namespace user_script_test {

namespace {
using Strings = std::vector<std::string>;

// These tests drive the user-interface layer as a person would, but from a script: answers and
// choices are queued first, then the Win32 call under test consumes them, and a log is read back
// to see what was shown. Gestures take the opposite path, going in through the host interface and
// coming out as window messages. Recorder windows write the messages they hear to a shared log,
// which TakeHeard hands over and empties, so a test calls it just before the step it wants to
// observe. The last tests cover fixed metrics, colours and the COM initialisation count.
class UserScriptTest : public UserTest {};

TEST_F(UserScriptTest, MessageBoxesAnswerFromTheScriptAndAreLogged) {
  HWND owner = Recorder(u"Owner");
  struct Case {
    UINT style;
    int answer;
  };
  const Case cases[] = {
      {MB_OK | MB_ICONWARNING, IDOK}, {MB_YESNO, IDNO}, {MB_OKCANCEL | MB_ICONINFORMATION, IDCANCEL}};
  // All three answers are queued before the first box opens, so the test also proves the queue is
  // first in, first out: IDOK, IDNO, IDCANCEL.
  for (const Case& c : cases) winsub::host::ui::QueueBoxAnswer(c.answer);
  for (const Case& c : cases)
    EXPECT_EQ(MessageBoxW(owner, u"Text", u"Caption", c.style), c.answer) << c.style;
  auto log = winsub::user::BoxLog();
  // The size is asserted, not just expected, because the loop below indexes the log.
  ASSERT_EQ(log.size(), 3u);
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].owner, owner);
    EXPECT_EQ(log[i].text, u"Text");
    EXPECT_EQ(log[i].caption, u"Caption");
    EXPECT_EQ(log[i].style, cases[i].style);
    EXPECT_EQ(log[i].answer, cases[i].answer);
    EXPECT_TRUE(log[i].scripted);
  }
  DestroyWindow(owner);
}

TEST_F(UserScriptTest, AnUnscriptedBoxTakesItsDefaultButtonIsMarkedAndRecordsAnError) {
  AllowErrors();
  struct Case {
    UINT style;
    int answer;
  };
  // The default-button flag picks by position: MB_YESNO with MB_DEFBUTTON2 gives the second
  // button, No. The Help button counts as well, so MB_OK with MB_HELP and MB_DEFBUTTON2 gives
  // IDHELP.
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_OK | MB_HELP | MB_DEFBUTTON2, IDHELP},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageBoxW(nullptr, u"?", nullptr, c.style), c.answer) << c.style;
  for (const auto& record : winsub::user::BoxLog()) EXPECT_FALSE(record.scripted);
  // One error per unanswered box, so six cases leave six records.
  EXPECT_EQ(winsub::user::RecordedErrors().size(), std::size(cases));
}

TEST_F(UserScriptTest, ABoxStyleWithUndefinedBitsAnswersZeroAndInvalidParameter) {
  // Undefined bits are not the only bad styles. 7 lies past the last button set, the icon sum is
  // 0x40 + 0x10 = 0x50, past the last icon value, and the final entry asks for two modalities at
  // once.
  const UINT styles[] = {0x00400000u, 0x80000000u, 7u, MB_ICONINFORMATION + 0x10,
                         MB_SYSTEMMODAL | MB_TASKMODAL};
  for (UINT style : styles) {
    // Cleared each round so that the code left by the previous style cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(MessageBoxW(nullptr, u"text", u"caption", style), 0) << style;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << style;
  }
  EXPECT_TRUE(winsub::user::BoxLog().empty()) << "refused boxes are never shown";
}

TEST_F(UserScriptTest, PopupMenusAnswerTheScriptedChoice) {
  AllowErrors();
  HWND owner = Recorder(u"Owner");
  winsub::user::PumpMessages();
  HMENU menu = CreatePopupMenu();
  ASSERT_NE(menu, nullptr);
  AppendMenuW(menu, MF_STRING, 201, u"What's this?");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, 202, u"Help");
  EXPECT_EQ(GetMenuItemCount(menu), 3);

  winsub::host::ui::QueueMenuChoice(202);
  // With TPM_RETURNCMD the result is the chosen command id itself; without it, as below, it is
  // only success or failure.
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 10, 10, 0, owner, nullptr), 202);
  // Without TPM_RETURNCMD the choice reaches the owner as WM_COMMAND.
  winsub::host::ui::QueueMenuChoice(201);
  // Drops what the owner heard so far, so the comparison below sees the menu's message alone.
  TakeHeard();
  EXPECT_TRUE(TrackPopupMenu(menu, TPM_RIGHTBUTTON, 10, 10, 0, owner, nullptr));
  // The command is queued for the owner, so it must be pumped before the log is read.
  winsub::user::PumpMessages();
  EXPECT_EQ(TakeHeard(), (Strings{"Owner:COMMAND"}));
  // Nothing scripted: dismissed, and the fixture would fail the test.
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
  EXPECT_EQ(winsub::user::RecordedErrors().size(), 1u);

  auto log = winsub::user::MenuLog();
  ASSERT_EQ(log.size(), 3u);
  // The separator keeps its place in the log as an empty string.
  EXPECT_EQ(log[0].items, (std::vector<std::u16string>{u"What's this?", u"", u"Help"}));
  EXPECT_EQ(log[0].choice, 202u);
  EXPECT_FALSE(log[2].scripted);
  EXPECT_TRUE(DestroyMenu(menu));
  // The first call ended the handle, so a second one must be refused with an error code.
  EXPECT_FALSE(DestroyMenu(menu));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
  DestroyWindow(owner);
}

TEST_F(UserScriptTest, BeepsAreLogged) {
  MessageBeep(0xFFFFFFFF);
  MessageBeep(MB_ICONWARNING);
  EXPECT_EQ(winsub::user::BeepLog(), (std::vector<UINT>{0xFFFFFFFFu, MB_ICONWARNING}));
}

WNDPROC gInner = nullptr;
// Logs before forwarding, so its entry precedes the one the inner procedure makes. Messages
// without a name are passed on unlogged, and the inner procedure's result is returned unchanged.
LRESULT CALLBACK Watcher(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::string name = MessageName(msg);
  if (!name.empty()) HeardLog().push_back("watcher:" + name);
  return CallWindowProcW(gInner, hwnd, msg, wParam, lParam);
}

// Keeps only the subclass's entries and cuts the 8-character prefix: "watcher:CHAR" becomes
// "CHAR", while "Control:CHAR" is dropped.
Strings Seen(const Strings& heard) {
  Strings out;
  for (const std::string& h : heard)
    if (h.rfind("watcher:", 0) == 0) out.push_back(h.substr(8));
  return out;
}

TEST_F(UserScriptTest, GesturesArriveAsWindowsMessagesThatASubclassSeesFirst) {
  HWND page = Recorder(u"Page", nullptr, WS_VISIBLE, {100, 100, 400, 300});
  HWND control = Recorder(u"Control", page, WS_VISIBLE, {10, 10, 60, 30});
  winsub::user::PumpMessages();
  gInner = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Watcher)));
  TakeHeard();
  struct Gesture {
    const char* what;
    std::function<bool()> act;
    Strings seen;
  };
  // The order matters: click is the last gesture that moves the pointer, and the position check
  // after the loop relies on it. A click is a move, a press, a second move and a release, the
  // release having no hit test of its own.
  const Gesture gestures[] = {
      {"move",
       [&] {
         return winsub::host::ui::MoveTo(control, POINT{5, 5});
       },
       {"NCHITTEST", "SETCURSOR", "MOUSEMOVE"}},
      {"click",
       [&] { return winsub::host::ui::Click(control); },
       {"NCHITTEST", "SETCURSOR", "MOUSEMOVE", "NCHITTEST", "SETCURSOR", "LBUTTONDOWN", "NCHITTEST",
        "SETCURSOR", "MOUSEMOVE", "LBUTTONUP"}},
      {"type", [&] { return winsub::host::ui::Type(control, u"ab"); }, {"CHAR", "CHAR"}},
      {"key", [&] { return winsub::host::ui::Key(control, VK_DOWN); }, {"KEYDOWN", "KEYUP"}},
      {"focus", [&] { return winsub::host::ui::Focus(control); }, {"SETFOCUS"}},
  };
  for (const Gesture& g : gestures) {
    EXPECT_TRUE(g.act()) << g.what;
    EXPECT_EQ(Seen(TakeHeard()), g.seen) << g.what;
  }
  // The pointer's screen position follows the gestures.
  POINT at{};
  GetCursorPos(&at);
  // The rectangles are edges, not sizes: the control spans 10 to 60 and 10 to 30, so its centre is
  // (25, 10). Adding the page's origin 100 and the control's offset 10 gives (135, 120).
  EXPECT_EQ(at.x, 100 + 10 + 25);
  EXPECT_EQ(at.y, 100 + 10 + 10);
  // While a window captures the mouse, the pointer's messages go to it.
  SetCapture(page);
  TakeHeard();
  winsub::host::ui::MoveTo(control, POINT{1, 1});
  Strings heard = TakeHeard();
  // The control gets nothing at all under capture, not even the hit test.
  EXPECT_TRUE(Seen(heard).empty());
  EXPECT_EQ(heard.back(), "Page:MOUSEMOVE");
  ReleaseCapture();
  // Restored before the page goes, so the destruction messages no longer pass through the
  // subclass.
  SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gInner));
  DestroyWindow(page);
}

TEST_F(UserScriptTest, ReadGivesAWindowsStateAsAPersonSeesIt) {
  HWND page = Recorder(u"Page");
  HWND control =
      CreateWindowExW(0, kRecorderClass, u"Label", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0, 10, 10, page,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1234)), nullptr, nullptr);
  auto state = winsub::host::ui::Read(control);
  EXPECT_TRUE(state.exists);
  EXPECT_EQ(state.className, kRecorderClass);
  EXPECT_EQ(state.id, 1234);
  EXPECT_EQ(state.text, u"Label");
  EXPECT_FALSE(state.enabled);
  EXPECT_TRUE(state.visible);
  EXPECT_EQ(winsub::host::ui::FindControl(page, 1234), control);
  ShowWindow(page, SW_HIDE);
  // The control's own style is unchanged here; visibility is judged through its parents too.
  EXPECT_FALSE(winsub::host::ui::Read(control).visible) << "a hidden parent hides its children";
  DestroyWindow(page);
  // Destroying the page took the control with it, and reading the dead handle reports that rather
  // than failing.
  EXPECT_FALSE(winsub::host::ui::Read(control).exists);
}

TEST_F(UserScriptTest, MetricsAndColoursComeFromOneFixedTable) {
  struct Metric {
    int index;
    int value;
  };
  const Metric metrics[] = {{SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768}, {SM_CXHSCROLL, 17},
                            {SM_CYVSCROLL, 17},  {SM_CXEDGE, 2},     {SM_CMONITORS, 1}};
  for (const Metric& m : metrics) EXPECT_EQ(GetSystemMetrics(m.index), m.value) << m.index;
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(10, 36, 106));
  // Asking twice yields the same brush handle, not a new brush for each call.
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_NE(GetSysColorBrush(COLOR_BTNFACE), GetSysColorBrush(COLOR_WINDOW));
  EXPECT_EQ(GetSysColorBrush(200), nullptr);
}

TEST_F(UserScriptTest, CoInitializeCountsPerThread) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  // Starts as a failure so that the check cannot pass unless the thread really stored a result.
  HRESULT other = E_FAIL;
  std::thread([&] {
    other = CoInitialize(nullptr);
    CoUninitialize();
  }).join();
  EXPECT_EQ(other, S_OK);
  // S_FALSE also counts as a successful initialisation, so this thread owes two calls.
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoInitialize(nullptr), S_OK) << "back to zero after as many uninitialisations";
  CoUninitialize();
}
}  // namespace

}  // namespace user_script_test
