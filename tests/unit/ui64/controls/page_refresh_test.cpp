// The page refresh on the miniature page: hidden and disabled states by the media node's
// judges (the first hides, the second disables), the fixed exceptions, information marks and
// their withdrawal, the focus, the icon lists and the preset a hand change deselects.
#include "ui64/controls/page_refresh.h"

#include <gtest/gtest.h>

#include "mini_page.h"
#include "ui64/controls/control_state.h"
#include "ui64/controls/info_mark.h"
#include "ui64/controls/kind_support.h"

namespace {

// Thick media hides the media controls; duplex disables them.
const char kRules[] =
    "*Judge 1=DuplexOn: RPD_IDC_EDIT_CHOICE_DUPLEX == 1\n"
    "*Judge 2=IsThick: RPD_IDC_PRESET_CHOICE_MEDIATYPE == IDS_MEDIATYPE_THICK\n"
    "*Exclusive: { RPD_IDC_PRESET_CHOICE_MEDIATYPE IsThick DuplexOn NULL NULL NULL NULL NULL }\n";

class PageRefreshTest : public MiniPageTest {
 protected:
  void Set(INT_PTR duplex, const char* media) {
    SetMappedValue(context_, kSetting_rdmFuncSelectDuplex, duplex);
    SetMappedValue(context_, kSetting_rdmMediaType, Code(media));
  }
  bool Hidden(WORD id) { return Control(id)->state & kControlHiddenMask; }
  bool Disabled(WORD id) { return Control(id)->state & kControlDisabledMask; }
  bool Visible(WORD id) { return IsWindowVisible(Control(id)->window); }
  bool Enabled(WORD id) { return IsWindowEnabled(Control(id)->window); }
};

TEST_F(PageRefreshTest, TheJudgesHideAndDisableAndAHiddenControlIsAlsoDisabled) {
  struct Expect {
    WORD id;
    bool hidden, disabled, visible, enabled;
  };
  struct Case {
    INT_PTR duplex;
    const char* media;
    std::vector<Expect> controls;
  };
  const Case cases[] = {
      {0,
       "IDS_MEDIATYPE_NORMAL",
       {{kMiniMedia, false, false, true, true},
        // 2478 is hidden whenever it is bound.
        {kMiniEmfSpool, true, true, false, false},
        {kMiniOptionChoice, false, false, true, true},
        {kMiniDuplex, false, false, true, true},
        {kMiniPlainButton, false, false, true, true}}},
      {1,
       "IDS_MEDIATYPE_NORMAL",
       {{kMiniMedia, false, true, true, false},
        // 2164 is disabled by its judge but its window stays usable.
        {kMiniOptionChoice, false, true, true, true},
        {kMiniInfoStatic, false, true, true, false}}},
      {0,
       "IDS_MEDIATYPE_THICK",
       {{kMiniMedia, true, true, false, false},
        {kMiniOptionChoice, true, true, false, true},
        {kMiniEmfSpool, true, true, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.duplex) + " " + c.media);
    ASSERT_TRUE(Open(kRules));
    Set(c.duplex, c.media);
    RefreshPage(context_, page_, 1);
    for (const Expect& e : c.controls) {
      SCOPED_TRACE(e.id);
      EXPECT_EQ(Hidden(e.id), e.hidden);
      EXPECT_EQ(Disabled(e.id), e.disabled);
      EXPECT_EQ(Visible(e.id), e.visible);
      EXPECT_EQ(Enabled(e.id), e.enabled);
    }
    // Every item's change mark is spent.
    EXPECT_EQ(AnyItemChanged(context_), 0);
  }
}

TEST_F(PageRefreshTest, InformationMarksComeWithTheDisabledStateForEveryCaller) {
  ASSERT_TRUE(Open(kRules));
  RefreshPage(context_, page_, 1);
  EXPECT_EQ(MarkOf(kMiniInfoStatic), nullptr);
  Set(1, "IDS_MEDIATYPE_NORMAL");
  RefreshPage(context_, page_, 0);
  HWND mark = MarkOf(kMiniInfoStatic);
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(GetWindowLongPtrW(mark, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(InfoButtonProc));
  // The mark stands just before its control, a small gap between them: it never touches it.
  RECT markRect{}, controlRect{};
  GetWindowRect(mark, &markRect);
  GetWindowRect(Control(kMiniInfoStatic)->window, &controlRect);
  EXPECT_EQ(markRect.top, controlRect.top);
  EXPECT_GT(controlRect.left, markRect.right);
  EXPECT_LT(controlRect.left - markRect.right, (markRect.right - markRect.left) / 2);
  Set(0, "IDS_MEDIATYPE_NORMAL");
  RefreshPage(context_, page_, 0);
  EXPECT_EQ(MarkOf(kMiniInfoStatic), nullptr);

  // A caller who may not change the printer (a standard user's device sheet) is told why too.
  SetItemValue(context_, kSetting_rdmOSKind, 2);
  SetItemValue(context_, kSetting_rdmNoPermission, 1);
  SetItemValue(context_, kSetting_rdmCallSrc, 1);
  Set(1, "IDS_MEDIATYPE_NORMAL");
  RefreshPage(context_, page_, 0);
  EXPECT_NE(MarkOf(kMiniInfoStatic), nullptr);
  EXPECT_NE(Control(kMiniInfoStatic)->infoTextId, 0);
}

// A neighbour reaching into the mark's place (a label wider than its text, the previous
// setting's box) must not cover the mark: the mark is what tells why the field is disabled.
TEST_F(PageRefreshTest, AnInformationMarkStaysOnTopOfANeighbourReachingIntoItsPlace) {
  ASSERT_TRUE(Open(kRules));
  RefreshPage(context_, page_, 1);
  Set(1, "IDS_MEDIATYPE_NORMAL");
  RefreshPage(context_, page_, 0);
  HWND mark = MarkOf(kMiniInfoStatic);
  ASSERT_NE(mark, nullptr);
  RECT markRect{};
  GetWindowRect(mark, &markRect);
  MapWindowPoints(nullptr, page_->window, reinterpret_cast<POINT*>(&markRect), 2);
  // A control made before the field stretches over the mark's place on the field's row.
  MoveWindow(Control(kMiniDuplex)->window, 0, markRect.top, markRect.right - 2,
             markRect.bottom - markRect.top, TRUE);
  POINT centre{(markRect.left + markRect.right) / 2, (markRect.top + markRect.bottom) / 2};
  EXPECT_EQ(ChildWindowFromPoint(page_->window, centre), mark);
}

// Where another control reaches the field's left edge (a list up to the button beside it), the
// mark goes just after the field, a gap from it, covering nothing.
TEST_F(PageRefreshTest, AMarkWhoseLeftPlaceIsTakenStandsRightOfItsControl) {
  ASSERT_TRUE(Open(kRules));
  RefreshPage(context_, page_, 1);
  HWND field = Control(kMiniInfoStatic)->window;
  HWND box = Control(kMiniMedia)->window;
  RECT fieldRect{};
  GetWindowRect(field, &fieldRect);
  MapWindowPoints(nullptr, page_->window, reinterpret_cast<POINT*>(&fieldRect), 2);
  ASSERT_GT(fieldRect.left, 1);
  MoveWindow(box, 0, fieldRect.top, fieldRect.left - 1, fieldRect.bottom - fieldRect.top, TRUE);
  Set(1, "IDS_MEDIATYPE_NORMAL");
  RefreshPage(context_, page_, 0);
  HWND mark = MarkOf(kMiniInfoStatic);
  ASSERT_NE(mark, nullptr);
  RECT markRect{}, boxRect{}, overlap{};
  GetWindowRect(mark, &markRect);
  GetWindowRect(box, &boxRect);
  MapWindowPoints(nullptr, page_->window, reinterpret_cast<POINT*>(&markRect), 2);
  MapWindowPoints(nullptr, page_->window, reinterpret_cast<POINT*>(&boxRect), 2);
  EXPECT_FALSE(IntersectRect(&overlap, &markRect, &boxRect));
  EXPECT_GT(markRect.left, fieldRect.right);
  EXPECT_LT(markRect.left - fieldRect.right, (markRect.right - markRect.left) / 2);
}

// A mark after its field where the next control follows close behind would sit between the two,
// as much the next one's as its own: it stays before its field instead (the window check then
// reports the layout that leaves it no room).
TEST_F(PageRefreshTest, AMarkIsNeverSqueezedBetweenItsControlAndTheNext) {
  ASSERT_TRUE(Open(kRules));
  RefreshPage(context_, page_, 1);
  HWND field = Control(kMiniInfoStatic)->window;
  RECT fieldRect{};
  GetWindowRect(field, &fieldRect);
  MapWindowPoints(nullptr, page_->window, reinterpret_cast<POINT*>(&fieldRect), 2);
  ASSERT_GT(fieldRect.left, 1);
  const LONG height = fieldRect.bottom - fieldRect.top;
  MoveWindow(Control(kMiniMedia)->window, 0, fieldRect.top, fieldRect.left - 1, height, TRUE);
  // Room after the field for the mark and its gap, and no more.
  MoveWindow(Control(kMiniPlainButton)->window, fieldRect.right + 26, fieldRect.top, 40, height, TRUE);
  Set(1, "IDS_MEDIATYPE_NORMAL");
  RefreshPage(context_, page_, 0);
  HWND mark = MarkOf(kMiniInfoStatic);
  ASSERT_NE(mark, nullptr);
  RECT markRect{};
  GetWindowRect(mark, &markRect);
  MapWindowPoints(nullptr, page_->window, reinterpret_cast<POINT*>(&markRect), 2);
  EXPECT_LE(markRect.right, fieldRect.left);
}

TEST_F(PageRefreshTest, TheFocusLeavesADisabledControlForTheNextEnabledSibling) {
  ASSERT_TRUE(Open(kRules));
  RefreshPage(context_, page_, 1);
  SetFocus(Control(kMiniMedia)->window);
  Set(1, "IDS_MEDIATYPE_NORMAL");
  RefreshPage(context_, page_, 0);
  EXPECT_EQ(GetFocus(), Control(kMiniNumericEdit)->window);
}

TEST_F(PageRefreshTest, OnlyAChangeBesidesTheCopiesInvalidatesTheIconLists) {
  ASSERT_TRUE(Open(kRules));
  RefreshPage(context_, page_, 1);
  HWND list = Control(kMiniIconList)->window;
  struct Case {
    WORD setting;
    INT_PTR value;
    bool invalid;
  };
  for (Case c : {Case{kSetting_dmCopies, 3, false}, Case{kSetting_rdmFuncSelectDuplex, 1, true}}) {
    SCOPED_TRACE(c.setting);
    winsub::user::PumpMessages();
    ValidateRect(list, nullptr);
    SetItemValue(context_, c.setting, c.value);
    RefreshPage(context_, page_, 0);
    EXPECT_EQ(GetUpdateRect(list, nullptr, FALSE) != FALSE, c.invalid);
  }
}

// Only a setting the preset carries deselects it: the paper size and the copies are the
// document's, and choosing the preset again would not bring them back.
TEST_F(PageRefreshTest, AHandChangeOfWhatThePresetCarriesDeselectsItButNotItsOwnItemsNorOnItsOwnPages) {
  struct Case {
    WORD setting;  // changed by hand; 0 changes the media type
    bool text;
    WORD pageId;
    LONG uiMode;
    bool deselected;
  };
  const Case cases[] = {
      {0, false, kMiniPageId, 0, true},
      {kSetting_rdmFuncSelectDuplex, false, kMiniPageId, 0, true},
      {kSetting_dmPaperSize, false, kMiniPageId, 0, false},
      {kSetting_dmCopies, false, kMiniPageId, 0, false},
      {kSetting_dmOrientation, false, kMiniPageId, 0, false},
      {kSetting_rdmLogCode, true, kMiniPageId, 0, false},
      {kSetting_wdmPresetName, true, kMiniPageId, 0, false},
      {kSetting_rdmUIModeChange, false, kMiniPageId, 0, false},
      {kSetting_wdmChapterNum, false, kMiniPageId, 0, false},
      {0, false, kPage_RPD_IDD_MAINTENANCE, 0, false},
      {0, false, kPage_RPD_IDD_DIALOG_SAVE_PRESET, 0, false},
      {0, false, kMiniPageId, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.setting) + " on " + std::to_string(c.pageId));
    ASSERT_TRUE(Open(kRules));
    SetMappedValue(context_, kSetting_rdmPresetNo, 120);
    ASSERT_EQ(Value(kSetting_rdmPresetNo), 120);
    SetItemValue(context_, kSetting_rdmPresentUIMode, c.uiMode);
    ClearItemChangeBits(context_);
    if (c.text) {
      SetItemText(context_, FindItemById(context_, c.setting), u"Mine");
    } else if (c.setting) {
      SetItemValue(context_, c.setting, 1);
    } else {
      SetMappedValue(context_, kSetting_rdmMediaType, Code("IDS_MEDIATYPE_THICK"));
    }
    page_->pageId = c.pageId;
    RefreshPage(context_, page_, 0);
    page_->pageId = kMiniPageId;
    EXPECT_EQ(Value(kSetting_rdmPresetNo), c.deselected ? 118 : 120);
  }
}

TEST_F(PageRefreshTest, TheRefreshDoesNothingWhileThePageInitialisesOrARefreshRuns) {
  ASSERT_TRUE(Open(kRules));
  Set(1, "IDS_MEDIATYPE_NORMAL");
  InterfaceSession* session = GetInterfaceSession(context_);
  for (DWORD* flag : {&session->pageInitialising, &GetControlState(context_)->refreshGuard}) {
    *flag = 1;
    RefreshPage(context_, page_, 1);
    EXPECT_FALSE(Disabled(kMiniMedia));
    *flag = 0;
  }
  RefreshPage(context_, page_, 1);
  EXPECT_TRUE(Disabled(kMiniMedia));
  RefreshPage(context_, nullptr, 1);
}

}  // namespace
