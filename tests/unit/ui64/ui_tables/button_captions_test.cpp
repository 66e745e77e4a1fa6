// The captions of owner-drawn buttons: a string, or none (only the face and its pictures).
#include "ui64/ui_tables/button_captions.h"

#include <gtest/gtest.h>

#include "tables/page_tables.h"
#include "tables/setting_ids.h"

// Both tests read the caption table by position. The first walks it to the row whose control id is
// 0 and looks each id up among the page tables' controls, and the second compares chosen rows with
// fixed ids and captions. A row inserted or moved therefore breaks the later expectations even
// when its content is right.
TEST(ButtonCaptionTable, TwentyFourRowsOfPictureButtons) {
  const ButtonCaptionRow* rows = GetButtonCaptionTable();
  int count = 0, captions = 0;
  for (; rows[count].controlId != 0; ++count) {
    const ControlRecord* button = FindControlById(nullptr, rows[count].controlId);
    ASSERT_NE(button, nullptr) << rows[count].controlId;
    EXPECT_EQ(button->kind, kControlPictureButton) << rows[count].controlId;
    EXPECT_NE(rows[count].captionId, 0) << rows[count].controlId;
    // Adds 1 for a row with a text and 0 for one marked kButtonCaptionNone, so 9 of the 24 rows
    // have a text and 15 have none.
    captions += rows[count].captionId != kButtonCaptionNone;
  }
  EXPECT_EQ(count, 24);
  EXPECT_EQ(captions, 9);
  EXPECT_EQ(rows[24].captionId, 0);
}

TEST(ButtonCaptionTable, CaptionsByControl) {
  struct Case {
    int row;  // from 1
    WORD id, caption;
  };
  const Case cases[] = {{1, 2037, kButtonCaptionNone},
                        {11, 2003, 13187},
                        {12, 2002, kButtonCaptionNone},
                        {13, 2140, 13191},
                        {14, 2143, 13189},
                        {15, 2144, 13190},
                        {16, 2502, 13192},
                        {17, 2503, 13193},
                        {18, 2792, 13194},
                        {19, 2802, 13195},
                        {20, 2803, 13196},
                        {24, 3115, kButtonCaptionNone}};
  const ButtonCaptionRow* rows = GetButtonCaptionTable();
  for (const Case& c : cases) {
    // Row numbers start at 1 and the array at 0: row 11 is read at rows[10].
    EXPECT_EQ(rows[c.row - 1].controlId, c.id) << c.row;
    EXPECT_EQ(rows[c.row - 1].captionId, c.caption) << c.row;
  }
}
