// The custom paper-size limits: the limit tables, the model variant by its place in the model
// list, the limits of a tray and orientation rounded to display units, the limits of the
// custom-size edits by page, and the limits shown in the custom-size texts.
#include "settings/free_size_limits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../modules/paper_size_fixture.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "foundation/resource_strings.h"
#include "modules/paper_size_module.h"
#include "settings/length_units.h"
#include "settings/services/decorated_strings.h"
#include "tables/paper_limit_tables.h"
#include "tables/shared_tables.h"
#include "winsub/host.h"

namespace {

// Ids handed to GetFreeSizeEditLimits. They tell a length control from a width control, while the
// page decides whose tray and orientation count, so an input dialog id also works on the list
// dialog.
constexpr WORD kLengthEditMm = 2220;
constexpr WORD kWidthSpinMisc = 2399;
constexpr WORD kLengthSpinMisc = 2401;
constexpr WORD kInputLength1 = 2682;
constexpr WORD kInputLength2 = 2683;
constexpr WORD kInputWidthSpin1 = 2692;
// A control that edits no size, for the case that must be refused.
constexpr WORD kPaperSizeChoice = 2017;

// Counts up to the row whose tray is 0, so a table without that end row would be read past its
// end.
int RowCount(const FreeSizeLimitRow* rows) {
  int count = 0;
  while (rows[count].tray != 0) ++count;
  return count;
}

TEST(PaperLimitTables, TheDefaultTableGivesTheRollsTheirLongPortraitLengths) {
  const FreeSizeLimitRow* rows = GetFreeSizeLimitTable();
  ASSERT_EQ(RowCount(rows), kFreeSizeLimitRowCount);
  // Tray 287 in portrait on NT: 9920 to 708660 before any rounding, in both unit pairs.
  const FreeSizeLimitRow& roll = rows[0];
  EXPECT_EQ(roll.osKind, kFreeSizeOsNt);
  EXPECT_EQ(roll.tray, 287);
  EXPECT_EQ(roll.orientation, 1);
  EXPECT_EQ(roll.metricLengthMin, 9920);
  EXPECT_EQ(roll.metricLengthMax, 708660);
  EXPECT_EQ(roll.inchLengthMin, 9920);
  EXPECT_EQ(roll.inchLengthMax, 708660);
  // Seen again in the limits test below, where the width minimum of tray 4 in portrait is 9921 in
  // inches.
  EXPECT_EQ(rows[8].inchWidthMin, 9921);  // the manual tray's one odd limit
  EXPECT_EQ(rows[9].metricWidthMin, 8598);
  // The Windows 9x rows follow the ten NT rows, and all of them share one metric length maximum.
  for (int i = 10; i < kFreeSizeLimitRowCount; ++i) {
    EXPECT_EQ(rows[i].osKind, kFreeSizeOsWin9x) << i;
    EXPECT_EQ(rows[i].metricLengthMax, 154770) << i;
  }
}

TEST(PaperLimitTables, TheSecondModelsTableDoublesOnlyThePortraitRollLengths) {
  const ModelFreeSizeLimitTable* tables = GetModelFreeSizeLimitTables();
  ASSERT_NE(tables[0].table, nullptr);
  EXPECT_EQ(tables[0].modelMask, 1u);
  EXPECT_EQ(tables[1].table, nullptr);
  const FreeSizeLimitRow* own = tables[0].table;
  const FreeSizeLimitRow* base = GetFreeSizeLimitTable();
  // Ten rows match the NT part of the default table; the Windows 9x rows have no counterpart here.
  ASSERT_EQ(RowCount(own), 10);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    // Starts from the default row and changes just the two length maximums of rolls 287 to 290 in
    // portrait, so the byte comparison proves that every other limit is the same. The new value
    // 1417322 is two more than twice 708660.
    FreeSizeLimitRow expected = base[i];
    if (expected.tray >= 287 && expected.tray <= 290 && expected.orientation == 1)
      expected.metricLengthMax = expected.inchLengthMax = 1417322;
    EXPECT_EQ(std::memcmp(&own[i], &expected, sizeof expected), 0);
  }
  const ModelPaperLimitRow* limits = GetModelPaperLimitTable();
  ASSERT_NE(limits[0].limits, nullptr);
  EXPECT_EQ(limits[0].modelPosition, 1);
  // The order matters: ApplyModelFreeSizeLimits puts these four values into slots 59 to 62 of the
  // model record in this sequence.
  EXPECT_EQ(std::vector<int64_t>(limits[0].limits, limits[0].limits + 4),
            (std::vector<int64_t>{8598, 43200, 9920, 1417322}));
  EXPECT_EQ(limits[1].limits, nullptr);
}

