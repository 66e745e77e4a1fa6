// The tab control shows one group of the page's controls per tab; the tree lists every page
// and control of the context with its value.
#include "ui64/controls/tab_tree_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kind_page.h"
#include "ui64/controls/page_refresh.h"
#include "winsub/commctrl.h"

namespace {

constexpr WORD kTabControl = 2600;
constexpr WORD kFirstTabStatic = 2601;
constexpr WORD kSecondTabStatic = 2602;
constexpr WORD kSecondTabCombo = 2603;
constexpr WORD kTabKind = 104;
constexpr UINT kFirstTitle = 900;
constexpr UINT kSecondTitle = 901;

constexpr WORD kFirstTabIds[] = {kFirstTabStatic};
constexpr WORD kSecondTabIds[] = {kSecondTabStatic, kSecondTabCombo};
// Each row gives the title's string id, the number of controls and their ids; the number must
// match the length of the id array.
constexpr TabGroupRow kTabRows[] = {{kFirstTitle, 1, kFirstTabIds}, {kSecondTitle, 2, kSecondTabIds}};
constexpr TabGroupBlock kTabs = {{kTabGroupBlockTag}, 2, kTabRows};

// Makes a tab control, two statics and a combo box, but leaves the tab without a block. Each test
// attaches the block it wants and then calls InitTabControl, so until then all three other
// controls are visible.
class TabControlTest : public KindPageTest {
 protected:
  void SetUp() override {
    KindPageTest::SetUp();
    ASSERT_NE(Open({{kFirstTitle, u"General"}, {kSecondTitle, u"More"}}), nullptr);
    tab_ = Add(kTabControl, kTabKind, nullptr, WC_TABCONTROLW);
    first_ = Add(kFirstTabStatic, kControlStaticText);
    second_ = Add(kSecondTabStatic, kControlStaticText);
    combo_ = Add(kSecondTabCombo, kControlComboBox, "RPD_IDC_PRESET_CHOICE_MEDIATYPE", u"COMBOBOX",
                 CBS_DROPDOWNLIST);
  }
  std::vector<bool> Shown() {
    // The order is first static, second static, combo box; {false, true, true} therefore means
    // that the second tab's group is showing.
    return {IsWindowVisible(first_->window) != FALSE, IsWindowVisible(second_->window) != FALSE,
            IsWindowVisible(combo_->window) != FALSE};
  }
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so the tests select a tab and then hand the notification
  // over themselves. The answer is 0 whatever the code.
  void Notify(UINT code) {
    NMHDR header{tab_->window, kTabControl, code};
    EXPECT_EQ(OnTabNotify(context_, &page_, tab_, WM_NOTIFY, kTabControl, reinterpret_cast<LPARAM>(&header)),
              0);
  }
  ControlRecord* tab_ = nullptr;
  ControlRecord* first_ = nullptr;
  ControlRecord* second_ = nullptr;
  ControlRecord* combo_ = nullptr;
};

TEST_F(TabControlTest, ATabBlockMakesTheTabsAndShowsOneGroupAtATime) {
  tab_->extraBlock = &kTabs.head;
  EXPECT_EQ(InitTabControl(context_, &page_, tab_), 0);
  ASSERT_EQ(SendMessageW(tab_->window, TCM_GETITEMCOUNT, 0, 0), 2);
  WCHAR title[32] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = title;
  item.cchTextMax = 32;
  SendMessageW(tab_->window, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(std::u16string(title), u"More");
  // The tab's item carries the context as its parameter, not an index or a group.
  EXPECT_EQ(item.lParam, reinterpret_cast<LPARAM>(context_));
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));

  SendMessageW(tab_->window, TCM_SETCURSEL, 1, 0);
  Notify(TCN_SELCHANGE);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, true}));
  // A control listed under another tab counts as hidden, one of the selected tab does not, and
  // neither does one in no group, such as the tab control itself.
  EXPECT_EQ(IsHiddenByTab(&page_, kFirstTabStatic), 1);
  EXPECT_EQ(IsHiddenByTab(&page_, kSecondTabCombo), 0);
  EXPECT_EQ(IsHiddenByTab(&page_, kTabControl), 0);

  // Only the change itself moves the groups.
  SendMessageW(tab_->window, TCM_SETCURSEL, 0, 0);
  Notify(TCN_SELCHANGING);
  // The selection is already back on the first tab here, yet the second group stays until
  // TCN_SELCHANGE comes.
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, true}));
}

