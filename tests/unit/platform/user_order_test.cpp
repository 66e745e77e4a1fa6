// The order of messages: sent ones at once, posted ones in order, WM_PAINT after them, timers
// from the manual clock, and waits that never hang.
#include <functional>

#include "user_fixture.h"
#include "winsub/clock.h"

namespace user_order_test {

namespace {
using Strings = std::vector<std::string>;

class UserOrderTest : public UserTest {
 protected:
  // A dialog template with nothing in it, in a module of its own.
  HMODULE DialogModule() {
    winsub::host::ResourceModuleBuilder builder;
    winsub::user::DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION;
    d.cx = 100;
    d.cy = 50;
    winsub::host::AddDialog(builder, winsub::host::ResourceId{100, {}}, d);
    return LoadModule(builder, u"ORDER.DLL");
  }
};

TEST_F(UserOrderTest, SentRunsAtOncePostedInOrderAndPaintAfterThem) {
  HWND w = Recorder(u"W");
  TakeHeard();
  PostMessageW(w, WM_APP + 1, 0, 0);
  PostMessageW(w, WM_APP + 2, 0, 0);
  SendMessageW(w, WM_APP + 9, 0, 0);
  PostMessageW(w, WM_APP + 3, 0, 0);
  EXPECT_EQ(TakeHeard(), (Strings{"W:APP+9"}));
  EXPECT_EQ(winsub::user::PumpMessages(), 4);
  EXPECT_EQ(TakeHeard(), (Strings{"W:APP+1", "W:APP+2", "W:APP+3", "W:PAINT"}));
  // The default procedure's BeginPaint validated the window: nothing more comes.
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
  EXPECT_EQ(winsub::user::PumpMessages(), 0);
  DestroyWindow(w);
}

TEST_F(UserOrderTest, BeginPaintGivesTheUpdateBoundsAndValidates) {
  HWND w = Recorder(u"W", nullptr, WS_VISIBLE, {0, 0, 200, 100});
  ValidateRect(w, nullptr);
  RECT a{10, 10, 20, 20}, b{50, 40, 60, 45};
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, FALSE);
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
  RECT bounds{10, 10, 60, 45};
  EXPECT_TRUE(EqualRect(&update, &bounds));
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(w, &ps);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(ps.hdc, dc);
  EXPECT_EQ(ps.rcPaint.left, 10);
  EXPECT_EQ(ps.rcPaint.bottom, 45);
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
  EXPECT_TRUE(EndPaint(w, &ps));
  // A hidden window is never asked to paint.
  ShowWindow(w, SW_HIDE);
  InvalidateRect(w, nullptr, TRUE);
  EXPECT_EQ(winsub::user::PumpMessages(), 0);
  DestroyWindow(w);
}

// The frame and bars of a window are painted when it is first painted after it was made or
// shown: a list a page shows in its own refresh stands with its frame and scroll arrows.
std::vector<std::string>& FramePaints() {
  static std::vector<std::string> heard;
  return heard;
}
LRESULT CALLBACK FrameRecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCPAINT) FramePaints().push_back("NCPAINT");
  LRESULT answer = DefWindowProcW(hwnd, msg, wParam, lParam);
  // Noted once the client is painted: the frame must stand before it.
  if (msg == WM_PAINT) FramePaints().push_back("PAINT");
  return answer;
}

TEST_F(UserOrderTest, FramePaintedBeforeTheFirstPaintAfterShowing) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FrameRecordingProc;
  wc.lpszClassName = u"FrameRecorder";
  RegisterClassExW(&wc);
  HWND parent = Recorder(u"P", nullptr, WS_VISIBLE, {0, 0, 300, 200});
  HWND w = CreateWindowExW(0, u"FrameRecorder", u"", WS_CHILD | WS_BORDER | WS_VSCROLL, 10, 10, 100, 50,
                           parent, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  winsub::user::PumpMessages();
  FramePaints().clear();
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> heard;
  };
  const Step steps[] = {
      {"shown", [&] { ShowWindow(w, SW_SHOW); }, {"NCPAINT", "PAINT"}},
      {"its client invalidated", [&] { InvalidateRect(w, nullptr, TRUE); }, {"PAINT"}},
      {"hidden and shown again",
       [&] {
         ShowWindow(w, SW_HIDE);
         ShowWindow(w, SW_SHOW);
       },
       {"NCPAINT", "PAINT"}},
  };
  for (const Step& step : steps) {
    step.act();
    winsub::user::PumpMessages();
    EXPECT_EQ(FramePaints(), step.heard) << step.what;
    FramePaints().clear();
  }
  DestroyWindow(parent);
}

