#include "tables/option_display_strings.h"

#include <gtest/gtest.h>

namespace {

TEST(OptionDisplayStrings, RowsAndEndRow) {
  const OptionDisplayStringRow* rows = GetOptionDisplayStringMap();
  int count = 0;
  while (rows[count].optionCode) ++count;
  EXPECT_EQ(count, kOptionDisplayStringCount);
  EXPECT_EQ(rows[count].stringId, 0);
  EXPECT_EQ(rows[0].optionCode, 2122);
  EXPECT_EQ(rows[0].stringId, 60401);
  EXPECT_EQ(rows[kOptionDisplayStringCount - 1].optionCode, 3197);
  EXPECT_EQ(rows[kOptionDisplayStringCount - 1].stringId, 13537);
}

TEST(OptionDisplayStrings, Lookups) {
  struct Case {
    uint32_t code;
    uint16_t found;
  } cases[] = {
      {2122, 60401},                 // standard quality
      {2883, 13014},                 // two-colour quality
      {3197, 13537},                 // high-speed balance
      {2565, 60405}, {2026, 13479},  // speed quality, portrait
      {2132, 0},                     // the fast balance reads its own "Fast", not "Speed"
      {2123, 0},                     // no row
      {0, 0},                        // the end row's code is not a row
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindOptionDisplayString(c.code), c.found) << c.code;
    EXPECT_EQ(RemapOptionDisplayString(c.code), c.found ? c.found : c.code) << c.code;
  }
}

}  // namespace
