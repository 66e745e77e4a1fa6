/*
 * Checks how struct versions are judged and looked up: the comparison codes, the rows with their
 * sizes, and the lowest level at which a version may be used. StructVersionRowFor picks a row, and
 * IsStructVersionUsable then weighs that row against a level. Sizes are compared with sizeof of
 * the public structures, so changing a structure without its row fails here.
 */
#include "status/struct_versions.h"

#include <gtest/gtest.h>

#include "kolt/koltdrv_items.h"

namespace {

TEST(StructVersionTest, CheckItemStructVersion) {
  struct Case {
    DWORD dataVersion;
    DWORD itemVersion;
    int mode;
    int expected;
  };
  // Data newer than the item gives 2 in mode 2 but 1 in modes 0 and 1; equal or older data gives 0
  // in mode 2.
  const Case cases[] = {
      {3, 2, 2, 2}, {3, 2, 0, 1}, {3, 2, 1, 1}, {2, 2, 2, 0}, {1, 2, 2, 0}, {0, 1, 2, 0},
  };
  for (const Case& c : cases) {
    BYTE data[4] = {static_cast<BYTE>(c.dataVersion), 0, 0, 0};
    EXPECT_EQ(CheckItemStructVersion(7, data, c.itemVersion, c.mode), c.expected) << c.dataVersion;
  }
  EXPECT_EQ(CheckItemStructVersion(7, nullptr, 2, 0), 2);
}

TEST(StructVersionTest, CompareItemStructVersion) {
  // The third argument is measured against the second: 0 or an equal version gives 0, a lower one
  // 1, a higher one 2.
  EXPECT_EQ(CompareItemStructVersion(7, 2, 0), 0);
  EXPECT_EQ(CompareItemStructVersion(7, 2, 2), 0);
  EXPECT_EQ(CompareItemStructVersion(7, 2, 1), 1);
  EXPECT_EQ(CompareItemStructVersion(7, 2, 3), 2);
}

// The sizes handed to callers are those of the public structures.
TEST(StructVersionTest, SizesAreThoseOfThePublicStructures) {
  struct Case {
    DWORD id;
    DWORD version;
    size_t size;
  };
  const Case cases[] = {
      {10, 1, sizeof(KoltDrvJobTypeV1)},      {10, 2, sizeof(KoltDrvJobTypeV2)},
      {10, 3, sizeof(KoltDrvJobTypeV3)},      {16, 1, sizeof(KoltDrvStampV1)},
      {16, 2, sizeof(KoltDrvStampV2)},        {16, 3, sizeof(KoltDrvStampV3)},
      {47, 1, sizeof(KoltDrvHeaderFooterV1)}, {47, 2, sizeof(KoltDrvHeaderFooterV2)},
      {67, 1, sizeof(KoltDrvChaptersV1)},     {67, 2, sizeof(KoltDrvChaptersV2)},
      {56, 2, sizeof(KoltDrvPreset)},         {7, 2, sizeof(KoltDrvPaperSize)},
      {8, 3, sizeof(KoltDrvOutputPaperSize)}, {28, 3, sizeof(KoltDrvPaperRotation)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StructVersionRowFor(c.id, c.version)->size, c.size) << c.id << " v" << c.version;
}

TEST(StructVersionTest, RowForAVersionAndItsLevel) {
  // A newer structure than the item knows works as the newest.
  EXPECT_EQ(StructVersionRowFor(7, 3), StructVersionRowFor(7, 2));
  EXPECT_EQ(StructVersionRowFor(10, 9)->size, 484u);
  // Version 0 answers the size of the fields it gets (version 1's).
  EXPECT_EQ(StructVersionRowFor(67, 0)->size, 36u);
  EXPECT_EQ(StructVersionRowFor(9, 1), nullptr);
  // The limit is inclusive: this row needs level 12, so 11 fails and 12 passes.
  EXPECT_FALSE(IsStructVersionUsable(StructVersionRowFor(7, 2), 11));
  EXPECT_TRUE(IsStructVersionUsable(StructVersionRowFor(7, 2), 12));
  EXPECT_FALSE(IsStructVersionUsable(StructVersionRowFor(47, 1), 7));
  EXPECT_TRUE(IsStructVersionUsable(StructVersionRowFor(56, 1), 0));
  EXPECT_EQ(StructVersionRowFor(56, 1)->size, 0u);
  // A null row counts as unusable at a high level too, so a failed lookup can be passed straight
  // in.
  EXPECT_FALSE(IsStructVersionUsable(nullptr, 20));
  int count = 0;
  const StructVersionRow* rows = FindStructVersionRows(16, &count);
  ASSERT_EQ(count, 4);
  // Row 0 stores size 0 itself; the lookup above is what answers version 0 with version 1's size.
  EXPECT_EQ(rows[0].size, 0u);
  EXPECT_EQ(rows[2].minLevel, 3);
}

}  // namespace
