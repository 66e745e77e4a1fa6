// The defaults buttons: which settings a page's own button and the whole sheet's reset bring
// back to the printer's defaults.
#include "ui64/features/page_defaults.h"

#include <gtest/gtest.h>

#include "mini_page.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {

class PageDefaultsTest : public MiniPageTest {
 protected:
  void SetUp() override {
    MiniPageTest::SetUp();
    ASSERT_NE(Open(""), nullptr);
    // A control of the page that shows a tray's paper, as the Options page's paper choice does.
    Control(kMiniInfoStatic)->optionItem = FindItemById(context_, kSetting_rdmTray1Paper);
    ASSERT_NE(Control(kMiniInfoStatic)->optionItem, nullptr);
  }
};

// The whole sheet's reset leaves the paper the administrator gave a tray (a setting of the
// printer, not of the document): the Initial Settings page once read "not reported" for a tray
// the Options page reported as A4. A page's own button still restores every setting it shows.
TEST_F(PageDefaultsTest, TheSheetsResetKeepsThePrintersTrayPaper) {
  const INT_PTR kA4 = 9;
  const INT_PTR thick = Code("IDS_MEDIATYPE_THICK");
  const INT_PTR normal = Code("IDS_MEDIATYPE_NORMAL");
  struct Case {
    bool wholeSheet;
    bool trayKept;
  } const cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wholeSheet ? "whole sheet" : "the page");
    SetItemValue(context_, kSetting_rdmTray1Paper, kA4);
    SetItemValueOrText(context_, kSetting_rdmMediaType, thick);
    ASSERT_EQ(Value(kSetting_rdmMediaType), thick);
    EXPECT_GT(RestoreDefaults(context_, page_, c.wholeSheet), 0);
    EXPECT_EQ(Value(kSetting_rdmMediaType), normal);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmTray1Paper) == kA4, c.trayKept);
  }
}

}  // namespace