TEST_F(TabControlTest, ThePageRefreshKeepsTheControlsOfAnotherTabHidden) {
  tab_->extraBlock = &kTabs.head;
  InitTabControl(context_, &page_, tab_);
  // Checked before the refresh as well, so that the check after it proves the combo box was kept
  // hidden and not hidden by the refresh.
  EXPECT_FALSE(IsWindowVisible(combo_->window));
  RefreshPage(context_, &page_, 1);
  EXPECT_FALSE(IsWindowVisible(combo_->window));
  // The hidden state is also held in the control's record, not just in its window.
  EXPECT_NE(combo_->state & kControlHiddenMask, 0);
}

TEST_F(TabControlTest, ABlockOfAnotherTagIsNoTabBlock) {
  // Both kinds of block begin with the same head, so the tag is the one thing that tells them
  // apart before the rest is read.
  static constexpr StepGroupBlock kStepGroup = {{kStepGroupBlockTag}, 0, nullptr};
  tab_->extraBlock = &kStepGroup.head;
  EXPECT_EQ(InitTabControl(context_, &page_, tab_), 0);
  EXPECT_EQ(SendMessageW(tab_->window, TCM_GETITEMCOUNT, 0, 0), 0);
  // Even a direct call to show the second group changes nothing without a tab block, so the three
  // controls stay visible.
  ShowTabGroup(&page_, tab_, 1);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(IsHiddenByTab(&page_, kFirstTabStatic), 0);
}

// The tree's lines, each page followed by its controls' lines indented by two blanks.
std::vector<std::u16string> TreeLines(HWND tree) {
  std::vector<std::u16string> lines;
  // The control copies the item's text into the caller's buffer, so the buffer and its size go in
  // with the query; a text of 128 characters or more would be cut.
  auto text = [tree](HTREEITEM item) {
    WCHAR buffer[128] = {};
    TVITEMW query{};
    query.mask = TVIF_TEXT | TVIF_HANDLE;
    query.hItem = item;
    query.pszText = buffer;
    query.cchTextMax = 128;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
    return std::u16string(buffer);
  };
  auto next = [tree](UINT how, HTREEITEM from) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
  };
  // Walks two levels, pages at the root and controls as their children; anything deeper would not
  // be listed.
  for (HTREEITEM page = next(TVGN_ROOT, nullptr); page; page = next(TVGN_NEXT, page)) {
    lines.push_back(text(page));
    for (HTREEITEM child = next(TVGN_CHILD, page); child; child = next(TVGN_NEXT, child))
      lines.push_back(u"  " + text(child));
  }
  return lines;
}

using ControlTreeTest = KindPageTest;

TEST_F(ControlTreeTest, ListsEachControlByNameAndValueOrNoneForAKeyWithoutName) {
  ASSERT_NE(Open(), nullptr);
  ControlRecord* tree = Add(2700, kControlTree, nullptr, WC_TREEVIEWW);
  ControlRecord* media = Add(2008, kControlComboBox, "RPD_IDC_PRESET_CHOICE_MEDIATYPE", u"COMBOBOX");
  ControlRecord* nameless = Add(2701, kControlStaticText);
  // A key that has no name, so its line reads "none" like that of the tree control, which was
  // added without a setting and is listed too.
  nameless->key = 0xFFF0;
  // The expected value is read from the context, so the test does not depend on the media type's
  // default code.
  std::string code = std::to_string(GetControlValue(context_, media));
  const std::u16string value(code.begin(), code.end());
  const std::vector<std::u16string> expected = {
      u"RPD_IDD_EDIT", u"  none", u"  RPD_IDC_PRESET_CHOICE_MEDIATYPE\uFF1A" + value, u"  none"};
  EXPECT_EQ(InitControlTree(context_, &page_, tree), 0);
  EXPECT_EQ(TreeLines(tree->window), expected);
  // Filled again, the tree starts from empty.
  InitControlTree(context_, &page_, tree);
  // Lines added to the old ones would give the page twice, so the equal list shows that the tree
  // was cleared first.
  EXPECT_EQ(TreeLines(tree->window), expected);
  EXPECT_EQ(OnControlTreeMessage(context_, &page_, tree, WM_NOTIFY, 0, 0), 0);
}

}  // namespace
