// The control window procedure's pointer rows: the tray hit test, what the statics answer to
// the hit test, the tip's delay and placement, and the repeat button's loop on the manual clock.
#include "ui64/controls/subclass_rows.h"

#include <gtest/gtest.h>

#include <vector>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "one_page_fixture.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/controls/control_kinds.h"
#include "ui64/controls/control_tips.h"
#include "ui64/session/interface_session.h"
#include "ui64/session/tip_window.h"
#include "ui64/sheet/sheet_pages.h"
#include "ui64/ui_tables/tray_hotspots.h"
#include "winsub/host.h"
#include "winsub/host/user_host.h"
#include "winsub/prsht.h"
#include "winsub/ui_script.h"

namespace ui = winsub::host::ui;

namespace {

// The rows are judged with a null context, so the test covers the rectangle arithmetic and the end
// of the table, not the fitted options.
TEST(HitTestHotspotsTest, ARowHitsInsideItsRectangleAndANegativeXCountsFromTheRightEdge) {
  const TrayHotspotShift none[] = {{0, 0, 0, 0}};
  const TrayHotspotRow rows[] = {
      {0, {10, 10, 30, 20}, 0, 101, 0, 0, 0, none},
      {0, {-5, 0, -25, 10}, 0, 102, 0, 0, 0, none},
      {0, {0, 0, 100, 100}, 0, 0, 0, 0, 0, none},  // tray value 0 ends the table
      {0, {0, 0, 100, 100}, 0, 103, 0, 0, 0, none},
  };
  struct Case {
    POINT point;
    WORD tray;  // 0: no hit
  };
  // Rectangles are half-open: row 101 takes (29, 19) but neither x 30 nor y 20. Row 102 runs from
  // its negative right edge, -25, up to but not including its left, -5, so -25 and -6 hit while -5
  // and -26 miss. (50, 50) lies inside both last rows and still gives 0, which shows that the
  // search stops at the row of tray value 0 and never reaches 103.
  const Case cases[] = {
      {{10, 10}, 101}, {{29, 19}, 101}, {{30, 10}, 0}, {{10, 20}, 0},  {{-25, 5}, 102},
      {{-6, 9}, 102},  {{-5, 5}, 0},    {{-26, 5}, 0}, {{-10, 10}, 0}, {{50, 50}, 0},
  };
  for (const Case& c : cases) {
    RECT hit{};
    const TrayHotspotRow* row = HitTestHotspots(nullptr, &hit, c.point, rows);
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    ASSERT_EQ(row ? row->trayValue : 0, c.tray);
    if (row) {
      // The rectangle handed back is the row's own, so for tray 102 its left is still -5 and not a
      // converted coordinate.
      EXPECT_EQ(hit.left, row->rect.left);
    }
  }
}

// Steps of a repeat button seen by the page: the machine time of each WM_PAINT posted to it.
std::vector<ULONGLONG> gPagePaints;
// The page's procedure from before SetUp replaced it. It is a global because a window procedure is
// given no pointer to the fixture.
WNDPROC gPageClassProc = nullptr;
// Stands in front of the page's own procedure. Paints are noted and still passed on; the tip timer
// is answered here by showing the waiting tip and goes no further. The context comes from the
// window's DWLP_USER slot, so the page has to hold it there before a tip can come due.
LRESULT CALLBACK CountingPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) gPagePaints.push_back(GetTickCount64());
  if (message == WM_TIMER && wParam == kTipTimerId) {
    auto* context = reinterpret_cast<PrinterContext*>(GetWindowLongPtrW(window, DWLP_USER));
    ShowWaitingTip(context, window);
    return 0;
  }
  return CallWindowProcW(gPageClassProc, window, message, wParam, lParam);
}

