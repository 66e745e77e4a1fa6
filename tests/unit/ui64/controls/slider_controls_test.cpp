// The scroll-bar controls: the ranges they take, what each scroll code stores, mirrored
// sliders, the drawn slider's arrows and colours, and the trackbar.
#include "ui64/controls/slider_controls.h"

#include <gtest/gtest.h>

#include "edit_controls_fixture.h"
#include "ui64/controls/kind_support.h"
#include "winsub/host/controls_host.h"
#include "winsub/machine.h"

namespace slider_controls_test {

namespace {

constexpr WORD kSpin = 2301;
constexpr WORD kEdit = 2302;
constexpr WORD kSlider = 2303;
constexpr WORD kTrackbar = 2304;
// Density sliders that the profile module reports as running against their thumb.
constexpr WORD kMirroredPlain = 3032;
constexpr WORD kMirroredDrawn = 3035;
constexpr WORD kSetting = kSetting_rdmCutPosTail;  // a 32-bit number without rules
// These kinds are given by number; the drawn slider and the numeric edit have names of their own,
// kControlSlider and kControlNumericEdit.
constexpr WORD kKindSpin = 23;
constexpr WORD kKindPlainSlider = 82;
constexpr WORD kKindTrackbar = 85;

// The helpers send a control the messages its page would pass on and read the bar's own state
// back, so a test can compare the stored value with what the bar shows.
class SliderControlsTest : public EditControlsTest {
 protected:
  // The code goes in the low word and the thumb position in the high word, where a negative thumb
  // keeps its bits: -50 travels as 0xFFCE and has to be read back as a signed 16-bit number. The
  // last argument names the bar that scrolled; a control does not take a scroll that names no bar.
  INT_PTR Scroll(ControlRecord& control, UINT message, WORD code, SHORT thumb = 0) {
    return RunKindMessage(context_, &page_, &control, message, MAKEWPARAM(code, static_cast<WORD>(thumb)),
                          reinterpret_cast<LPARAM>(control.window));
  }
  static std::pair<INT, INT> Range(HWND bar) {
    INT low = 0;
    INT high = 0;
    SendMessageW(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    return {low, high};
  }
  static LRESULT Position(HWND bar) { return SendMessageW(bar, SBM_GETPOS, 0, 0); }
  // Packs a point as mouse messages carry it, 16 bits a coordinate.
  static LPARAM Point(LONG x, LONG y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }
};

TEST_F(SliderControlsTest, ASpinWithoutARangeRunsFromMinus100To100AndStoresEachStep) {
  ControlRecord& spin = Bind(kSpin, kKindSpin, kSetting, nullptr);
  EXPECT_EQ(Range(spin.window), std::make_pair(-100, 100));
  SetValue(kSetting, 99);
  RefreshControl(context_, &page_, &spin);
  // Each step starts from the value the one before left: 99 goes up to 100 and stays there, comes
  // down to 99, ignores the page step, follows the thumb to -50, and a thumb at -300 is held at
  // -100. Steps that change nothing are still handled and return 1.
  struct Step {
    WORD code;
    SHORT thumb;
    INT_PTR stored;
  } steps[] = {
      {SB_LINEUP, 0, 100},       {SB_LINEUP, 0, 100},
      {SB_LINEDOWN, 0, 99},      {SB_PAGEUP, 0, 99},  // no page step without a track picture
      {SB_THUMBTRACK, -50, -50}, {SB_THUMBPOSITION, -300, -100},
      {SB_ENDSCROLL, 0, -100},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(Scroll(spin, WM_VSCROLL, step.code, step.thumb), 1) << step.code;
    // The setting is a 32-bit number, so only its low half is compared; a negative value then
    // matches whatever the upper half of the INT_PTR holds.
    EXPECT_EQ(static_cast<LONG>(Value(kSetting)), step.stored) << step.code;
    // The page's refresh, which the handled message brings, moves the bar.
    RefreshControl(context_, &page_, &spin);
  }
  // Another bar's scroll and a disabled spin change nothing.
  EXPECT_EQ(RunKindMessage(context_, &page_, &spin, WM_VSCROLL, SB_LINEUP, 0), 0);
  // Only the record is marked here, and that alone must refuse the scroll. The refresh below then
  // has to carry the state over to the window.
  spin.state = kControlDisabled;
  EXPECT_EQ(Scroll(spin, WM_VSCROLL, SB_LINEUP), 0);
  EXPECT_EQ(static_cast<LONG>(Value(kSetting)), -100);
  RefreshControl(context_, &page_, &spin);
  EXPECT_FALSE(IsWindowEnabled(spin.window));
}

TEST_F(SliderControlsTest, ALengthSpinStepsInDisplayUnitsAndRepaintsItsEdit) {
  Inches();
  ControlRecord& edit = Bind(kEdit, kControlNumericEdit, kSetting, NumericNode(1200, 24000), kLengthFlag);
  ControlRecord& spin = Bind(kSpin, kKindSpin, kSetting, NumericNode(1200, 24000), kLengthFlag);
  // The spin finds its edit by control id. Both are bound to the same setting, so a step of the
  // spin makes the text in the edit out of date.
  spin.linkedControl = static_cast<int16_t>(kEdit);
  // One display step is 12 stored units: 1200 to 24000 becomes 100 to 2000, and the stored 6000
  // below stands at 500. A step up gives 501, stored as 6012.
  EXPECT_EQ(Range(spin.window), std::make_pair(100, 2000));
  SetValue(kSetting, 6000);
  RefreshControl(context_, &page_, &spin);
  EXPECT_EQ(Position(spin.window), 500);
  // Clears any paint still due from setting the controls up, so that the WM_PAINT found below
  // comes from the scroll.
  ValidateRect(edit.window, nullptr);
  EXPECT_EQ(Scroll(spin, WM_VSCROLL, SB_LINEUP), 1);
  EXPECT_EQ(Value(kSetting), 501 * 12);
  MSG msg{};
  EXPECT_TRUE(PeekMessageW(&msg, edit.window, WM_PAINT, WM_PAINT, PM_REMOVE | PM_NOYIELD));
}

TEST_F(SliderControlsTest, SliderStepsStopAtTheEndsOfTheRange) {
  ControlRecord& slider = Bind(kSlider, kControlSlider, kSetting, NumericNode(0, 10));
  SetValue(kSetting, 10);
  RefreshControl(context_, &page_, &slider);
  // No refresh runs between these steps. The page step is 10 and is cut at the ends: 9 - 10 gives
  // 0, and 1 + 10 gives 10. SB_RIGHT moves by a single step, from 0 to 1, and does not jump to the
  // maximum.
  struct Step {
    WORD code;
    SHORT thumb;
    INT_PTR stored;
  } steps[] = {
      {SB_LINERIGHT, 0, 10},  // a click on the right arrow at the maximum stays there
      {SB_RIGHT, 0, 10},     {SB_LINELEFT, 0, 9},   {SB_PAGELEFT, 0, 0},   {SB_LEFT, 0, 0},
      {SB_RIGHT, 0, 1},      {SB_PAGERIGHT, 0, 10}, {SB_THUMBTRACK, 4, 4}, {SB_ENDSCROLL, 0, 4},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(Scroll(slider, WM_HSCROLL, step.code, step.thumb), 1) << step.code;
    EXPECT_EQ(Value(kSetting), step.stored) << step.code;
  }
  // Without a node a slider runs from 0 to 200, where a spin runs from -100 to 100.
  ControlRecord& unranged = Bind(kTrackbar, kKindPlainSlider, kSetting, nullptr);
  EXPECT_EQ(Range(unranged.window), std::make_pair(0, 200));
}

TEST_F(SliderControlsTest, ABlockWithATrackPictureSuppliesTheSteps) {
  // After the tag come the line step, the page step and the track picture. With a picture the
  // steps count: 50 + 2 is 52, and 52 - 5 is 47.
  static const SliderBlock kPictured = {{kSliderBlockTag}, 2, 5, 6162};
  // The page step of 2 differs from the usual 10 on purpose of the check below: 60 shows the usual
  // step was taken, where 52 would show the block's.
  static const SliderBlock kPlain = {{kSliderBlockTag}, 1, 2, 0};
  ControlRecord& pictured = Bind(kSlider, kControlSlider, kSetting, NumericNode(0, 100));
  pictured.extraBlock = &kPictured.head;
  ControlRecord& plain = Bind(kTrackbar, kControlSlider, kSetting_rdmCutPosHead, NumericNode(0, 100));
  plain.extraBlock = &kPlain.head;
  SetValue(kSetting, 50);
  SetValue(kSetting_rdmCutPosHead, 50);
  RefreshControl(context_, &page_, &pictured);
  RefreshControl(context_, &page_, &plain);
  Scroll(pictured, WM_HSCROLL, SB_LINERIGHT);
  EXPECT_EQ(Value(kSetting), 52);
  Scroll(pictured, WM_HSCROLL, SB_PAGELEFT);
  EXPECT_EQ(Value(kSetting), 47);
  // Without a picture the block's steps are not used.
  Scroll(plain, WM_HSCROLL, SB_PAGERIGHT);
  EXPECT_EQ(Value(kSetting_rdmCutPosHead), 60);

  // Only the pictured drawn slider keeps the bar from painting over its track.
  SetWindowLongPtrW(page_.window, DWLP_MSGRESULT, 0);
  EXPECT_EQ(RunKindMessage(context_, &page_, &plain, WM_CTLCOLORSCROLLBAR, 0, 0), 0);
  // A result of 1 says the message was answered, and the answer itself, a brush that paints
  // nothing, is left in DWLP_MSGRESULT. That slot was zeroed above, and the plain slider's message
  // returned 0.
  EXPECT_EQ(RunKindMessage(context_, &page_, &pictured, WM_CTLCOLORSCROLLBAR, 0, 0), 1);
  EXPECT_EQ(GetWindowLongPtrW(page_.window, DWLP_MSGRESULT),
            reinterpret_cast<LONG_PTR>(GetStockObject(NULL_BRUSH)));
}

// Every drawn slider marks its page steps under the track, with a track picture (its block's
// step) or without (the plain step of 10), so that the sliders of one dialog look alike; a
// range whose steps would stand a pixel or two apart is marked every so many steps, at least
// 4 pixels apart.
TEST_F(SliderControlsTest, DrawnSlidersMarkTheirPageStepsAlike) {
  // The two blocks differ in the picture alone, so with equal ranges any difference in the marks
  // would come from the picture.
  static const SliderBlock kPictured = {{kSliderBlockTag}, 1, 10, 6162};
  static const SliderBlock kPlain = {{kSliderBlockTag}, 1, 10, 0};
  struct Case {
    const char* name;  // what the case shows
    const SliderBlock* block;
    const DescItem* node;
    WORD setting;
  };
  // From -50 to 50 there are ten page steps. From 1 to 9999 there are about a thousand, far more
  // than the bar has pixels, so the marks have to be thinned out.
  const Case cases[] = {
      {"pictured", &kPictured, NumericNode(-50, 50), kSetting},
      {"plain", &kPlain, NumericNode(-50, 50), kSetting_rdmCutPosHead},
      {"too wide a range", &kPlain, NumericNode(1, 9999), kSetting_rdmCutPosFore},
  };
  std::vector<int> marks;
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  const int arrow = GetSystemMetrics(SM_CXHSCROLL);
  WORD id = kSlider;
  for (const Case& c : cases) {
    ControlRecord& slider = Bind(id++, kControlSlider, c.setting, c.node);
    slider.extraBlock = &c.block->head;
    // 1 lies inside all three ranges, at the very start of the widest.
    SetValue(c.setting, 1);
    RefreshControl(context_, &page_, &slider);
    RECT client{};
    GetClientRect(slider.window, &client);
    // The pixels are read from the screen, so the client positions are shifted by the window's
    // origin there.
    POINT origin{0, 0};
    ClientToScreen(slider.window, &origin);
    int dark = 0;
    // Scans one pixel row near the bottom edge, between the two arrows, and counts the pixels in
    // the button text colour. The count stands for the number of marks as long as each is one
    // pixel wide.
    for (LONG x = arrow; x < client.right - arrow; ++x)
      dark += GetPixel(screen, origin.x + x, origin.y + client.bottom - 2) == GetSysColor(COLOR_BTNTEXT);
    marks.push_back(dark);
  }
  ReleaseDC(nullptr, screen);
  // The way the thumb can travel: 200 pixels less two arrows and a thumb of the same width. With
  // arrows of 17 pixels that is 149, so marks at least 4 apart can number at most 149 / 4 + 1 =
  // 38.
  const int travel = 200 - 3 * arrow;
  EXPECT_GT(marks[0], 5);
  EXPECT_EQ(marks[1], marks[0]);
  EXPECT_GT(marks[2], 5);
  EXPECT_LE(marks[2], travel / 4 + 1);
}

TEST_F(SliderControlsTest, AMirroredSliderStoresAndShowsTheMaximumMinusThePosition) {
  for (WORD kind : {kKindPlainSlider, WORD{kControlSlider}}) {
    SCOPED_TRACE(kind);
    bool drawn = kind == kControlSlider;
    // The control id decides whether a slider is mirrored, so each kind needs its own mirrored id.
    // The plain slider beside it has the same kind and range and must keep storing the position as
    // it is.
    ControlRecord& mirrored =
        Bind(drawn ? kMirroredDrawn : kMirroredPlain, kind, kSetting, NumericNode(0, 200));
    ControlRecord& plain =
        Bind(drawn ? kSlider : kTrackbar, kind, kSetting_rdmCutPosHead, NumericNode(0, 200));
    EXPECT_EQ(IsSliderMirrored(context_, &mirrored), 1);
    EXPECT_EQ(IsSliderMirrored(context_, &plain), 0);
    // The thumb at 50 stores 200 - 50 = 150. The other way round, the stored 170 shows at 30, and
    // a step right to 31 stores 169.
    Scroll(mirrored, WM_HSCROLL, SB_THUMBPOSITION, 50);
    EXPECT_EQ(Value(kSetting), 150);
    Scroll(plain, WM_HSCROLL, SB_THUMBPOSITION, 50);
    EXPECT_EQ(Value(kSetting_rdmCutPosHead), 50);
    SetValue(kSetting, 170);
    RefreshControl(context_, &page_, &mirrored);
    EXPECT_EQ(Position(mirrored.window), 30);
    // The right arrow raises the thumb, which lowers a mirrored value.
    Scroll(mirrored, WM_HSCROLL, SB_LINERIGHT);
    EXPECT_EQ(Value(kSetting), 169);
  }
}

TEST_F(SliderControlsTest, ArrowsOfTheDrawnSliderAtTheirEndsAreDeadAndPressedOnesPopUp) {
  ControlRecord& slider = Bind(kSlider, kControlSlider, kSetting, NumericNode(0, 10));
  ControlRecord& noRange = Bind(kTrackbar, kControlSlider, kSetting_rdmCutPosHead, nullptr);
  SetValue(kSetting, 10);
  RefreshControl(context_, &page_, &slider);
  RECT rect{};
  GetWindowRect(slider.window, &rect);
  int arrow = GetSystemMetrics(SM_CXHSCROLL);
  LONG middle = (rect.top + rect.bottom) / 2;
  // 1 means a dead arrow, 0 a live arrow or the track, and -1 a point outside the slider or a
  // slider without a range. At the maximum the right arrow is dead from its last pixel to its
  // first, right - arrow; one pixel further left is track.
  EXPECT_EQ(IsDeadSliderArrow(context_, &slider, {rect.right - 1, middle}), 1);
  EXPECT_EQ(IsDeadSliderArrow(context_, &slider, {rect.right - arrow, middle}), 1);
  EXPECT_EQ(IsDeadSliderArrow(context_, &slider, {rect.right - arrow - 1, middle}), 0);
  EXPECT_EQ(IsDeadSliderArrow(context_, &slider, {rect.left, middle}), 0);
  EXPECT_EQ(IsDeadSliderArrow(context_, &slider, {rect.right + 1, middle}), -1);
  EXPECT_EQ(IsDeadSliderArrow(context_, &noRange, {rect.left, middle}), -1);
  // The pointer over a dead arrow gets HTERROR from the control's window procedure.
  EXPECT_EQ(SendMessageW(slider.window, WM_NCHITTEST, 0, Point(rect.right - 1, middle)), HTERROR);
  EXPECT_NE(SendMessageW(slider.window, WM_NCHITTEST, 0, Point(rect.left + 1, middle)), HTERROR);
  // No RefreshControl is called after this, yet the dead end changes sides at once: the answer
  // follows the stored value. The checks also show that left + arrow and right still count as
  // parts of the arrows.
  SetValue(kSetting, 0);
  EXPECT_EQ(IsDeadSliderArrow(context_, &slider, {rect.left + arrow, middle}), 1);
  EXPECT_EQ(IsDeadSliderArrow(context_, &slider, {rect.right, middle}), 0);

  // A press on an arrow shows it pressed in a pop-up of the current page; one in the track
  // shows nothing.
  PageRecord slot{};
  EXPECT_EQ(RunKindMessage(context_, &slot, &slider, WM_LBUTTONDOWN, MK_LBUTTON, Point(1, 2)), 0);
  EXPECT_EQ(slot.window, nullptr);  // the kind table never delivers the press
  // The press is handed over directly, since RunKindMessage does not pass it on. The result is 0
  // even when a pop-up appears, so the tests look at the slot and not at the result.
  EXPECT_EQ(OnSliderMessage(context_, &slot, &slider, WM_LBUTTONDOWN, MK_LBUTTON, Point(1, 2)), 0);
  ASSERT_NE(slot.window, nullptr);
  EXPECT_TRUE(IsWindowVisible(slot.window));
  EXPECT_EQ(GetWindow(slot.window, GW_OWNER), page_.window);
  RECT popup{};
  GetWindowRect(slot.window, &popup);
  EXPECT_EQ(popup.left, rect.left);
  EXPECT_EQ(popup.right - popup.left, arrow);
  // The test destroys each pop-up and empties the slot itself; otherwise the next press would seem
  // to have made a window when it had not.
  DestroyWindow(slot.window);
  slot.window = nullptr;
  // Unlike the screen points above, the press is given in the slider's own coordinates: width - 2
  // falls on the right arrow, and arrow + 5 below falls in the track.
  OnSliderMessage(context_, &slot, &slider, WM_LBUTTONDOWN, MK_LBUTTON, Point(rect.right - rect.left - 2, 2));
  ASSERT_NE(slot.window, nullptr);
  DestroyWindow(slot.window);
  slot.window = nullptr;
  OnSliderMessage(context_, &slot, &slider, WM_LBUTTONDOWN, MK_LBUTTON, Point(arrow + 5, 2));
  EXPECT_EQ(slot.window, nullptr);
}

TEST_F(SliderControlsTest, OnlyTheDrawnSliderGivesUpVisualStylesAndOnlyWhereTheyExist) {
  winsub::controls::ResetThemeCallLog();
  ControlRecord& drawn = Bind(kSlider, kControlSlider, kSetting, NumericNode(0, 10));
  Bind(kTrackbar, kKindPlainSlider, kSetting, NumericNode(0, 10));
  std::vector<winsub::controls::ThemeCall> calls = winsub::controls::ThemeCallLog();
  // Two sliders were bound, but only one call is expected, and it must be for the drawn one. A
  // single space for both names matches no theme class, which is how SetWindowTheme turns visual
  // styles off for a window.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].hwnd, drawn.window);
  EXPECT_EQ(calls[0].subAppName, u" ");
  EXPECT_EQ(calls[0].subIdList, u" ");

  ASSERT_TRUE(winsub::machine::SetSetting("builtin.uxtheme.dll", "0"));
  winsub::controls::ResetThemeCallLog();
  ControlRecord& themed = Bind(kEdit, kControlSlider, kSetting, NumericNode(0, 10));
  EXPECT_TRUE(winsub::controls::ThemeCallLog().empty());
  // The range is set even though the theme library is switched off, so the set-up must carry on
  // without it.
  EXPECT_EQ(Range(themed.window), std::make_pair(0, 10));
}

TEST_F(SliderControlsTest, TheTrackbarTakesTheLowWordsOfTheRangeAndStoresItsPosition) {
  ControlRecord& trackbar = Bind(kTrackbar, kKindTrackbar, kSetting, NumericNode(5, 50));
  ControlRecord& unranged = Bind(kSlider, kKindTrackbar, kSetting_rdmCutPosHead, nullptr);
  EXPECT_EQ(SendMessageW(trackbar.window, TBM_GETRANGEMIN, 0, 0), 5);
  EXPECT_EQ(SendMessageW(trackbar.window, TBM_GETRANGEMAX, 0, 0), 50);
  EXPECT_EQ(SendMessageW(unranged.window, TBM_GETRANGEMAX, 0, 0), 200);
  SetValue(kSetting, 20);
  RefreshControl(context_, &page_, &trackbar);
  EXPECT_EQ(SendMessageW(trackbar.window, TBM_GETPOS, 0, 0), 20);
  // The new position is given to the trackbar only; the scroll message below carries a thumb of 0.
  // Storing 30 therefore shows that the position is read from the control and not from the
  // message.
  SendMessageW(trackbar.window, TBM_SETPOS, TRUE, 30);
  EXPECT_EQ(Scroll(trackbar, WM_HSCROLL, TB_THUMBPOSITION), 1);
  EXPECT_EQ(Value(kSetting), 30);
  EXPECT_EQ(RunKindMessage(context_, &page_, &trackbar, WM_HSCROLL, 0, 0), 0);
}

TEST_F(SliderControlsTest, ScrollControlsWithoutAnItemDoNothing) {
  WORD id = kSlider;
  for (WORD kind : {kKindSpin, kKindPlainSlider, WORD{kControlSlider}, kKindTrackbar}) {
    // Setting 0 leaves the control without an item while the node still offers a range, so the
    // missing item is the only reason to refuse.
    ControlRecord& control = Bind(id++, kind, 0, NumericNode(0, 10));
    // Bind returns the record, so the set-up is called here again for its result.
    EXPECT_EQ(InitControl(context_, &page_, &control), 0) << kind;
    EXPECT_EQ(Scroll(control, kind == kKindSpin ? WM_VSCROLL : WM_HSCROLL, SB_LINEUP), 0) << kind;
  }
}

}  // namespace

}  // namespace slider_controls_test
