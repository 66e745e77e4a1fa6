// The picture buttons: captions from the caption table on the face and in the window text,
// the step groups, and the combo selection by item data.
#include "ui64/controls/button_controls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kind_page.h"
#include "tables/page_tables.h"
#include "ui64/controls/control_state.h"
#include "ui64/controls/kind_support.h"
#include "ui64/controls/subclass_rows.h"
#include "winsub/host/gdi_host.h"

namespace button_controls_test {

namespace {

constexpr WORD kChangeButton = 2003;       // caption row: string 13187
constexpr WORD kMaintenanceButton = 2037;  // caption row: no text
constexpr WORD kMoveBackButton = 2143;     // caption row: string 13189, here "<"
constexpr WORD kRowlessButton = 2406;      // no caption row
constexpr WORD kBalanceDown = 2502;
constexpr WORD kBalanceUp = 2503;
constexpr WORD kBalanceR = 2273;
constexpr WORD kBalanceG = 2275;
constexpr WORD kBalanceB = 2277;
constexpr WORD kMediaCombo = 2008;

// Handed to Open by the caption tests. The maintenance button has no string here, so any text it
// shows must come from its own window text or from the fallback.
const std::map<UINT, std::u16string> kStrings = {{13187, u"Change"}, {13189, u"<"}};

class ButtonControlsTest : public KindPageTest {
 protected:
  // What the face of the button showed when drawn whole: its DrawTextW lines and whether a
  // triangle was drawn.
  struct Face {
    // Kept in drawing order, so comparing the whole vector also checks that a title is drawn
    // before the text under it.
    std::vector<std::u16string> texts;
    bool triangle = false;
    bool separator = false;  // a line across the text rectangle
  };
  // Sends the button one WM_DRAWITEM for its own window and reads the outcome from the recorded
  // GDI calls rather than from pixels. The log can still be read after the return, which the arrow
  // test uses to check the triangle's rectangle. The default rectangle is 120 by 20, the same size
  // the measuring test expects.
  Face DrawWhole(ControlRecord* button, RECT rect = {0, 0, 120, 20}) {
    HDC dc = GetDC(button->window);
    // Zeroed, so itemState stays 0 and the button is drawn neither pressed, focused nor disabled.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = button->controlId;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = button->window;
    item.hDC = dc;
    item.rcItem = rect;
    // Recording covers the handler call alone. Tests that draw several buttons compare each face
    // exactly, so they need the log to start empty each time it is switched on.
    winsub::gdi::SetDrawingLog(true);
    // EXPECT and not ASSERT: a fatal gtest assertion returns void, which does not compile in a
    // function that returns a Face.
    EXPECT_EQ(DrawPictureButton(context_, &page_, button, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)),
              1);
    winsub::gdi::SetDrawingLog(false);
    ReleaseDC(button->window, dc);
    Face face;
    for (const auto& record : winsub::gdi::DrawingLog()) {
      if (record.call == "DrawTextW") face.texts.push_back(record.text);
      if (record.call == "Polygon") face.triangle = true;
      // A record whose rectangle has no height is a horizontal line. Where the line lies is not
      // compared, so the flag tells that a separator was drawn but not that it is in the right
      // place.
      if (record.call == "Polyline" && record.rect.top == record.rect.bottom) face.separator = true;
    }
    return face;
  }
};

// The cases keep the possible caption sources apart. With an empty window text, "Change" can come
// only from the string table, and "..." only from the fallback. The "<" caption yields a polygon
// and no DrawTextW line, hence the empty list.
TEST_F(ButtonControlsTest, TheFaceShowsTheCaptionRowsStringAndItsOwnTextWithoutARowOrWithoutItsPicture) {
  ASSERT_NE(Open(kStrings), nullptr);
  struct Case {
    WORD controlId;
    const char16_t* windowText;
    std::vector<std::u16string> texts;
    bool triangle;
  };
  const Case cases[] = {
      {kChangeButton, u"", {u"Change"}, false},
      // A picture-only button whose picture the modules lack paints its own text instead.
      {kMaintenanceButton, u"Maintenance...", {u"Maintenance..."}, false},
      {kMaintenanceButton, u"", {u"..."}, false},
      // Without a row the template's text is painted; "..." only where the button has none.
      {kRowlessButton, u"Reset", {u"Reset"}, false},
      {kRowlessButton, u"", {u"..."}, false},
      {kMoveBackButton, u"", {}, true},
  };
  for (const Case& c : cases) {
    ControlRecord* button = Add(c.controlId, kControlPictureButton, nullptr, u"BUTTON", BS_OWNERDRAW);
    // InitPictureButton is not called in this test, so the row's caption has to reach the face
    // through the drawing handler and not by way of the window text.
    SetWindowTextW(button->window, c.windowText);
    Face face = DrawWhole(button);
    EXPECT_EQ(face.texts, c.texts) << c.controlId;
    EXPECT_EQ(face.triangle, c.triangle) << c.controlId;
    // The caption lives only inside the handler call.
    EXPECT_EQ(FindControlState(context_)->buttonCaptionId, 0) << c.controlId;
  }
}

// "<" and ">" draw a push button's arrow: a small triangle centred on the face, its bevel clear
// all round, not a shape that fills the button.
TEST_F(ButtonControlsTest, AnArrowCaptionIsASmallTriangleCentredOnTheFace) {
  ASSERT_NE(Open(kStrings), nullptr);
  ControlRecord* button = Add(kMoveBackButton, kControlPictureButton, nullptr, u"BUTTON", BS_OWNERDRAW);
  // The returned Face is not needed; the loop below reads the drawing log that this call leaves
  // behind.
  DrawWhole(button, {0, 0, 21, 23});
  int triangles = 0;
  for (const auto& record : winsub::gdi::DrawingLog()) {
    if (record.call != "Polygon") continue;
    ++triangles;
    const RECT& r = record.rect;
    // Doubling the width avoids a rounded half: on a face 21 wide the triangle may be at most 10
    // wide.
    EXPECT_LE(2 * (r.right - r.left), 21) << "wider than half the face";
    // The extra 4 allows a height of up to 13, slightly over half of 23.
    EXPECT_LE(2 * (r.bottom - r.top), 23 + 4) << "taller than about half the face";
    // The sum of left and right is twice the centre, and for the face 0..21 that is 21. A
    // difference of 3 therefore allows the centre to be 1.5 pixels off; edges at 7 and 14 would be
    // exact.
    EXPECT_LE(std::abs((r.left + r.right) - 21), 3) << "not centred across";
    EXPECT_LE(std::abs((r.top + r.bottom) - 23), 3) << "not centred down";
  }
  // Without this count a face with no triangle would pass, since the loop would have checked
  // nothing.
  EXPECT_EQ(triangles, 1);
}

// Initialising reports 1 in all three cases, so the return value does not tell whether a caption
// was set; the window text does.
TEST_F(ButtonControlsTest, InitialisingSetsTheCaptionRowsTextAndLeavesRowlessAndPictureOnlyButtonsAlone) {
  ASSERT_NE(Open(kStrings), nullptr);
  struct Case {
    WORD controlId;
    std::u16string text;
  };
  const Case cases[] = {
      {kChangeButton, u"Change"}, {kMaintenanceButton, u"as made"}, {kRowlessButton, u"as made"}};
  for (const Case& c : cases) {
    ControlRecord* button = Add(c.controlId, kControlPictureButton, nullptr, u"BUTTON", BS_OWNERDRAW);
    // A text that is not empty lets the test tell a button left alone from one whose text was
    // cleared.
    SetWindowTextW(button->window, u"as made");
    EXPECT_EQ(InitPictureButton(context_, &page_, button), 1);
    EXPECT_EQ(TextOf(button->window), c.text) << c.controlId;
    EXPECT_EQ(FindControlState(context_)->buttonCaptionId, 0) << c.controlId;
  }
}

constexpr UINT kTitle = 950;
constexpr UINT kBody = 951;
// A control record points at the block's head, and the tag in it tells the handlers which kind of
// block they have. At namespace scope the block outlives the records that point to it.
constexpr TwoLineCaptionBlock kTwoLine = {{kTwoLineCaptionBlockTag}, kTitle, kBody, 0, 1};

// The two strings are joined by a space in the window text but drawn as two separate lines on the
// face. The button without a caption row is used so that no row's caption competes with the
// block's.
TEST_F(ButtonControlsTest, ATwoLineButtonShowsItsTitleAndTextWithTheSeparatorBetween) {
  ASSERT_NE(Open({{kTitle, u"Title"}, {kBody, u"Text"}}), nullptr);
  ControlRecord* button = Add(kRowlessButton, 24, nullptr, u"BUTTON", BS_OWNERDRAW);
  button->extraBlock = &kTwoLine.head;
  EXPECT_EQ(InitTwoLineButton(context_, &page_, button), 1);
  EXPECT_EQ(TextOf(button->window), u"Title Text");
  Face face = DrawWhole(button);
  EXPECT_EQ(face.texts, (std::vector<std::u16string>{u"Title", u"Text"}));
  EXPECT_TRUE(face.separator);
}

// With a foreign tag both handlers still answer 1, but the block is not read as captions: the
// window text stays and is painted as a single line.
TEST_F(ButtonControlsTest, ABlockOfAnotherTagIsNoTwoLineCaption) {
  ASSERT_NE(Open({{kTitle, u"Title"}, {kBody, u"Text"}}), nullptr);
  // Static because the control record still holds the pointer when the test body has returned and
  // the fixture is torn down.
  static constexpr TabGroupBlock kTabs = {{kTabGroupBlockTag}, 0, nullptr};
  ControlRecord* button = Add(kRowlessButton, 24, nullptr, u"BUTTON", BS_OWNERDRAW);
  button->extraBlock = &kTabs.head;
  SetWindowTextW(button->window, u"as made");
  EXPECT_EQ(InitTwoLineButton(context_, &page_, button), 1);
  EXPECT_EQ(TextOf(button->window), u"as made");
  EXPECT_EQ(DrawWhole(button).texts, (std::vector<std::u16string>{u"as made"}));
}

TEST_F(ButtonControlsTest, MeasuringAButtonGivesItsClientSize) {
  ASSERT_NE(Open(), nullptr);
  ControlRecord* button = Add(kChangeButton, kControlPictureButton, nullptr, u"BUTTON", BS_OWNERDRAW);
  // Starts at zero, so the sizes checked below must have been written by the handler.
  MEASUREITEMSTRUCT measure{};
  EXPECT_EQ(
      DrawPictureButton(context_, &page_, button, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)), 1);
  EXPECT_EQ(measure.itemWidth, 120u);
  EXPECT_EQ(measure.itemHeight, 20u);
  // A message that is neither drawing nor measuring is answered with 0, so it counts as not
  // handled.
  EXPECT_EQ(DrawPictureButton(context_, &page_, button, WM_PAINT, 0, 0), 0);
}

