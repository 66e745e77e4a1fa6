// The trays of the printer picture: the rows a click on the basic page's printer picture is
// matched against, for the input-tray and the output-tray combo boxes.
#include "ui64/ui_tables/tray_hotspots.h"

#include <gtest/gtest.h>

#include "tables/setting_ids.h"

namespace {
// The expected fields that differ from row to row; the machine id and the shift list are the same
// throughout, so ExpectRows checks them itself.
struct Case {
  RECT rect;
  WORD option, tray, condition;
  LONG value;
};

// Compares by index, so the order of the rows is checked as well as their content. The table must
// have a readable row after the counted ones.
void ExpectRows(const TrayHotspotRow* rows, const Case* cases, int count) {
  for (int i = 0; i < count; ++i) {
    const TrayHotspotRow& r = rows[i];
    const Case& c = cases[i];
    EXPECT_EQ(r.machineId, 114u) << i;
    EXPECT_EQ(r.rect.left, c.rect.left) << i;
    EXPECT_EQ(r.rect.top, c.rect.top) << i;
    EXPECT_EQ(r.rect.right, c.rect.right) << i;
    EXPECT_EQ(r.rect.bottom, c.rect.bottom) << i;
    EXPECT_EQ(r.optionSetting, c.option) << i;
    EXPECT_EQ(r.trayValue, c.tray) << i;
    EXPECT_EQ(r.conditionSetting, c.condition) << i;
    EXPECT_EQ(r.conditionValue, c.value) << i;
    // Every row points at the same empty shift list.
    ASSERT_NE(r.shifts, nullptr) << i;
    // A zero setting in the first entry is what makes the shift list empty.
    EXPECT_EQ(r.shifts->optionSetting, 0) << i;
    EXPECT_EQ(r.shifts, rows[0].shifts) << i;
  }
  // The row after the last expected one must be the end row, so a table with an extra row fails
  // too.
  EXPECT_EQ(rows[count].trayValue, 0);
}
}  // namespace

// Rows share or overlap rectangles: 13261 and 13260 have the same one and differ in their
// settings, and the two cut trays split the height of the roll rectangle, 87 to 97 and 98 to 108.
TEST(TrayHotspots, InputTraysOfComboBox2007) {
  const Case cases[] = {
      {{61, 54, 155, 61}, 0, 4, 0, 0},
      {{58, 65, 158, 86}, kSetting_rdmSourceOptionTypeSingle, 13261, kSetting_dmDefaultSource, 13261},
      {{58, 65, 158, 86}, 0, 13260, 0, 0},
      {{58, 87, 158, 108}, kSetting_rdmSourceOptionTypeRoll, 13263, kSetting_dmDefaultSource, 13263},
      {{58, 87, 158, 108}, kSetting_rdmSourceOptionTypeRoll, 13262, 0, 0},
      {{71, 98, 147, 108}, kSetting_rdmSourceOptionTypeCut, 13255, 0, 0},
      {{71, 87, 147, 97}, kSetting_rdmSourceOptionTypeCut, 13254, 0, 0}};
  ExpectRows(GetInputTrayHotspots(0), cases, 7);
}

TEST(TrayHotspots, OutputTraysOfComboBox2066) {
  const Case cases[] = {{{96, 26, 118, 44}, 0, 13256, 0, 0},
                        {{95, 0, 117, 18}, 0, 13257, kSetting_rdm1StepOptionNum, 0}};
  ExpectRows(GetOutputTrayHotspots(0), cases, 2);
  // Compares addresses, so both tables must point at one shared list, not at equal copies.
  EXPECT_EQ(GetOutputTrayHotspots(0)->shifts, GetInputTrayHotspots(0)->shifts);
}

// Equal pointers show that the same table comes back, so its rows need no second comparison.
TEST(TrayHotspots, TheArgumentIsNotUsed) {
  EXPECT_EQ(GetInputTrayHotspots(0), GetInputTrayHotspots(-1));
  EXPECT_EQ(GetOutputTrayHotspots(0), GetOutputTrayHotspots(12));
}