// A context and a page window holding it at the screen's top-left, with controls of its own.
class SubclassRowsTest : public OnePageTest {
 protected:
  void SetUp() override {
    // Calls UiTest's set-up directly and opens the page itself, since these tests need a page of
    // their own size and style.
    UiTest::SetUp();
    gPagePaints.clear();
    OpenPage(1002, WS_POPUP | WS_VISIBLE, 400, 300);
    // A fatal assertion inside OpenPage leaves only that function, so without this return the
    // set-up would go on to subclass a window that may not exist.
    if (HasFatalFailure()) return;
    gPageClassProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(page_.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingPageProc)));
    // The page and the tests keep pointers into this vector. Room for eight means emplace_back
    // moves nothing up to the eighth control; a ninth could reallocate and leave the earlier
    // ControlRecord pointers dangling.
    controls_.reserve(8);
  }
  // A subclassed control at (x, y) of the page, 80 x 20.
  ControlRecord* MakeControl(WORD id, WORD kind, const char16_t* className, DWORD style, int x = 10,
                             int y = 10) {
    ControlRecord& control = controls_.emplace_back();
    control.controlId = id;
    control.kind = kind;
    control.window =
        CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, x, y, 80, 20, page_.window,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    // The page's array and count are brought up to date before InitControl, so the page already
    // includes the new control when it is initialised.
    page_.controls = controls_.data();
    page_.controlCount = static_cast<int16_t>(controls_.size());
    InitControl(context_, &page_, &control);
    return &control;
  }
  LRESULT HitTest(const ControlRecord* control, POINT screen) {
    // Asks the window directly, without moving the pointer. WM_NCHITTEST takes screen coordinates,
    // packed here as two 16-bit halves.
    return SendMessageW(control->window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  }
  // Every paint the set-up left is done; what the page sees from now on counts.
  static void Settle() {
    winsub::user::PumpMessages();
    gPagePaints.clear();
  }
  static POINT ScreenCentre(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }
  // Machine time passes in 10 ms steps, each taken at an idle wait of whatever loop runs.
  static void QueueTime(int milliseconds) {
    // One step is queued per 10 ms begun, so 450 queues 45. Steps run in the order queued: a
    // release queued after QueueTime(700) happens when the clock has moved on by 700 ms.
    for (int i = 0; i < milliseconds; i += 10) ui::QueueStep([](HWND) { winsub::host::AdvanceClock(10); });
  }

  std::vector<ControlRecord> controls_;
};

TEST_F(SubclassRowsTest, StaticsOfKindsOneToFourAnswerTheHitTestOthersKeepTheirClasssAnswer) {
  struct Case {
    WORD kind;
    LRESULT inside;
  };
  // Kind 44 is the counter-example: a static without SS_NOTIFY answers HTTRANSPARENT by its class,
  // which would let the mouse through to the page.
  const Case cases[] = {{kControlStaticText, HTCLIENT},
                        {kControlLayeredPicture, HTCLIENT},
                        {3, HTCLIENT},
                        {kControlGroupFrame, HTCLIENT},
                        {44, HTTRANSPARENT}};
  int row = 0;
  for (const Case& c : cases) {
    ++row;
    // Rows are 30 pixels apart and the controls 20 high, so no static covers the centre of
    // another.
    ControlRecord* control =
        MakeControl(static_cast<WORD>(3000 + row), c.kind, u"STATIC", SS_LEFT, 10, 30 * row);
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(HitTest(control, ScreenCentre(control->window)), c.inside);
    // A point far from every window takes the class's own answer.
    EXPECT_EQ(HitTest(control, POINT{3000, 3000}), HTTRANSPARENT);
  }
}