// The colour-balance step group: each slider moves by the row's delta and stops at its own
// range (R -50..50, G -5..5, B 0..20).
class StepGroupTest : public ButtonControlsTest {
 protected:
  // Runs before each test of the group. A fatal failure here makes gtest skip the test body, so
  // the tests can use the slider pointers without checking them.
  void SetUp() override {
    ButtonControlsTest::SetUp();
    ASSERT_NE(Open(), nullptr);
    button_ = Add(kBalanceUp, kControlPictureButton, nullptr, u"BUTTON", BS_OWNERDRAW);
    r_ = Add(kBalanceR, kControlSlider, "RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCER", u"SCROLLBAR");
    g_ = Add(kBalanceG, kControlSlider, "RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEG", u"SCROLLBAR");
    b_ = Add(kBalanceB, kControlSlider, "RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEB", u"SCROLLBAR");
    // Catches a key that did not resolve here, before it could show up as a wrong range in a
    // stepping test.
    ASSERT_NE(r_->constraintNode, nullptr);
  }
  // Used under the wrong tag only; the up and down tests take their rows from the model instead.
  static constexpr StepGroupRow kUpRows[3] = {
      {kBalanceR, {0, 0}, 1}, {kBalanceG, {0, 0}, 1}, {kBalanceB, {0, 0}, 1}};
  ControlRecord* button_ = nullptr;
  ControlRecord* r_ = nullptr;
  ControlRecord* g_ = nullptr;
  ControlRecord* b_ = nullptr;
};

