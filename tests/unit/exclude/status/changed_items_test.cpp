/*
 * Checks the bitmap that marks changed items, one bit for each item id counted from 1. Setting,
 * clearing and asking share a buffer owned by the caller, and the level passed with it decides
 * whether 32 or 64 bytes count. Ids outside that size and null buffers are ignored.
 */
#include "status/changed_items.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ChangedItemsTest, BitPositionsMostSignificantFirst) {
  struct Case {
    DWORD id;
    int byte;
    BYTE mask;
  };
  // Id n is bit n - 1, so 18 gives 17 = 2 * 8 + 1: byte 2, second bit from the top, 0x40.
  const Case cases[] = {{1, 0, 0x80}, {18, 2, 0x40}, {64, 7, 0x01}, {67, 8, 0x20}, {257, 32, 0x80}};
  for (const Case& c : cases) {
    BYTE changed[64] = {};
    SetChangedItem(changed, 6, c.id);
    BYTE expected[64] = {};
    expected[c.byte] = c.mask;
    EXPECT_EQ(std::memcmp(changed, expected, sizeof changed), 0) << c.id;
    EXPECT_TRUE(IsItemChanged(changed, 6, c.id));
    ClearChangedItem(changed, 6, c.id);
    EXPECT_FALSE(IsItemChanged(changed, 6, c.id));
  }
}

// Below level 6 the caller's buffer is 32 bytes: nothing beyond it is read or written.
TEST(ChangedItemsTest, SmallBitmapBelowLevelSix) {
  EXPECT_EQ(ChangedBitmapSize(5), 32u);
  EXPECT_EQ(ChangedBitmapSize(6), 64u);
  BYTE changed[64];
  std::memset(changed, 0xAB, sizeof changed);
  ZeroChangedBitmap(changed, 5);
  // Id 257 would fall in byte 32 and 0 has no bit, so only 256 leaves a mark, the lowest bit of
  // byte 31.
  SetChangedItem(changed, 5, 257);
  SetChangedItem(changed, 5, 256);
  SetChangedItem(changed, 5, 0);
  for (int i = 0; i < 31; ++i) EXPECT_EQ(changed[i], 0) << i;
  EXPECT_EQ(changed[31], 0x01);
  for (int i = 32; i < 64; ++i) EXPECT_EQ(changed[i], 0xAB) << i;
  EXPECT_FALSE(IsItemChanged(changed, 5, 257));
  ZeroChangedBitmap(changed, 6);
  for (BYTE b : changed) EXPECT_EQ(b, 0);
  SetChangedItem(changed, 20, 513);  // beyond 64 bytes at any level
  for (BYTE b : changed) EXPECT_EQ(b, 0);
  SetChangedItem(nullptr, 6, 1);
  ZeroChangedBitmap(nullptr, 6);
  EXPECT_FALSE(IsItemChanged(nullptr, 6, 1));
}

}  // namespace