// Timeline: 500 ms over the first control, then the second. If the first wait went on, its tip
// would come 500 ms into the next 990 ms. The tip is still hidden at 990 ms over the second and
// shown at 1010.
TEST_F(SubclassRowsTest, ATipWaitsASecondThenShowsFourPixelsBelowTheControlsBottomLeft) {
  ControlRecord* first = MakeControl(3001, kControlStaticText, u"STATIC", SS_LEFT, 20, 30);
  ControlRecord* second = MakeControl(3002, kControlStaticText, u"STATIC", SS_LEFT, 20, 80);
  first->tipTextId = 100;
  second->tipTextId = 101;
  // The tip shows only while the focus is inside the same dialog.
  ControlRecord* focused = MakeControl(3003, kControlCheckBox, u"BUTTON", BS_AUTOCHECKBOX, 200, 30);
  SetFocus(focused->window);
  ASSERT_TRUE(ui::MoveTo(first->window, POINT{5, 5}));
  ui::Wait(500);
  // Moving on before the second passed: only the second control's tip comes.
  ASSERT_TRUE(ui::MoveTo(second->window, POINT{5, 5}));
  const TipState* tips = FindTipState(context_);
  ASSERT_NE(tips, nullptr);
  // The tip window exists as soon as the pointer has entered the control, but hidden; the wait
  // only delays its showing.
  HWND tip = tips->tipWindow;
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tips->tipControlId, 3002);
  ui::Wait(990);
  EXPECT_FALSE(IsWindowVisible(tip));
  ui::Wait(20);
  ASSERT_TRUE(IsWindow(tip));
  EXPECT_TRUE(IsWindowVisible(tip));
  RECT control{}, shown{};
  GetWindowRect(second->window, &control);
  GetWindowRect(tip, &shown);
  EXPECT_EQ(shown.left, control.left);
  // Placement follows the control's rectangle, not the pointer, which rests at (5, 5) inside it.
  EXPECT_EQ(shown.top, control.bottom + 4);
}

TEST_F(SubclassRowsTest, ATipThatWouldLeaveTheScreenMovesLeftAndUpAboveABottomTaskbar) {
  WNDCLASSW barClass{};
  barClass.lpfnWndProc = DefWindowProcW;
  barClass.lpszClassName = u"Shell_TrayWnd";
  RegisterClassW(&barClass);
  HWND taskbar = CreateWindowExW(0, u"Shell_TrayWnd", u"", WS_POPUP, 0, 728, 1024, 40, nullptr, nullptr,
                                 nullptr, nullptr);
  ASSERT_NE(taskbar, nullptr);
  // Puts the page near the bottom right corner, so that a tip asked for at x 10 of the page would
  // start at screen x 910.
  MoveWindow(page_.window, 900, 700, 120, 60, FALSE);
  // A combo entry's tip shows the entry's own text: long enough to pass the screen's right edge.
  ControlRecord* control = MakeControl(3001, kControlComboBox, u"COMBOBOX", CBS_DROPDOWNLIST, 10, 10);
  SendMessageW(control->window, CB_ADDSTRING, 0,
               reinterpret_cast<LPARAM>(u"an entry with a rather long text"));
  ShowBalloonTip(context_, control, page_.window, 10, 40, 0);
  const TipState* tips = FindTipState(context_);
  ASSERT_NE(tips->tipWindow, nullptr);
  RECT shown{};
  GetWindowRect(tips->tipWindow, &shown);
  // The tip window is 8 pixels wider and 6 higher than the width and height used in the checks
  // below, so these are taken off first.
  int width = shown.right - shown.left - 8, height = shown.bottom - shown.top - 6;
  // Guards the set-up: from x 910 a width of up to 98 would still fit, and the move to the left
  // would not be tested.
  ASSERT_GT(width, 1024 - 910 - 16);
  // With the 8 extra pixels of the window, its right edge ends at 1024 - 16 + 8 = 1016, 8 short of
  // the screen's edge. In the same way its bottom ends at 722, 6 above the taskbar.
  EXPECT_EQ(shown.left, 1024 - (width + 16));
  // The taskbar's top edge is the bottom bound.
  EXPECT_EQ(shown.top, 728 - (height + 12));
  // Removed so that the window does not bound the tips of later tests.
  DestroyWindow(taskbar);
}

