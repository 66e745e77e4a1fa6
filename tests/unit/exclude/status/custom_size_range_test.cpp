/*
 * Checks which capability numbers and pair size go with a level, and whether a width and length
 * lie within a minimum and a maximum pair. Levels 15 and 16 stand on either side of the change
 * from 16-bit to 32-bit pairs.
 */
#include "status/custom_size_range.h"

#include <gtest/gtest.h>

#include "winsub/unaligned.h"

namespace {

TEST(CustomSizeRangeTest, CapabilitiesByLevel) {
  CustomSizeCapabilities narrow = CustomSizeCapabilitiesAt(15);
  EXPECT_EQ(narrow.minimum, 14u);
  EXPECT_EQ(narrow.maximum, 13u);
  EXPECT_EQ(narrow.pairBytes, 4u);
  CustomSizeCapabilities wide = CustomSizeCapabilitiesAt(16);
  EXPECT_EQ(wide.minimum, 125u);
  EXPECT_EQ(wide.maximum, 124u);
  EXPECT_EQ(wide.pairBytes, 8u);
}

TEST(CustomSizeRangeTest, NarrowPairsCompareTheLow16BitsSigned) {
  BYTE minimum[4], maximum[4];
  winsub::StoreI16(minimum, 1000);
  winsub::StoreI16(minimum + 2, 1480);
  winsub::StoreI16(maximum, 3000);
  winsub::StoreI16(maximum + 2, 4800);
  struct Case {
    LONG width, length;
    int expected;
  };
  // The first two rows sit exactly on the limits, which count as inside; 999 and 4801 are one unit
  // past.
  const Case cases[] = {
      {1000, 1480, 1}, {3000, 4800, 1}, {999, 2000, 0},   {2000, 4801, 0},
      {0, 2000, 0},    {2000, 0, 0},    {-2000, 2000, 0}, {0x10000 + 2000, 2000, 1},  // the cut keeps 2000
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsSizeWithinPairs(15, c.width, c.length, minimum, maximum), c.expected) << c.width;
}

TEST(CustomSizeRangeTest, WidePairsCompareWholeValues) {
  BYTE minimum[8], maximum[8];
  winsub::StoreI32(minimum, 1000);
  winsub::StoreI32(minimum + 4, 1480);
  winsub::StoreI32(maximum, 40000);
  winsub::StoreI32(maximum + 4, 120000);
  EXPECT_EQ(IsSizeWithinPairs(16, 32761, 100000, minimum, maximum), 1);
  // Level 15 accepts this width; compared whole it is 67536, above 40000.
  EXPECT_EQ(IsSizeWithinPairs(16, 0x10000 + 2000, 2000, minimum, maximum), 0);
  EXPECT_EQ(IsSizeWithinPairs(16, 40001, 2000, minimum, maximum), 0);
  // The size fits the limits above, so the 0 comes from the null minimum alone.
  EXPECT_EQ(IsSizeWithinPairs(16, 2000, 2000, nullptr, maximum), 0);
}

}  // namespace