TEST_F(PaperSizeTest, LimitsOfATrayAndOrientationPerModelAndDisplayUnit) {
  // lengthFlag 1 asks for the length limits and 0 for the width limits. Note that the maximum
  // comes before the minimum, in the cases as in the call. Where no row matches, the answer is 0
  // and both outputs are set to 0.
  struct Case {
    const char16_t* driver;
    bool inches;
    LONG tray, orientation;
    int lengthFlag;
    int answer;
    LONG maximum, minimum;
  } cases[] = {
      {kFirstModel, false, 287, 1, 1, 1, 708660, 9920},
      {kFirstModel, true, 287, 1, 1, 1, 708660, 9920},
      {kFirstModel, false, 287, 1, 0, 1, 43200, 9920},
      {kFirstModel, false, 290, 2, 1, 1, 43200, 9920},
      {kFirstModel, false, 4, 1, 1, 1, 94488, 9920},
      {kFirstModel, true, 4, 1, 0, 1, 43200, 9921},
      {kFirstModel, false, 4, 2, 0, 1, 43200, 8598},
      // No row: an unknown tray, an unknown orientation.
      {kFirstModel, false, 999, 1, 1, 0, 0, 0},
      {kFirstModel, false, 287, 3, 1, 0, 0, 0},
      {kSecondModel, false, 287, 1, 1, 1, 1417322, 9920},
      {kSecondModel, false, 290, 1, 1, 1, 1417322, 9920},
      // 1417322 is 1181.10 and a bit inches: whole hundredths round it down.
      {kSecondModel, true, 288, 1, 1, 1, 1417320, 9920},
      {kSecondModel, false, 287, 2, 1, 1, 43200, 9920},
      {kSecondModel, false, 4, 1, 1, 1, 94488, 9920},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.driver == kFirstModel ? "first" : "second") << " model, tray "
                                    << c.tray << "/" << c.orientation
                                    << (c.inches ? " in inches" : " in mm"));
    // The context is reopened only when the driver changes, so the cases are grouped by model.
    if (!context_ || std::u16string(DriverName(context_)) != c.driver) {
      if (context_) DestroyPrinterContext(context_, kDestroyNowReason);
      ASSERT_NE(OpenModel(c.driver), nullptr);
    }
    // Set for each case, because the context is shared and would keep the unit of the case before.
    ShowInches(c.inches);
    // -1 is no limit in the table, so the zeros expected for an unknown tray must have been
    // written by the call.
    LONG maximum = -1;
    LONG minimum = -1;
    // A hundredth of an inch is 12 units. 708660, 94488 and 43200 divide evenly and stay as they
    // are; 1417322 does not and comes down to 118110 * 12 = 1417320.
    EXPECT_EQ(GetFreeSizeLimits(context_, c.tray, c.orientation, &maximum, &minimum, c.lengthFlag), c.answer);
    EXPECT_EQ(maximum, c.maximum);
    EXPECT_EQ(minimum, c.minimum);
    if (!c.answer) continue;
    // What the edits show of the limits stays within them on the way back.
    EXPECT_LE(SetItemFromDisplayUnits(context_, 0, GetItemInDisplayUnits(context_, 0, maximum)), maximum);
    // The minimum is held from the other side: the value shown in the edit must not convert back
    // to less than the limit, or the user could not enter the minimum as displayed.
    EXPECT_GE(SetItemFromDisplayUnits(context_, 0, GetItemInDisplayUnits(context_, 0, minimum)), minimum);
    // Either output may be left out; the answer alone tells whether limits exist.
    EXPECT_EQ(GetFreeSizeLimits(context_, c.tray, c.orientation, nullptr, nullptr, c.lengthFlag), 1);
  }
}