TEST_F(SubclassRowsTest, ARepeatButtonStepsAtOnceThenOnTheFourthTickThenEveryTickUntilReleased) {
  StepGroupBlock block{};
  // The tag is what marks the extra block as a step group; the block itself has no entries, as the
  // test needs just the repeat.
  block.head.tag = kStepGroupBlockTag;
  ControlRecord* button = MakeControl(2503, kControlPictureButton, u"BUTTON", BS_PUSHBUTTON);
  button->extraBlock = &block.head;
  Settle();
  ULONGLONG start = GetTickCount64();
  // Time and release are queued before the press, because the button's loop takes them from the
  // queue while it runs; nothing after Press could end it.
  QueueTime(700);
  HWND window = button->window;
  ui::QueueStep([window](HWND) { ui::Release(window, POINT{5, 5}); });
  ASSERT_TRUE(ui::Press(window, POINT{5, 5}));
  winsub::user::PumpMessages();
  std::vector<ULONGLONG> offsets;
  for (ULONGLONG at : gPagePaints) offsets.push_back(at - start);
  // Ticks come every 100 ms. The press steps at 0, the ticks at 100, 200 and 300 are passed over,
  // the fourth steps at 400, and each later one steps up to the release at 700.
  EXPECT_EQ(offsets, (std::vector<ULONGLONG>{0, 400, 500, 600, 700}));
  // The loop must give the mouse capture back, or later clicks would still go to the button.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SubclassRowsTest, MovingOffPausesTheRepeatAndAReleaseOverAnotherWindowStillEndsIt) {
  StepGroupBlock block{};
  block.head.tag = kStepGroupBlockTag;
  ControlRecord* button = MakeControl(2503, kControlPictureButton, u"BUTTON", BS_PUSHBUTTON);
  button->extraBlock = &block.head;
  // Lies at (600, 600), outside the 400 x 300 page, so the release happens over a window that has
  // nothing to do with the button.
  HWND other = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 600, 600, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  Settle();
  ULONGLONG start = GetTickCount64();
  HWND window = button->window;
  QueueTime(450);
  ui::QueueStep([window](HWND) { ui::MoveTo(window, POINT{300, 200}); });
  QueueTime(200);
  ui::QueueStep([window](HWND) { ui::MoveTo(window, POINT{5, 5}); });
  QueueTime(100);
  ui::QueueStep([other](HWND) { ui::Release(other, POINT{5, 5}); });
  QueueTime(300);
  ASSERT_TRUE(ui::Press(window, POINT{5, 5}));
  winsub::user::PumpMessages();
  std::vector<ULONGLONG> offsets;
  for (ULONGLONG at : gPagePaints) offsets.push_back(at - start);
  // Off the button from 450 to 650, so the ticks at 500 and 600 do nothing. Back on it, the tick
  // at 700 steps without a new four-tick wait. The release comes at 750, and the 300 ms queued
  // after it add no step.
  EXPECT_EQ(offsets, (std::vector<ULONGLONG>{0, 400, 700}));
  DestroyWindow(other);
}

TEST_F(SubclassRowsTest, StartedByTheSpaceKeyThePointerDoesNotMatter) {
  StepGroupBlock block{};
  block.head.tag = kStepGroupBlockTag;
  ControlRecord* button = MakeControl(2503, kControlPictureButton, u"BUTTON", BS_PUSHBUTTON);
  button->extraBlock = &block.head;
  HWND window = button->window;
  // The pointer is parked away from the button, where a repeat started by the mouse would pause.
  // This is done before Settle so that its paints are not counted.
  ui::MoveTo(page_.window, POINT{350, 250});
  Settle();
  ULONGLONG start = GetTickCount64();
  QueueTime(500);
  ui::QueueStep([window](HWND) {
    // Key state and message are changed together, state first, so that code reading either one
    // sees the same key.
    winsub::user::SetKeyDown(VK_SPACE, false);
    SendMessageW(window, WM_KEYUP, VK_SPACE, 0);
  });
  winsub::user::SetKeyDown(VK_SPACE, true);
  SendMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
  winsub::user::PumpMessages();
  std::vector<ULONGLONG> offsets;
  for (ULONGLONG at : gPagePaints) offsets.push_back(at - start);
  EXPECT_EQ(offsets, (std::vector<ULONGLONG>{0, 400, 500}));
}
}  // namespace

