#include "settings/services/model_settings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "settings/paper/output_paper.h"
#include "tables/model_tables.h"
#include "test_context.h"

TEST(ModelSettings, BalanceMacroFollowsTheResolution) {
  struct Case {
    LONG resolution;
    DWORD macro;
  } cases[] = {{200, 17}, {300, 17}, {400, 17}, {600, 17}, {1200, 18}, {2400, 18}, {150, 18}, {0, 18}};
  for (const Case& c : cases) EXPECT_EQ(BalanceMacroForResolution(c.resolution), c.macro) << c.resolution;
  SetBalanceMacroForResolution(1200, nullptr);  // no context: nothing to change
}

TEST(ModelSettings, LargePapersReduceInTheRegionOfTheirFitPaper) {
  // Without a feature module the fit size is the small one: A4 in an A4 region, Letter in a
  // Letter region; both take the papers before the first 1027 of the large-paper list.
  for (SHORT region : {SHORT(9), SHORT(1)}) {
    TestContext context;
    context.area.defaultPaperSize = region;
    EXPECT_EQ(IsReducibleLargePaper(context.get(), 12), TRUE) << region;  // B4
    EXPECT_EQ(IsReducibleLargePaper(context.get(), 8), TRUE) << region;   // A3
    EXPECT_EQ(IsReducibleLargePaper(context.get(), 9), FALSE) << region;  // A4 itself
  }
  EXPECT_EQ(IsReducibleLargePaper(nullptr, 3), TRUE);
}

TEST(ModelSettings, DriverIdCodeFillsTheFieldOfRdmOther) {
  // The field is as wide as the catalogue's rdmOther.
  const OptionItemRow* other = nullptr;
  for (const OptionItemRow& row : kOptionItemRows)
    if (row.id == 10274) other = &row;
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->descriptor & 0xFFFF, kDriverIdCodeBytes);
  char field[kDriverIdCodeBytes];
  std::memset(field, 'x', sizeof field);
  FillDriverIdCode(0, field);
  EXPECT_STREQ(field, "4b4f4c5401140000");
  for (DWORD i = 16; i < kDriverIdCodeBytes; ++i) EXPECT_EQ(field[i], 0) << i;
  FillDriverIdCode(3, field);
  EXPECT_STREQ(field, "4b4f4c5401140001");
  StoreDriverIdCode(nullptr);  // no context: nothing to store
}
