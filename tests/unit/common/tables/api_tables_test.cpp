/*
 * Pins chosen rows of the API tables against literal numbers. The find functions and the remapping
 * are also asked for values without a row, which fixes their miss answers: 0, a null pointer, or
 * the setting unchanged. The two list getters are read by index, so the order of their rows counts
 * too.
 */
#include "tables/api_tables.h"

#include <gtest/gtest.h>

namespace {

TEST(ApiTables, StatusKeys) {
  struct Case {
    int32_t status;
    uint16_t setting;
    uint32_t flags;
  } cases[] = {{11, 55, 0}, {12, 65, 3}, {13, 64, 2}, {262, 176, 0}, {81, 71, 0}, {16, 0, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    const StatusKeyRow* row = nullptr;
    // A miss answers 0, as for status 16, and the row is then not looked at.
    EXPECT_EQ(findStatusKey(c.status, &row), c.setting) << c.status;
    if (c.setting) {
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->flags, c.flags) << c.status;
    }
  }
  EXPECT_EQ(findStatusKey(11, nullptr), 55);
}

TEST(ApiTables, WatermarkColoursByLowByte) {
  // 0x104 and 0x04 share the low byte 4, so the higher bits do not matter.
  const WatermarkColorRow* cyan = findWatermarkColor(0x104);
  ASSERT_NE(cyan, nullptr);
  EXPECT_EQ(cyan->red, 0);
  EXPECT_EQ(cyan->green, 255);
  EXPECT_EQ(cyan->blue, 255);
  EXPECT_EQ(findWatermarkColor(7), nullptr);
}

TEST(ApiTables, TrayCodesAndLoadShareChoices) {
  const int32_t* trays = GetTrayCodeList();
  EXPECT_EQ(trays[0], 1);
  EXPECT_EQ(trays[3], 256);
  EXPECT_EQ(trays[25], 11);
  EXPECT_EQ(trays[29], 286);
  // The last slot holds 0.
  EXPECT_EQ(trays[kTrayCodeCount - 1], 0);
  const LoadShareChoiceRow* choices = GetLoadShareChoiceTable();
  EXPECT_EQ(choices[1].value, 16u);
  EXPECT_EQ(choices[5].group, 3u);
  EXPECT_EQ(choices[5].value, 18u);
}

TEST(ApiTables, AdjustObjectVariants) {
  struct Case {
    uint16_t setting;
    int32_t object;
    uint16_t answer;
  } cases[] = {
      {139, 2, 995},  {139, 0, 993}, {139, 1, 994},
      {163, 1, 1088}, {137, 0, 987}, {139, 3, 139},  // another object changes nothing
      {139, -1, 139}, {15, 0, 15},                   // no row
  };
  for (const Case& c : cases) EXPECT_EQ(remapByAdjustObject(c.setting, c.object), c.answer) << c.setting;
}

}  // namespace
