// The lookups by window and by point over the miniature page, and the writable copies a
// lookup's answer stands for.
#include "ui64/session/page_lookups.h"

#include <gtest/gtest.h>

#include "mini_page.h"

namespace {

// Each test opens the miniature page first, then compares lookup answers by pointer with the
// records the fixture hands out, so a record that is merely equal does not pass.
class PageLookupsTest : public MiniPageTest {};

TEST_F(PageLookupsTest, WindowsAndPointsFindTheirRecords) {
  ASSERT_TRUE(Open(""));
  ControlRecord* media = Control(kMiniMedia);
  EXPECT_EQ(FindPageByWindow(context_, page_->window), page_);
  EXPECT_EQ(FindPageByWindow(context_, nullptr), nullptr);
  // A null page still finds the control, so the caller need not know which page holds it.
  EXPECT_EQ(FindControlByWindow(context_, nullptr, media->window), media);
  EXPECT_EQ(FindControlByWindow(context_, page_, media->window), media);
  // The page's own window is not one of its controls, so the control lookup answers null for it.
  EXPECT_EQ(FindControlByWindow(context_, page_, page_->window), nullptr);
  // A control without a window is never found by a null handle.
  media->window = nullptr;
  EXPECT_EQ(FindControlByWindow(context_, page_, nullptr), nullptr);
  // Put the handle back, because the point checks below take their rectangle from it.
  media->window = GetDlgItem(page_->window, kMiniMedia);

  RECT rect{};
  GetWindowRect(media->window, &rect);
  EXPECT_EQ(ControlAtPoint(page_, rect.left, rect.top), media);
  // The right edge of a window rectangle is exclusive: a control spanning 10 to 50 covers 10
  // through 49, so x = 50 misses.
  EXPECT_EQ(ControlAtPoint(page_, rect.right, rect.top), nullptr);
  // A hidden control is passed over even while its window shows.
  media->state |= kControlHidden;
  EXPECT_EQ(ControlAtPoint(page_, rect.left, rect.top), nullptr);
  EXPECT_EQ(ControlAtPoint(nullptr, rect.left, rect.top), nullptr);
}

TEST_F(PageLookupsTest, ALaterRowDrawnOverAnEarlierOneWins) {
  ASSERT_TRUE(Open(""));
  HWND under = Control(kMiniDuplex)->window;
  HWND over = Control(kMiniPlainButton)->window;
  RECT rect{};
  GetWindowRect(under, &rect);
  POINT at{rect.left, rect.top};
  ScreenToClient(page_->window, &at);
  // MoveWindow places a child in its parent's client coordinates, hence the conversion from the
  // screen corner. The 10 by 10 button then covers that corner, and the point one pixel inside it
  // lies in both controls.
  MoveWindow(over, at.x, at.y, 10, 10, FALSE);
  EXPECT_EQ(ControlAtPoint(page_, rect.left + 1, rect.top + 1), Control(kMiniPlainButton));
}

TEST_F(PageLookupsTest, ValuesAndTextsGoThroughTheControlsItem) {
  ASSERT_TRUE(Open(""));
  EXPECT_NE(SetControlValue(context_, Control(kMiniMedia), Code("IDS_MEDIATYPE_THICK")), 0xFFFFFFFFu);
  EXPECT_EQ(GetControlValue(context_, Control(kMiniMedia)), Code("IDS_MEDIATYPE_THICK"));
  // Reading by setting id gives the value just set through the control, so both ways reach the
  // same item.
  EXPECT_EQ(GetMappedValue(context_, kSetting_rdmMediaType), Code("IDS_MEDIATYPE_THICK"));
  EXPECT_EQ(GetControlValue(context_, Control(kMiniPlainButton)), 0);
  WCHAR text[64];
  EXPECT_EQ(GetControlText(context_, 9999, text), nullptr);
  EXPECT_EQ(SetControlText(context_, 9999, u"x"), nullptr);
}

TEST_F(PageLookupsTest, OnlyTheContextsOwnRecordsAreWritable) {
  ASSERT_TRUE(Open(""));
  EXPECT_EQ(ContextPage(context_, page_), page_);
  EXPECT_EQ(ContextControl(context_, Control(kMiniMedia)), Control(kMiniMedia));
  // These copies hold the same contents at other addresses, so only a check of identity can turn
  // them away.
  PageRecord elsewhere = *page_;
  ControlRecord control = *Control(kMiniMedia);
  EXPECT_EQ(ContextPage(context_, &elsewhere), nullptr);
  EXPECT_EQ(ContextControl(context_, &control), nullptr);
  EXPECT_EQ(ContextControl(nullptr, Control(kMiniMedia)), nullptr);
}

}  // namespace
