// The re-initialisers of fixed choice lists: which lists they rebuild, and when.
#include "ui64/controls/list_refreshers.h"

#include <gtest/gtest.h>

#include "mini_page.h"
#include "settings/item_store.h"

namespace {

constexpr WORD kStampChoice = 2089;  // the edit page's stamp list

class ListRefreshersTest : public MiniPageTest {};

// The stamp list is rebuilt while a stamp is active, the first stamp (id 0) included, and left
// as it is while the watermark is off. The page's combo stands in for the stamp list.
TEST_F(ListRefreshersTest, TheStampListIsRebuiltWhileAnyStampIsActive) {
  struct Case {
    INT_PTR watermark;
    INT_PTR stamp;
    bool rebuilt;
  };
  for (const Case& c : {Case{1, 0, true}, Case{1, 2, true}, Case{0, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.watermark << " " << c.stamp);
    ASSERT_NE(Open(""), nullptr);
    ControlRecord* combo = Control(kMiniMedia);
    combo->controlId = kStampChoice;
    SendMessageW(combo->window, CB_RESETCONTENT, 0, 0);
    SendMessageW(combo->window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"stale"));
    SetItemValue(context_, kSetting_rdmFuncSelectWaterMark, c.watermark);
    SetItemValue(context_, kSetting_rdmWmID, c.stamp);
    RefreshStampTypeList(context_);
    EXPECT_EQ(SendMessageW(combo->window, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(u"stale")) == CB_ERR,
              c.rebuilt);
  }
}

}  // namespace
