// The page-picture lists, the rotation tables and the tray statics' table hold what the
// illustrations and statics rely on.
#include "ui64/ui_tables/page_pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ui64/ui_tables/tray_statics_table.h"

namespace {
// Counts the entries before the 0 that ends a picture list; the list tests use it for the totals,
// so a list without that 0 would be read past its end. The other tests here check which list a
// picture belongs to, compare the rotation tables with computed values, and walk the tray table to
// its zero control id.
int Count(const WORD* list) {
  int n = 0;
  while (list[n]) ++n;
  return n;
}

TEST(PagePictures, ListsHoldTheSheetPicturesOnceAndApart) {
  EXPECT_EQ(Count(GetPortraitPagePictures()), 22);
  EXPECT_EQ(Count(GetLandscapePagePictures()), 26);
  // One set serves both loops, so a picture repeated within a list fails, and so does one found in
  // both lists.
  std::set<WORD> seen;
  for (const WORD* p = GetPortraitPagePictures(); *p; ++p) EXPECT_TRUE(seen.insert(*p).second) << *p;
  for (const WORD* p = GetLandscapePagePictures(); *p; ++p) EXPECT_TRUE(seen.insert(*p).second) << *p;
}

// Membership, not the picture's name, decides the orientation (6016 is named landscape).
TEST(PagePictures, MembershipDecidesTheOrientation) {
  struct Case {
    WORD picture;
    bool portrait, landscape;
  };
  // 6047 is in neither list, and 0, the value that ends them, must not count as a member.
  for (Case c :
       {Case{6001, true, false}, Case{6016, true, false}, Case{6015, false, true}, Case{7414, true, false},
        Case{7415, false, true}, Case{6047, false, false}, Case{0, false, false}}) {
    EXPECT_EQ(IsPortraitPagePicture(c.picture), c.portrait) << c.picture;
    EXPECT_EQ(IsLandscapePagePicture(c.picture), c.landscape) << c.picture;
  }
}

TEST(RotationTables, HoldTheHundredfoldSineAndCosineRounded) {
  const SHORT* sines = GetRotationSines();
  const SHORT* cosines = GetRotationCosines();
  const double kRadiansPerDegree = std::acos(-1.0) / 180.0;
  for (int d = 0; d < kRotationSteps; ++d) {
    // Rounding to nearest matters where the floating-point product falls just under a whole
    // number: at 30 degrees a value slightly below 50 must still give 50, where truncation would
    // give 49.
    EXPECT_EQ(sines[d], std::lround(100 * std::sin(d * kRadiansPerDegree))) << d;
    EXPECT_EQ(cosines[d], std::lround(100 * std::cos(d * kRadiansPerDegree))) << d;
  }
  EXPECT_EQ(sines[90], 100);
  EXPECT_EQ(cosines[180], -100);
  EXPECT_EQ(sines[30], 50);
}

TEST(TrayStaticsTable, FiftyEightRowsThenTheEnd) {
  const TrayStaticRow* rows = GetTrayStaticTable();
  int n = 0;
  while (rows[n].controlId) {
    EXPECT_LE(rows[n].trayIndex, 31) << rows[n].controlId;
    ++n;
  }
  EXPECT_EQ(n, 58);
  EXPECT_EQ(rows[0].controlId, 2410);
  EXPECT_EQ(rows[3].controlId, 2411);  // the multi-purpose tray
  EXPECT_EQ(rows[3].trayIndex, 28);
  // With 58 rows counted, index 57 is the last one before the end.
  EXPECT_EQ(rows[57].controlId, 2811);
  EXPECT_EQ(rows[57].trayIndex, 29);  // the first extension tray
}
}  // namespace