// The model's own step groups of the two colour-balance buttons.
const ControlExtra* ModelStepGroup(WORD buttonId) {
  // The cast gives the null a type, so that the overload taking a PageRecord is chosen.
  const ControlRecord* row = FindControlById(static_cast<const PageRecord*>(nullptr), buttonId);
  return row ? row->extraBlock : nullptr;
}

// R starts at its maximum and stays at 50, G goes from 4 to 5 and B from 10 to 11. The second
// press leaves G at 5 while B reaches 12, so one slider at its limit does not hold back the
// others.
TEST_F(StepGroupTest, TheUpButtonRaisesEachSliderByOneStoppingAtItsOwnMaximum) {
  button_->extraBlock = ModelStepGroup(kBalanceUp);
  ASSERT_NE(GetControlExtra(button_, kStepGroupBlockTag), nullptr);
  SetControlValue(context_, r_, 50);
  SetControlValue(context_, g_, 4);
  SetControlValue(context_, b_, 10);
  EXPECT_EQ(ApplyStepGroup(context_, &page_, button_), 1);
  EXPECT_EQ(GetControlValue(context_, r_), 50);
  EXPECT_EQ(GetControlValue(context_, g_), 5);
  EXPECT_EQ(GetControlValue(context_, b_), 11);
  EXPECT_EQ(ApplyStepGroup(context_, &page_, button_), 1);
  EXPECT_EQ(GetControlValue(context_, g_), 5);
  EXPECT_EQ(GetControlValue(context_, b_), 12);
}

