/*
 * Checks the lookup from a layout code to its kind and minimum level, both for codes that have a
 * row and for neighbours that must not.
 */
#include "status/nup_layouts.h"

#include <gtest/gtest.h>

namespace {

TEST(NupLayoutsTest, KindOfEachLayout) {
  struct Case {
    DWORD layout;
    DWORD kind;  // 0: unchanged
    int minLevel;
  };
  const Case cases[] = {
      {1, 1, 0},     {3, 1, 0},     {33, 2, 0},    {38, 2, 0},    {65, 3, 0},    {70, 3, 0},
      {97, 4, 0},    {102, 4, 0},   {129, 11, 15}, {130, 11, 15}, {161, 10, 15}, {163, 10, 15},
      {32769, 9, 0}, {32772, 9, 0}, {0, 0, 0},     {4, 0, 0},     {35, 0, 0},    {36, 0, 0},
      {99, 0, 0},    {131, 0, 0},   {164, 0, 0},   {32768, 0, 0}, {32773, 0, 0},
  };
  for (const Case& c : cases) {
    const NupLayoutKind* row = FindNupLayoutKind(c.layout);
    // Kind 0 means no row may exist, so minLevel goes unread: 3 finds kind 1, but 4 must give
    // null.
    if (c.kind == 0) {
      EXPECT_EQ(row, nullptr) << c.layout;
      continue;
    }
    ASSERT_NE(row, nullptr) << c.layout;
    EXPECT_EQ(row->kind, c.kind) << c.layout;
    EXPECT_EQ(row->minLevel, c.minLevel) << c.layout;
  }
}

}  // namespace