TEST_F(PaperSizeTest, TheSecondModelTakesItsLimitsIntoItsModelRecord) {
  ASSERT_NE(OpenModel(kSecondModel), nullptr);
  ASSERT_NE(FindModelPaperLimitTable(context_), nullptr);
  // Positions count from 0. The second model at position 1 goes with mask bit 0, and position 0
  // has no bit.
  EXPECT_EQ(FindModelPosition(context_), 1);
  auto* record = const_cast<ModelSlot*>(context_->modelRecord);
  // The 7s make sure the values checked below were written by this call and were not already in
  // the record.
  for (int slot = 59; slot <= 62; ++slot) record[slot].value = 7;
  EXPECT_EQ(ApplyModelFreeSizeLimits(context_), 1);
  EXPECT_EQ(record[59].value, 8598u);
  EXPECT_EQ(record[60].value, 43200u);
  EXPECT_EQ(record[61].value, 9920u);
  EXPECT_EQ(record[62].value, 1417322u);
  // The shared static record is never written, whatever context points at it.
  PrinterContext onStatic = *context_;
  // The record is swapped in a copy, so the fixture's context keeps its own record for the
  // teardown.
  onStatic.modelRecord = GetModelRecord();
  EXPECT_EQ(ApplyModelFreeSizeLimits(&onStatic), 0);
  EXPECT_EQ(ApplyModelFreeSizeLimits(nullptr), 0);
}

TEST_F(PaperSizeTest, TheFirstModelKeepsTheDefaultTableAndItsStaticLimits) {
  ASSERT_NE(OpenModel(kFirstModel), nullptr);
  // Position 0 means found in the list but without a variant, unlike the -1 of a driver that is
  // not listed.
  EXPECT_EQ(FindModelPosition(context_), 0);
  EXPECT_EQ(FindModelPaperLimitTable(context_), nullptr);
  auto* record = const_cast<ModelSlot*>(context_->modelRecord);
  for (int slot = 59; slot <= 62; ++slot) record[slot].value = 7;
  EXPECT_EQ(ApplyModelFreeSizeLimits(context_), 0);
  // The 7s must survive: answering 0 has to mean that nothing was written.
  for (int slot = 59; slot <= 62; ++slot) EXPECT_EQ(record[slot].value, 7u) << slot;
}

TEST_F(PaperSizeTest, ADriverOutsideTheModelListHasNoVariant) {
  ASSERT_NE(OpenModel(u"KOLT Other Driver"), nullptr);
  EXPECT_EQ(FindModelPosition(context_), -1);
  EXPECT_EQ(FindModelPaperLimitTable(context_), nullptr);
  EXPECT_EQ(ApplyModelFreeSizeLimits(context_), 0);
  LONG maximum = 0;
  // Without a place in the model list the default table still applies, so roll 287 keeps its
  // 708660.
  EXPECT_EQ(GetFreeSizeLimits(context_, 287, 1, &maximum, nullptr, 1), 1);
  EXPECT_EQ(maximum, 708660);
}