// R can still move from -49 to -50, while G at -5 and B at 0 already stand at their minimum. B
// shows that the lower stop is the slider's own and not a shared negative one.
TEST_F(StepGroupTest, TheDownButtonLowersEachSliderByOneStoppingAtItsOwnMinimum) {
  button_->extraBlock = ModelStepGroup(kBalanceDown);
  ASSERT_NE(GetControlExtra(button_, kStepGroupBlockTag), nullptr);
  SetControlValue(context_, r_, -49);
  SetControlValue(context_, g_, -5);
  SetControlValue(context_, b_, 0);
  ApplyStepGroup(context_, &page_, button_);
  EXPECT_EQ(GetControlValue(context_, r_), -50);
  EXPECT_EQ(GetControlValue(context_, g_), -5);
  EXPECT_EQ(GetControlValue(context_, b_), 0);
}

TEST_F(StepGroupTest, SkipsMissingAndUnboundControlsAndIgnoresABlockOfAnotherTag) {
  // A row naming no control of the page and a row naming an unbound one are skipped.
  static constexpr StepGroupRow kRows[3] = {
      {2999, {0, 0}, 1}, {kChangeButton, {0, 0}, 1}, {kBalanceG, {0, 0}, 1}};
  static constexpr StepGroupBlock kBlock = {{kStepGroupBlockTag}, 3, kRows};
  Add(kChangeButton, kControlPictureButton, nullptr, u"BUTTON", BS_OWNERDRAW);
  button_->extraBlock = &kBlock.head;
  EXPECT_EQ(ApplyStepGroup(context_, &page_, button_), 1);
  EXPECT_EQ(GetControlValue(context_, g_), 1);
  // The same rows under the tab tag are no step group.
  static constexpr StepGroupBlock kWrongTag = {{kTabGroupBlockTag}, 3, kUpRows};
  button_->extraBlock = &kWrongTag.head;
  EXPECT_EQ(ApplyStepGroup(context_, &page_, button_), 1);
  EXPECT_EQ(GetControlValue(context_, g_), 1);
  button_->extraBlock = nullptr;
  EXPECT_EQ(ApplyStepGroup(context_, &page_, button_), 1);
  EXPECT_EQ(GetControlValue(context_, r_), 0);
}

TEST_F(ButtonControlsTest, SelectingByItemDataChoosesTheEntryAndStoresItsValue) {
  ASSERT_NE(Open(), nullptr);
  ControlRecord* combo =
      Add(kMediaCombo, kControlComboBox, "RPD_IDC_PRESET_CHOICE_MEDIATYPE", u"COMBOBOX", CBS_DROPDOWNLIST);
  // Fills the combo from the setting's options; the search by item data needs those entries.
  InitControl(context_, &page_, combo);
  INT_PTR thick = Code("IDS_MEDIATYPE_THICK");
  // Nonzero alone does not mean that the entry was found, since a value without an entry returns
  // the entry count, 3 here.
  EXPECT_NE(SelectComboByItemData(context_, &page_, kMediaCombo, thick), 0);
  EXPECT_EQ(GetControlValue(context_, combo), thick);
  EXPECT_EQ(SendMessageW(combo->window, CB_GETITEMDATA, SendMessageW(combo->window, CB_GETCURSEL, 0, 0), 0),
            thick);
  // No entry carries the value: the entry count, nothing selected or stored.
  EXPECT_EQ(SelectComboByItemData(context_, &page_, kMediaCombo, 4242), 3);
  EXPECT_EQ(GetControlValue(context_, combo), thick);
  // No such combo on the page.
  EXPECT_EQ(SelectComboByItemData(context_, &page_, 2999, thick), 0);
}

