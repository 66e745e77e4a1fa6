/*
 * Checks that the table of single-value items agrees with the general status table and holds the
 * expected details. The first test walks every status row and looks its id up in the single-value
 * table, comparing handlers and main setting. The second looks up chosen ids and compares their
 * public field bit, condition, argument and store.
 */
#include "status/single_value_items.h"

#include <gtest/gtest.h>

#include "status/item_handlers.h"
#include "status/status_table.h"
#include "tables/setting_ids.h"
#include "winsub/spooler.h"

namespace {

// The single-value rows and the status rows served by the single-value handlers are the same
// items, each exchanging its main setting.
TEST(SingleValueItemsTest, OneRowPerItemOfTheSingleValueHandlers) {
  int served = 0;
  for (const StatusItem& row : StatusItemTable) {
    const SingleValueItem* single = FindSingleValueItem(row.id);
    // The set handler alone decides whether a row counts as single-value; verify and get must then
    // match it. The comparison works both ways, so a single-value entry whose status row uses
    // another set handler fails too.
    bool byHandler = row.set == &SetSingleValueItem;
    ASSERT_EQ(single != nullptr, byHandler) << row.id;
    if (!single) continue;
    ++served;
    EXPECT_EQ(row.verify, &VerifySingleValueItem);
    EXPECT_EQ(row.get, &GetSingleValueItem);
    EXPECT_EQ(single->setting, row.mainSetting) << row.id;
    EXPECT_EQ(row.associated[0], row.mainSetting) << row.id;
  }
  // The loop would still pass if an item were missing from both tables; the fixed count catches
  // that, and must change when such an item is added or removed.
  EXPECT_EQ(served, 36);
}

TEST(SingleValueItemsTest, PublicFieldsConditionsAndStores) {
  struct Case {
    DWORD id;
    DWORD dmFieldsBit;
    SingleValueCondition condition;
    DWORD argument;
    SingleValueStore store;
  };
  const Case cases[] = {
      {2, DM_DEFAULTSOURCE, kSingleNoCondition, 0, kSingleStoreNone},
      {5, DM_COLOR, kSingleNoCondition, 0, kSingleStoreNone},
      {6, DM_ORIENTATION, kSingleNoCondition, 0, kSingleStoreNone},
      {9, DM_COPIES, kSingleNoCondition, 0, kSingleStoreNone},
      {3, 0, kSingleNoCondition, 0, kSingleStoreNone},
      {29, 0, kSingleCompanionTool, 2, kSingleStoreAction},
      {33, 0, kSingleNoCondition, 0, kSingleStoreAction},
      {52, 0, kSingleCapability, 80, kSingleStoreNone},
      {57, 0, kSingleCapability, 87, kSingleStoreUserIni},
      {69, 0, kSingleMarginRule, 0, kSingleStoreNone},
      {73, 0, kSingleApiFunction, 512, kSingleStoreNone},
      {78, 0, kSingleNoCondition, 0, kSingleStoreAction},
      {265, 0, kSingleCapability, 276, kSingleStoreNone},
      {266, 0, kSingleCapabilityAndColorMatching, 277, kSingleStoreNone},
      {268, 0, kSingleCapability, 280, kSingleStoreNone},
  };
  for (const Case& c : cases) {
    const SingleValueItem* row = FindSingleValueItem(c.id);
    // Stops the test before the null row would be dereferenced below.
    ASSERT_NE(row, nullptr) << c.id;
    EXPECT_EQ(row->dmFieldsBit, c.dmFieldsBit) << c.id;
    EXPECT_EQ(row->condition, c.condition) << c.id;
    EXPECT_EQ(row->conditionArgument, c.argument) << c.id;
    EXPECT_EQ(row->store, c.store) << c.id;
  }
  EXPECT_EQ(FindSingleValueItem(7), nullptr);
  EXPECT_EQ(FindSingleValueItem(75), nullptr);  // get-only, a handler of its own
}

}  // namespace
