// koltui's generated tables: the owner-draw item sizes and the value pictures, as the design
// gives their rows, each ended where its readers stop.
#include "ui64/ui_tables/owner_draw_sizes.h"

#include <gtest/gtest.h>

#include "ui64/controls/kind_support.h"
#include "ui64/ui_tables/value_pictures.h"

// These tests pin two tables that end with a zero row: the item sizes by control id, and the
// pictures by option value. The size table is checked by walking it and then through its lookup,
// whose answers are compared as pointers into the same array. Row order matters, because an id may
// occur twice and the earlier row answers.
TEST(OwnerDrawItemSizes, GivenRowsInTableOrderEndedByZero) {
  const OwnerDrawItemSize* rows = GetOwnerDrawItemSizes();
  int count = 0;
  while (rows[count].controlId != 0) ++count;
  EXPECT_EQ(count, 136);
  struct Case {
    int row;  // from 1
    WORD id, width, height;
  };
  // Rows 94 and 95 have a zero size but are ordinary rows: only a zero control id ends the walk.
  const Case cases[] = {{1, 2001, 108, 107},  {3, 2007, 16, 14},   {5, 2017, 16, 14},  {20, 2085, 77, 78},
                        {23, 2467, 91, 51},   {29, 2477, 16, 16},  {34, 2134, 42, 42}, {37, 2164, 16, 16},
                        {43, 2139, 108, 107}, {94, 1121, 0, 0},    {95, 1137, 0, 0},   {100, 2941, 77, 45},
                        {120, 2817, 16, 16},  {121, 2457, 42, 42}, {136, 2574, 16, 16}};
  for (const Case& c : cases) {
    const OwnerDrawItemSize& r = rows[c.row - 1];
    EXPECT_EQ(r.controlId, c.id) << c.row;
    EXPECT_EQ(r.width, c.width) << c.row;
    EXPECT_EQ(r.height, c.height) << c.row;
  }
  // The OR is 0 only when both sizes are 0, so the ending row at index 136 must be empty
  // throughout.
  EXPECT_EQ(rows[136].width | rows[136].height, 0);
}

TEST(OwnerDrawItemSizes, MeasuringTakesTheFirstRowOfAnId) {
  const OwnerDrawItemSize* rows = GetOwnerDrawItemSizes();
  // 2007 and 2017 have two rows each; the first (rows 3 and 5) answers.
  EXPECT_EQ(FindOwnerDrawItemSize(2007), &rows[2]);
  // Comparing addresses shows which of the two rows answered, which equal sizes could not.
  EXPECT_EQ(FindOwnerDrawItemSize(2017), &rows[4]);
  EXPECT_EQ(FindOwnerDrawItemSize(2017)->width, 16);
  EXPECT_EQ(FindOwnerDrawItemSize(2017)->height, 14);
  const OwnerDrawItemSize* folder = FindOwnerDrawItemSize(1121);
  ASSERT_EQ(folder, &rows[93]);
  EXPECT_EQ(folder->width | folder->height, 0);
  // An id without a row gives null, not the ending row.
  EXPECT_EQ(FindOwnerDrawItemSize(2002), nullptr);
}

TEST(ValuePictureTable, FourColourRowsThenTheEnd) {
  const ValuePictureRow* rows = GetValuePictureTable();
  struct Case {
    WORD code, picture, disabled;
  };
  const Case cases[] = {{13137, 7447, 7451}, {13138, 7446, 7450}, {13139, 7445, 7449}, {13140, 7448, 7452}};
  int i = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(rows[i].controlId, 2937);
    EXPECT_EQ(rows[i].optionCode, c.code);
    EXPECT_EQ(rows[i].pictureId, c.picture);
    EXPECT_EQ(rows[i].disabledPictureId, c.disabled);
    EXPECT_EQ(rows[i].tipTextId, 0);
    ++i;
  }
  // After the four cases i is 4, so this reads the row after the last picture, where the option
  // code must be 0.
  EXPECT_EQ(rows[i].optionCode, 0);
}