namespace {
// What the sheet frame around the page heard.
int gSheetChanges = 0;
// Takes the place of the property sheet and counts the PSM_CHANGED messages that reach the page's
// parent.
LRESULT CALLBACK CountingSheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PSM_CHANGED) ++gSheetChanges;
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(SubclassRowsTest, AClickOnATrayOfThePrinterPictureChoosesItInTheSourceComboAndTellsTheSheet) {
  WNDCLASSW sheetClass{};
  sheetClass.lpfnWndProc = CountingSheetProc;
  sheetClass.lpszClassName = u"TestSheetFrame";
  RegisterClassW(&sheetClass);
  HWND sheet = CreateWindowExW(0, u"TestSheetFrame", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(sheet, nullptr);
  // SetParent does not change the style, so the popup page is made a child window first.
  SetWindowLongW(page_.window, GWL_STYLE, WS_CHILD | WS_VISIBLE);
  SetParent(page_.window, sheet);
  gSheetChanges = 0;
  ControlRecord* combo = MakeControl(2007, kControlComboBox, u"COMBOBOX", CBS_DROPDOWNLIST, 250, 10);
  // Tray 4 is the second entry and the selection starts on the first, so a right choice shows as
  // index 1.
  const WORD trays[] = {13260, 4};
  for (WORD tray : trays) {
    auto entry = SendMessageW(combo->window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"tray"));
    SendMessageW(combo->window, CB_SETITEMDATA, static_cast<WPARAM>(entry), tray);
  }
  SendMessageW(combo->window, CB_SETCURSEL, 0, 0);
  ControlRecord* picture = MakeControl(2067, kControlLayeredPicture, u"STATIC", SS_LEFT, 10, 40);
  // MakeControl's 80 x 20 would not reach the hot spot at (61, 54), so the picture is made larger
  // before the click.
  MoveWindow(picture->window, 10, 40, 200, 120, FALSE);
  // The first input row: (61, 54) to (155, 61) of the picture, chosen whatever the options.
  const TrayHotspotRow* first = GetInputTrayHotspots(0);
  ASSERT_EQ(first->trayValue, 4);
  ASSERT_TRUE(ui::Click(picture->window, POINT{first->rect.left + 1, first->rect.top + 1}));
  EXPECT_EQ(SendMessageW(combo->window, CB_GETCURSEL, 0, 0), 1);
  // Choosing by CB_SETCURSEL sends no notification of its own, so the count shows that the click
  // itself told the sheet, and once.
  EXPECT_EQ(gSheetChanges, 1);
  // Outside every hot spot nothing is chosen.
  SendMessageW(combo->window, CB_SETCURSEL, 0, 0);
  ASSERT_TRUE(ui::Click(picture->window, POINT{2, 2}));
  EXPECT_EQ(SendMessageW(combo->window, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(gSheetChanges, 1);
  // A source tray the administrator locked to another tray cannot be chosen on the picture.
  SetItemValue(context_, kSetting_rdmLock000InfoBitTray, 1);
  SetItemValue(context_, kSetting_wdmLock001Info, 1);
  ASSERT_TRUE(ui::Click(picture->window, POINT{first->rect.left + 1, first->rect.top + 1}));
  EXPECT_EQ(SendMessageW(combo->window, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(gSheetChanges, 1);
  SetItemValue(context_, kSetting_rdmLock000InfoBitTray, 0);
  DestroyWindow(sheet);
  // Destroying the sheet destroyed its child page too; the handle is cleared so that the tear-down
  // does not use a dead window.
  page_.window = nullptr;
}

// The fitted options decide which rows of the printer picture count: a row of an option not
// fitted is passed over for the next one under the point.
TEST_F(SubclassRowsTest, FittedOptionsChooseAmongTheTrayRowsUnderThePoint) {
  struct Case {
    const char* name;
    INT_PTR single, roll, cut, oneStep;
    POINT point;
    bool input;
    WORD tray;  // 0: no hit
  };
  // The point (100, 100) lies under the roll row and a cut row, so its cases show that table order
  // decides when both are fitted. At (100, 5) the one-step option works the other way and takes
  // the row out.
  const Case cases[] = {
      {"manual feed whatever the options", 0, 0, 0, 0, {100, 57}, true, 4},
      {"single source fitted, another tray chosen", 1, 0, 0, 0, {100, 70}, true, 13260},
      {"no single source", 0, 0, 0, 0, {100, 70}, true, 13260},
      {"roll fitted", 0, 1, 0, 0, {100, 100}, true, 13262},
      {"roll and cut fitted: the roll row comes first", 0, 1, 1, 0, {100, 100}, true, 13262},
      {"cut alone, lower half", 0, 0, 1, 0, {100, 100}, true, 13255},
      {"cut alone, upper half", 0, 0, 1, 0, {100, 90}, true, 13254},
      {"nothing fitted below the trays", 0, 0, 0, 0, {100, 100}, true, 0},
      {"output tray", 0, 0, 0, 0, {100, 30}, false, 13256},
      {"upper output without a one-step option", 0, 0, 0, 0, {100, 5}, false, 13257},
      {"upper output with a one-step option", 0, 0, 0, 1, {100, 5}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case sets the four options anew, so nothing fitted in one case carries over into the
    // next.
    SetItemValue(context_, kSetting_rdmSourceOptionTypeSingle, c.single);
    SetItemValue(context_, kSetting_rdmSourceOptionTypeRoll, c.roll);
    SetItemValue(context_, kSetting_rdmSourceOptionTypeCut, c.cut);
    SetItemValue(context_, kSetting_rdm1StepOptionNum, c.oneStep);
    // Confirms that the raw value just stored is also what the mapped read gives, so a wrong tray
    // below is not the fault of the set-up.
    ASSERT_EQ(GetMappedValue(context_, kSetting_rdmSourceOptionTypeRoll), c.roll);
    RECT hit{};
    const TrayHotspotRow* row = HitTestHotspots(context_, &hit, c.point,
                                                c.input ? GetInputTrayHotspots(0) : GetOutputTrayHotspots(0));
    EXPECT_EQ(row ? row->trayValue : 0, c.tray);
  }
}
}  // namespace

namespace {
TEST_F(SubclassRowsTest, AClickOnAPictureStandingForAControlOnNoPageDoesNothing) {
  ControlRecord* check = MakeControl(3005, kControlCheckBox, u"BUTTON", BS_AUTOCHECKBOX, 10, 100);
  ControlRecord* picture = MakeControl(3006, kControlLayeredPicture, u"STATIC", SS_LEFT, 10, 40);
  // No control has this id, so the search for the linked control finds nothing.
  picture->linkedControl = 9999;
  // The check box holds the focus and is unchecked, so a click that acted on a wrong control could
  // show as a lost focus, a check mark or a page paint.
  SetFocus(check->window);
  Settle();
  ASSERT_TRUE(ui::Click(picture->window, POINT{5, 5}));
  winsub::user::PumpMessages();
  EXPECT_EQ(GetFocus(), check->window);
  EXPECT_EQ(SendMessageW(check->window, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_TRUE(gPagePaints.empty());
}
}  // namespace