// Thick media raises an alert; any change of the media forces plain media.
const char kMediaRules[] =
    "*Judge 1=IsThick: RPD_IDC_PRESET_CHOICE_MEDIATYPE == IDS_MEDIATYPE_THICK\n"
    "*Action 1=MediaPlain: { RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_NORMAL }\n"
    "*Transact 1=ForcePlain: { { NULL MediaPlain } }\n"
    "*AlertAction 1=AnswerThick: { { IDOKBUTTON NULL NULL NULL } }\n"
    "*Alert 1=ThickAlerts: { { IsThick RPD_DuplexOnMessage MB_ICONEXCLAMATION MB_OK AlertAtOnce AnswerThick "
    "} }\n"
    "*Exclusive: { RPD_IDC_PRESET_CHOICE_MEDIATYPE NULL NULL NULL ThickAlerts ForcePlain NULL NULL }\n";

// Transparency is not thick, so no box appears and ForcePlain turns the media to normal. Thick
// media shows one box, and ForcePlain is then left out even though the answer is OK, because the
// answer's row names no change of its own.
TEST_F(ButtonControlsTest, APressChecksTheAlertsFirstAndAppliesTheChangeOnlyWhenNoneFired) {
  struct Case {
    const char* media;
    size_t boxes;
    const char* after;
  };
  const Case cases[] = {
      {"IDS_MEDIATYPE_TRANSPARENCY", 0, "IDS_MEDIATYPE_NORMAL"},
      {"IDS_MEDIATYPE_THICK", 1, "IDS_MEDIATYPE_THICK"},
  };
  for (const Case& c : cases) {
    Close();
    // The transparency case shows no box and so leaves its queued answer unused; the script is
    // reset so that box counts and answers belong to one case.
    winsub::user::ResetScript();
    ASSERT_NE(Open({{kMessage_DuplexOn, u"Thick."}}, kMediaRules), nullptr);
    ControlRecord* button =
        Add(kChangeButton, kControlPictureButton, "RPD_IDC_PRESET_CHOICE_MEDIATYPE", u"BUTTON", BS_OWNERDRAW);
    SetControlValue(context_, button, Code(c.media));
    winsub::user::QueueBoxAnswer(IDOK);
    EXPECT_EQ(OnPictureButtonCommand(context_, &page_, button, kChangeButton, 0), 1) << c.media;
    EXPECT_EQ(winsub::user::BoxLog().size(), c.boxes) << c.media;
    EXPECT_EQ(GetControlValue(context_, button), Code(c.after)) << c.media;
  }
}

// The null key leaves the button bound to no setting. The press is still answered with 1, and the
// change state shows that nothing was marked as altered.
TEST_F(ButtonControlsTest, APressWithoutASettingIsHandledAndChangesNothing) {
  ASSERT_NE(Open(), nullptr);
  ControlRecord* button = Add(kRowlessButton, kControlPictureButton, nullptr, u"BUTTON", BS_OWNERDRAW);
  DWORD before = GetChangeState(context_);
  EXPECT_EQ(OnPictureButtonCommand(context_, &page_, button, kRowlessButton, 0), 1);
  EXPECT_EQ(GetChangeState(context_), before);
}

TEST_F(ButtonControlsTest, FillRectColorFillsAndFramesInTheOneColour) {
  ASSERT_NE(Open(), nullptr);
  ControlRecord* button = Add(kRowlessButton, kControlPictureButton, nullptr, u"BUTTON", BS_OWNERDRAW);
  HDC dc = GetDC(button->window);
  const RECT rect{2, 3, 40, 12};
  winsub::gdi::SetDrawingLog(true);
  FillRectColor(dc, &rect, RGB(10, 20, 30));
  winsub::gdi::SetDrawingLog(false);
  ReleaseDC(button->window, dc);
  std::vector<winsub::gdi::DrawRecord> log = winsub::gdi::DrawingLog();
  // Fatal, because the checks below index the first record. A single Rectangle call fills with the
  // brush and outlines with the pen, so both must have the given colour or the edge would stand
  // out.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].call, "Rectangle");
  EXPECT_EQ(log[0].brushColor, RGB(10, 20, 30));
  EXPECT_EQ(log[0].penColor, RGB(10, 20, 30));
}

}  // namespace

}  // namespace button_controls_test