TEST_F(UserOrderTest, TimersFireWhenTheManualClockReachesThem) {
  HWND w = Recorder(u"W");
  winsub::user::PumpMessages();
  ASSERT_EQ(SetTimer(w, 7, 100, nullptr), 7u);
  TakeHeard();
  struct Step {
    unsigned advance;
    int timers;
  };
  // Due ticks that pile up while nobody looks come as one WM_TIMER.
  const Step steps[] = {{0, 0}, {99, 0}, {1, 1}, {50, 0}, {50, 1}, {250, 1}, {100, 1}};
  for (const Step& s : steps) {
    winsub::host::AdvanceClock(s.advance);
    winsub::user::PumpMessages();
    EXPECT_EQ(TakeHeard().size(), static_cast<size_t>(s.timers)) << "after " << s.advance << " ms more";
  }
  EXPECT_TRUE(KillTimer(w, 7));
  winsub::host::AdvanceClock(500);
  EXPECT_EQ(winsub::user::PumpMessages(), 0);
  EXPECT_FALSE(KillTimer(w, 7));
  DestroyWindow(w);
}

int gTicks = 0;
INT_PTR CALLBACK TickingDialog(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) SetTimer(dialog, 1, 100, nullptr);
  if (msg == WM_TIMER && wParam == 1 && ++gTicks == 3) EndDialog(dialog, 42);
  return FALSE;
}

TEST_F(UserOrderTest, AnIdleModalLoopMovesTheClockToTheNextTimer) {
  HMODULE module = DialogModule();
  ASSERT_NE(module, nullptr);
  gTicks = 0;
  ULONGLONG before = GetTickCount64();
  EXPECT_EQ(DialogBoxParamW(module, MAKEINTRESOURCEW(100), nullptr, TickingDialog, 0), 42);
  EXPECT_EQ(GetTickCount64() - before, 300u);
  FreeLibrary(module);
}

INT_PTR CALLBACK CancellingDialog(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 1234);
  return FALSE;
}
INT_PTR CALLBACK DeafDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST_F(UserOrderTest, AnIdleModalLoopWithNothingScriptedEndsCancelledAndRecordsAnError) {
  AllowErrors();
  HMODULE module = DialogModule();
  // The procedure hears IDCANCEL as if the user pressed Escape; one that ignores it still ends.
  EXPECT_EQ(DialogBoxParamW(module, MAKEINTRESOURCEW(100), nullptr, CancellingDialog, 0), 1234);
  EXPECT_EQ(winsub::user::RecordedErrors().size(), 1u);
  EXPECT_EQ(DialogBoxParamW(module, MAKEINTRESOURCEW(100), nullptr, DeafDialog, 0), IDCANCEL);
  EXPECT_EQ(winsub::user::RecordedErrors().size(), 2u);
  FreeLibrary(module);
}

TEST_F(UserOrderTest, AnIdleModalLoopTakesTheNextScriptedStepWithItsWindow) {
  HMODULE module = DialogModule();
  HWND seen = nullptr;
  winsub::host::ui::QueueStep([&](HWND modal) {
    seen = modal;
    EndDialog(modal, 7);
  });
  EXPECT_EQ(DialogBoxParamW(module, MAKEINTRESOURCEW(100), nullptr, DeafDialog, 0), 7);
  EXPECT_NE(seen, nullptr);
  EXPECT_FALSE(IsWindow(seen)) << "the dialog is gone when DialogBoxParamW answers";
  FreeLibrary(module);
}

int gPolled = 0;
void CALLBACK CountTicks(HWND, UINT, UINT_PTR, DWORD) { ++gPolled; }

TEST_F(UserOrderTest, ABusyPeekLoopAdvancesButADrainingPeekDoesNot) {
  gPolled = 0;
  UINT_PTR timer = SetTimer(nullptr, 0, 100, CountTicks);
  ASSERT_NE(timer, 0u);
  ULONGLONG before = GetTickCount64();
  MSG msg;
  // Draining: one peek that finds nothing ends the drain; the clock stays.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(GetTickCount64(), before);
  // Polling for its own end: repeated empty peeks are idle waits.
  while (gPolled < 3) {
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  EXPECT_EQ(GetTickCount64() - before, 300u);
  KillTimer(nullptr, timer);
}

// Two single checks made while handling two different messages (a dialog's OK, say, pressed
// twice) are no busy wait: the message taken between them ends the run of empty peeks.
TEST_F(UserOrderTest, EmptyPeeksWithAMessageTakenBetweenThemAreNoBusyWait) {
  gPolled = 0;
  UINT_PTR timer = SetTimer(nullptr, 0, 100, CountTicks);
  ASSERT_NE(timer, 0u);
  HWND w = Recorder(u"W");
  ULONGLONG before = GetTickCount64();
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_APP + 5, WM_APP + 5, PM_NOREMOVE));
  PostMessageW(w, WM_APP + 1, 0, 0);
  EXPECT_EQ(winsub::user::PumpMessages(), 2);  // the posted message, then the window's paint
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_APP + 5, WM_APP + 5, PM_NOREMOVE));
  EXPECT_EQ(GetTickCount64(), before);
  EXPECT_EQ(gPolled, 0);
  KillTimer(nullptr, timer);
  DestroyWindow(w);
}

TEST_F(UserOrderTest, GetMessageWithNothingToWaitForAnswersQuitAndRecordsAnError) {
  AllowErrors();
  MSG msg;
  PostMessageW(nullptr, WM_APP, 0, 0);
  EXPECT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(winsub::user::RecordedErrors().size(), 1u);
}
}  // namespace

}  // namespace user_order_test
