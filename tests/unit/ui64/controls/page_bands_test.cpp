// The bands hidden rows leave on the miniature page: the rows below move up to where the hidden
// row began and come back when it shows again; run as a dialog, its OK row follows the last shown
// row and the dialog gets shorter.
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
  LONG TopOf(WORD controlId) { return TopOf(Control(controlId)->window); }
  LONG TopOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, page_->window, reinterpret_cast<POINT*>(&rect), 2);
    return rect.top;
  }
  // Where the template puts the row's control (the row under the last: kButtonRow + 1).
  LONG RowTop(int row) {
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

TEST_F(PageBandsTest, ADialogBringsItsOkRowUpUnderItsLastShownRowAndGetsShorter) {
  struct Case {
    const char* media;
    PageRow buttonRow;
  };
  const Case cases[] = {
      // The spool-format row closes: the plain button goes a row up, OK under it.
      {"IDS_MEDIATYPE_NORMAL", kIconListRow},
      // Thick media hides three more rows.
      {"IDS_MEDIATYPE_THICK", kEmfSpoolRow},
      // Shown again, the rows open and the dialog is as deep as before.
      {"IDS_MEDIATYPE_NORMAL", kIconListRow},
  };
  // The template's room above OK stays, up to 10 units.
  const LONG rooms[][2] = {{6, 6}, {16, 10}};
  for (const auto& [room, kept] : rooms) {
    SCOPED_TRACE(room);
    ASSERT_TRUE(Open(kThickHidesMedia));
    auto down = [&](LONG units) {
      RECT rect{0, 0, 0, units};
      MapDialogRect(page_->window, &rect);
      return rect.bottom;
    };
    auto child = [&](const char16_t* className, DWORD style, LONG top, LONG height, int id) {
      return CreateWindowExW(0, className, u"", WS_CHILD | style, 0, top, down(40), height, page_->window,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    };
    // A row the model never shows under the last, and the dialog's OK under that.
    const LONG lastRow = RowTop(kButtonRow + 1);
    ASSERT_NE(child(u"EDIT", 0, lastRow, down(12), 3000), nullptr);
    HWND ok =
        child(u"BUTTON", WS_VISIBLE | BS_DEFPUSHBUTTON, lastRow + down(12) + down(room), down(14), IDOK);
    ASSERT_NE(ok, nullptr);
    RECT client{};
    GetClientRect(page_->window, &client);
    const LONG below = client.bottom - TopOf(ok);
    RECT button{};
    GetWindowRect(Control(kMiniPlainButton)->window, &button);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.media);
      Show(c.media, true);
      EXPECT_EQ(TopOf(kMiniPlainButton), RowTop(c.buttonRow));
      EXPECT_EQ(TopOf(ok), RowTop(c.buttonRow) + button.bottom - button.top + down(kept));
      GetClientRect(page_->window, &client);
      EXPECT_EQ(client.bottom - TopOf(ok), below);
    }
  }
}

}  // namespace
