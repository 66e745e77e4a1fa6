// The bands hidden rows leave on the miniature page: the rows below move up to where the hidden
// row began, come back when it shows again, and a page run as a dialog keeps its template.
#include "ui64/controls/page_bands.h"

#include <gtest/gtest.h>

#include "mini_page.h"
#include "ui64/controls/page_refresh.h"

namespace {

// Thick media hides the media controls.
const char kThickHidesMedia[] =
    "*Judge 2=IsThick: RPD_IDC_PRESET_CHOICE_MEDIATYPE == IDS_MEDIATYPE_THICK\n"
    "*Exclusive: { RPD_IDC_PRESET_CHOICE_MEDIATYPE IsThick NULL NULL NULL NULL NULL NULL }\n";

// The miniature page stands one control a row, 16 dialog units apart from 4 down.
enum PageRow {
  kDuplexRow,
  kMediaRow,
  kEditRow,
  kEmfSpoolRow,
  kOptionRow,
  kInfoRow,
  kIconListRow,
  kButtonRow
};

class PageBandsTest : public MiniPageTest {
 protected:
  void Show(const char* media, bool asDialog = false) {
    page_->modalOpen = asDialog ? 1 : 0;
    SetMappedValue(context_, kSetting_rdmMediaType, Code(media));
    RefreshPage(context_, page_, 1);
  }
  LONG TopOf(WORD controlId) {
    RECT rect{};
    GetWindowRect(Control(controlId)->window, &rect);
    MapWindowPoints(nullptr, page_->window, reinterpret_cast<POINT*>(&rect), 2);
    return rect.top;
  }
  // Where the template puts the row's control.
  LONG RowTop(PageRow row) {
    RECT rect{0, 4 + 16 * row, 0, 0};
    MapDialogRect(page_->window, &rect);
    return rect.top;
  }
};

TEST_F(PageBandsTest, TheRowsBelowAHiddenRowMoveUpToWhereItBegan) {
  struct Place {
    WORD id;
    PageRow at;
  };
  struct Case {
    const char* media;
    bool asDialog;
    std::vector<Place> places;
  };
  const Case cases[] = {
      // Run as a dialog, the page keeps the template's places.
      {"IDS_MEDIATYPE_THICK", true, {{kMiniNumericEdit, kEditRow}, {kMiniIconList, kIconListRow}}},
      // The spool-format check box (row 3) is always hidden: the option check box takes its place.
      {"IDS_MEDIATYPE_NORMAL",
       false,
       {{kMiniDuplex, kDuplexRow},
        {kMiniMedia, kMediaRow},
        {kMiniNumericEdit, kEditRow},
        {kMiniOptionChoice, kEmfSpoolRow},
        {kMiniInfoStatic, kOptionRow},
        {kMiniIconList, kInfoRow}}},
      // Thick media hides the combo (row 1) and rows 3 to 5: two bands close.
      {"IDS_MEDIATYPE_THICK",
       false,
       {{kMiniDuplex, kDuplexRow},
        {kMiniNumericEdit, kMediaRow},
        {kMiniIconList, kEditRow},
        {kMiniPlainButton, kEmfSpoolRow}}},
      // Shown again, the combo opens its band again.
      {"IDS_MEDIATYPE_NORMAL", false, {{kMiniNumericEdit, kEditRow}, {kMiniIconList, kInfoRow}}},
  };
  ASSERT_TRUE(Open(kThickHidesMedia));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.media) + (c.asDialog ? " as a dialog" : ""));
    Show(c.media, c.asDialog);
    for (const Place& p : c.places) {
      SCOPED_TRACE(p.id);
      EXPECT_EQ(TopOf(p.id), RowTop(p.at));
    }
  }
}

}  // namespace