// A longer model list than the mask can name: positions past 32 select no variant rather than
// shift past the mask's width.
TEST_F(PaperSizeTest, ModelPositionsBeyondTheMaskSelectNoVariant) {
  ASSERT_NE(OpenModel(kFirstModel), nullptr);
  std::vector<std::u16string> names;
  // Forty names that differ in their last character, enough to go past the 32 positions a mask can
  // name.
  for (int i = 0; i < 40; ++i)
    names.push_back(u"Model " + std::u16string(1, static_cast<char16_t>(u'A' + i)));
  std::vector<ModelEntry> entries;
  for (const std::u16string& name : names) entries.push_back({name.c_str(), 0, 0, 0});
  TableVector<ModelEntry> list = {static_cast<WORD>(entries.size()), entries.data()};
  auto* record = const_cast<ModelSlot*>(context_->modelRecord);
  const void* ownList = record[64].pointer;
  // Slot 64 points to the model list that FindModelPosition searches. The replacement lives on
  // this test's stack, so the old pointer must be back before the test ends; the checks in the
  // loop are EXPECT so that it always gets there.
  record[64].pointer = &list;
  struct Case {
    // Position p stands for mask bit p - 1. 32 is the last that fits, but its bit is not set in
    // the mask 1. 33 would need a shift by 32, which on x86 wraps round to bit 0 and would wrongly
    // match the second model's table.
    int position;
    bool variant;
  } cases[] = {{1, true}, {32, false}, {33, false}, {35, false}, {39, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    std::u16string name = names[static_cast<size_t>(c.position)];
    name.copy(context_->workArea->driverName, name.size());
    // std::u16string::copy adds no terminator, so it is written by hand; otherwise the rest of the
    // longer driver name would remain attached.
    context_->workArea->driverName[name.size()] = 0;
    EXPECT_EQ(FindModelPosition(context_), c.position);
    EXPECT_EQ(FindModelPaperLimitTable(context_) != nullptr, c.variant);
    LONG maximum = 0;
    EXPECT_EQ(GetFreeSizeLimits(context_, 287, 1, &maximum, nullptr, 1), 1);
    EXPECT_EQ(maximum, c.variant ? 1417322 : 708660);
    // The four record values are looked up by exact position, not through the mask, and just
    // position 1 has a row.
    EXPECT_EQ(ApplyModelFreeSizeLimits(context_), c.position == 1 ? 1 : 0);
  }
  record[64].pointer = ownList;
}

TEST_F(PaperSizeTest, EditLimitsFollowTheTrayAndOrientationOfTheCurrentDialog) {
  ASSERT_NE(OpenModel(kFirstModel), nullptr);
  // The list dialog edits roll 287 in portrait; the input dialog's paper size the manual
  // tray in portrait, its print size roll 287 in landscape.
  SetItemValue(context_, kSetting_wdmFreeSizeTray, 287);
  SetItemValue(context_, kSetting_wdmFreeSizeOrient, 1);
  SetItemValue(context_, kSetting_rdmPaperFreeSizeTray, 4);
  SetItemValue(context_, kSetting_rdmPaperFreeSizeOrient, 1);
  SetItemValue(context_, kSetting_rdmPrintFreeSizeTray, 287);
  SetItemValue(context_, kSetting_rdmPrintFreeSizeOrient, 2);
  // A refused control leaves both outputs untouched at -1, whereas GetFreeSizeLimits sets them to
  // 0 when it finds no row.
  struct Case {
    const char* name;
    UINT_PTR page;
    INT_PTR inputType;
    WORD controlId;
    int answer;
    LONG maximum, minimum;
  } cases[] = {
      {"list dialog, mm length edit", 1017, 1, kLengthEditMm, 1, 708660, 9920},
      {"list dialog, length spin", 1017, 1, kLengthSpinMisc, 1, 708660, 9920},
      {"list dialog, width spin", 1017, 1, kWidthSpinMisc, 1, 43200, 9920},
      {"an input edit's id on the list dialog", 1017, 1, kInputLength1, 1, 708660, 9920},
      {"list dialog, not an edit", 1017, 1, kPaperSizeChoice, 0, -1, -1},
      {"input dialog, paper size", 1041, 1, kInputLength2, 1, 94488, 9920},
      {"input dialog, paper size width spin", 1041, 1, kInputWidthSpin1, 1, 43200, 9920},
      {"input dialog, print size", 1041, 0, kInputLength1, 1, 43200, 9920},
      {"input dialog, any other type edits the print size", 1041, 2, kInputLength1, 1, 43200, 9920},
      {"another page", 1001, 1, kLengthEditMm, 0, -1, -1},
      {"no page", 0, 1, kInputLength1, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context_->currentPageId = c.page;
    SetItemValue(context_, kSetting_wdmInputFreeSizeType, c.inputType);
    // Zeroed apart from the id, which is the one field the lookup is given to work with.
    ControlRecord control = {};
    control.controlId = c.controlId;
    LONG maximum = -1;
    LONG minimum = -1;
    EXPECT_EQ(GetFreeSizeEditLimits(context_, &control, &maximum, &minimum), c.answer);
    EXPECT_EQ(maximum, c.maximum);
    EXPECT_EQ(minimum, c.minimum);
  }
  // The loop ended on page 0, which is refused anyway. A valid page makes the null control the
  // reason for the 0.
  context_->currentPageId = 1017;
  EXPECT_EQ(GetFreeSizeEditLimits(context_, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(GetFreeSizeEditLimits(nullptr, nullptr, nullptr, nullptr), 0);
}

// The texts of the custom-size list and the limit formats, through the test resource module.
class PaperSizeTextTest : public PaperSizeTest {
 protected:
  // Needs an open context, so OpenModel comes first. The module is installed under the driver's
  // path before it is loaded from there.
  void UseResourceModule() {
    const std::u16string path = u"C:\\drivers\\KOLTRSEN.DLL";
    ASSERT_TRUE(winsub::host::InstallFile(TEST_RESOURCE_MODULE_PATH, path));
    ASSERT_NE(GetResourceModuleAt(context_, path.c_str()), nullptr);
  }
  // The text is filled in from the context while loading, so the same id must be loaded again
  // after each change of unit, page or slot.
  std::u16string Load(UINT id) {
    WCHAR buffer[256];
    LoadResourceString(context_, id, buffer, 256, 1);
    return buffer;
  }
};

TEST_F(PaperSizeTextTest, ACustomSizeSlotShowsItsNameAndItsSizeWithinTheLimits) {
  ASSERT_NE(OpenModel(kFirstModel), nullptr);
  UseResourceModule();
  FreeSizeSlot& slot = context_->workArea->freeSizes[0];
  // Five bytes take the terminator along with the four letters.
  std::memcpy(slot.name, "Mine", 5);
  slot.width = 50000;  // above roll 287's width maximum, 43200
  slot.length = 5000;  // below its length minimum, 9920
  slot.tray = 287;
  slot.orientation = 1;
  // At 1200 units to the inch the width is held to 43200, which is 36 inches or 914.4 mm, and the
  // length is raised to 9920, shown as 210.0 mm. The slot itself keeps 50000 and 5000.
  EXPECT_EQ(Load(109), u"Mine (914.4 x 210.0 mm)");
  ShowInches(true);
  EXPECT_EQ(Load(109), u"Mine (36.00 x 8.27 inch)");
  // A tray without limits shows the size as stored.
  slot.tray = 999;
  // Now the stored numbers show through: 50000 / 1200 = 41.67 and 5000 / 1200 = 4.17.
  EXPECT_EQ(Load(109), u"Mine (41.67 x 4.17 inch)");
}

TEST_F(PaperSizeTextTest, TheLengthRangeOfTheInputDialogIsTheTraysRange) {
  ASSERT_NE(OpenModel(kFirstModel), nullptr);
  UseResourceModule();
  // Type 1 selects the paper size, so the rdmPaperFreeSize items set next are the ones that count;
  // any other type would read the print size items.
  SetItemValue(context_, kSetting_wdmInputFreeSizeType, 1);
  SetItemValue(context_, kSetting_rdmPaperFreeSizeTray, 287);
  SetItemValue(context_, kSetting_rdmPaperFreeSizeOrient, 1);
  context_->currentPageId = 1041;
  // The limits 9920 and 708660 appear in whole millimetres here, and in hundredths of an inch
  // after the switch below.
  EXPECT_EQ(Load(13273), u"Length (210 to 15000)");
  ShowInches(true);
  EXPECT_EQ(Load(13273), u"Length (8.27 to 590.55)");
  context_->currentPageId = 1001;
  // Page 1001 has no size edits and so no limits. The range falls back to zeros but keeps the
  // number format of the display unit.
  EXPECT_EQ(Load(13273), u"Length (0.00 to 0.00)");
  ShowInches(false);
  EXPECT_EQ(Load(13273), u"Length (0 to 0)");
}

TEST_F(PaperSizeTextTest, TheSecondModelsRangeReachesItsLongerRolls) {
  ASSERT_NE(OpenModel(kSecondModel), nullptr);
  UseResourceModule();
  SetItemValue(context_, kSetting_wdmInputFreeSizeType, 1);
  SetItemValue(context_, kSetting_rdmPaperFreeSizeTray, 287);
  SetItemValue(context_, kSetting_rdmPaperFreeSizeOrient, 1);
  context_->currentPageId = 1041;
  ShowInches(true);
  // The maximum shown is the one rounded down to whole hundredths, 1417320 / 1200 = 1181.10.
  EXPECT_EQ(Load(13273), u"Length (8.27 to 1181.10)");
}

}  // namespace
