// Lengths between 1/1200 inch, 0.1 mm and 0.01 inch: the exact conversions, the round trip
// that never grows, signed values, and the display ranges of custom sizes and numeric edits.
#include "settings/length_units.h"

#include <gtest/gtest.h>

#include "../settings_fixture.h"
#include "description/desc_queries.h"
#include "foundation/library_variant.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {

TEST(LengthUnitsTest, PlainConversions) {
  struct Case {
    const char* name;
    DWORD (*convert)(DWORD, DWORD);
    DWORD value, base, expected;
  };
  const Case cases[] = {
      {"1200ths to 0.1 mm", InchUnitsToTenthMmU, 9921, 1200, 2099},
      {"600ths to 0.1 mm", InchUnitsToTenthMmU, 4960, 600, 2099},
      {"base 0 to 0.1 mm", InchUnitsToTenthMmU, 4960, 0, 0},
      {"1200ths to 0.01 inch", InchUnitsToHundredthInch, 10200, 1200, 850},
      {"base 0 to 0.01 inch", InchUnitsToHundredthInch, 10200, 0, 0},
      {"base below 100 to 0.01 inch", InchUnitsToHundredthInch, 10200, 50, 0},
      {"0.1 mm to 1200ths", TenthMmToInchUnitsU, 2100, 1200, 9921},
      {"0.01 inch to 600ths", HundredthInchToInchUnits, 850, 600, 5100},
      // The largest 0.1-mm count in 1/1200 inch needs the split product.
      {"0.1 mm near the top", TenthMmToInchUnitsU, 0xFFFFFFFFu / 1200, 1200, 16909318},
  };
  for (const Case& c : cases) EXPECT_EQ(c.convert(c.value, c.base), c.expected) << c.name;
  EXPECT_EQ(MulDivUnsigned(9921, 1200, 600), 4960u);
  EXPECT_EQ(MulDivUnsigned(9921, 0, 600), 0u);
  EXPECT_EQ(MulDivUnsigned(9921, 1200, 0), 0u);
  EXPECT_EQ(InchUnitsToTenthMm(-9921, 1200), -2099);
  EXPECT_EQ(InchUnitsToTenthMm(-9921, 0), 0);
  EXPECT_EQ(TenthMmToInchUnits(-2100, 1200), -9921);
}

TEST(LengthUnitsTest, DisplayConversionsOfTheDesign) {
  struct Case {
    DWORD flags, value, expected;
  };
  const Case from[] = {{1, 2100, 9920}, {1, 1, 4}, {1, 3, 14}, {2, 850, 10200}, {3, 850, 0}, {0, 850, 0}};
  for (const Case& c : from)
    EXPECT_EQ(ConvertFromDisplayUnits(c.flags, c.value, 1200), c.expected) << c.flags << " " << c.value;
  const Case to[] = {{1, 9921, 2100}, {1, 9922, 2101}, {1, 100, 22}, {2, 13, 2}, {2, 12, 1}, {3, 100, 0}};
  for (const Case& c : to)
    EXPECT_EQ(ConvertToDisplayUnits(c.flags, c.value, 1200), c.expected) << c.flags << " " << c.value;
  // Other bases: dots at 600 dpi.
  EXPECT_EQ(ConvertFromDisplayUnits(1, 2100, 600), 4960u);
  EXPECT_EQ(ConvertToDisplayUnits(1, 4960, 600), 2100u);
  // Internal to display and back may grow: 100 becomes 22 and then 102.
  EXPECT_EQ(ConvertFromDisplayUnits(1, ConvertToDisplayUnits(1, 100, 1200), 1200), 102u);
}

TEST(LengthUnitsTest, DisplayRoundTripNeverGrowsAndStaysEven) {
  for (DWORD flags : {1u, 2u}) {
    for (DWORD display = 0; display <= 40000; ++display) {
      DWORD internal = ConvertFromDisplayUnits(flags, display, 1200);
      ASSERT_EQ(internal % 2, 0u) << flags << " " << display;
      ASSERT_LE(ConvertToDisplayUnits(flags, internal, 1200), display) << flags << " " << display;
    }
  }
}

TEST(LengthUnitsTest, TopOfTheRangeDoesNotWrap) {
  EXPECT_EQ(ConvertToDisplayUnits(2, 0xFFFFFFFFu, 1200), 357913942u);
  EXPECT_EQ(ConvertToDisplayUnits(1, 0xFFFFFFFFu, 1200), 909101411u);
}

class LengthUnitsContextTest : public SettingsTest {
 protected:
  void TearDown() override {
    RegisterLibraryVariant(nullptr);
    SettingsTest::TearDown();
  }
  void Metric(bool metric) { SetItemValue(context_, kSetting_rdmDspUnit, metric ? 0 : 1); }
};

TEST_F(LengthUnitsContextTest, SignedValuesAndSettings) {
  ASSERT_TRUE(Open());
  Metric(true);
  EXPECT_EQ(GetItemInDisplayUnits(context_, 0, -100), -22);
  EXPECT_EQ(GetItemInDisplayUnits(context_, 0, 9921), 2100);
  EXPECT_EQ(SetItemFromDisplayUnits(context_, 0, -2100), -9920);
  // With a setting id the value is the setting's own, and a set stores it.
  EXPECT_EQ(SetItemFromDisplayUnits(context_, kSetting_rdmPaperFreeSizeWidth, 2100), 9920);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmPaperFreeSizeWidth), 9920);
  EXPECT_EQ(GetItemInDisplayUnits(context_, kSetting_rdmPaperFreeSizeWidth, 0), 2100);
  Metric(false);
  EXPECT_EQ(GetItemInDisplayUnits(context_, kSetting_rdmPaperFreeSizeWidth, 0), 827);
  EXPECT_EQ(SetItemFromDisplayUnits(context_, 0, -850), -10200);
}

TEST_F(LengthUnitsContextTest, FreeSizeRangeKeepsRoundTripsInsideTheLimits) {
  ASSERT_TRUE(Open());
  // The model's limits: width 8598 to 43200, length 9920 to 1417322 (1/1200 inch).
  struct Case {
    bool metric;
    WORD setting;
    LONG minimum, maximum;
  };
  const Case cases[] = {
      {true, kSetting_wdmFreeSizeWidth, 1820, 9144},
      {true, kSetting_wdmFreeSizeLength, 2100, 300000},
      {false, kSetting_wdmFreeSizeWidth, 717, 3600},
      // 118111 hundredths come back as 1417332, past the limit: one less.
      {false, kSetting_wdmFreeSizeLength, 827, 118110},
  };
  for (const Case& c : cases) {
    Metric(c.metric);
    LONG minimum = -1, maximum = -1;
    ASSERT_EQ(GetFreeSizeRange(context_, c.setting, &minimum, &maximum), 1);
    EXPECT_EQ(minimum, c.minimum) << c.setting << " " << c.metric;
    EXPECT_EQ(maximum, c.maximum) << c.setting << " " << c.metric;
  }
  LONG untouched = -1;
  EXPECT_EQ(GetFreeSizeRange(context_, kSetting_wdmFreeSizeTray, &untouched, &untouched), 0);
  EXPECT_EQ(untouched, -1);
  EXPECT_EQ(GetFreeSizeRange(context_, kSetting_wdmFreeSizeWidth, nullptr, nullptr), 1);
}

TEST_F(LengthUnitsContextTest, ControlRangeFromTheBoundNumericItem) {
  // 9921 in 0.1 mm rounds to 2100, whose even round trip 9920 falls below: 2101. 100 rounds
  // up to 22, whose round trip 102 exceeds it: 21.
  ASSERT_TRUE(
      Open("*OpenUI *RPD_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: 1 \"0 1 9921 100\"\n"
           "*CloseUI: *RPD_IDC_PRESET_EDIT_COPIES\n"
           "*OpenUI *RPD_IDC_EDIT_CHOICE_DUPLEX: Boolean\n*DefaultRPD_IDC_EDIT_CHOICE_DUPLEX: False\n"
           "*CloseUI: *RPD_IDC_EDIT_CHOICE_DUPLEX\n"));
  Metric(true);
  ControlRecord control = {};
  control.constraintNode = DescFindItemNode(kSetting_dmCopies, context_);
  ASSERT_NE(control.constraintNode, nullptr);
  LONG minimum = -1, maximum = -1;
  GetControlDisplayRange(context_, &control, &minimum, &maximum);
  EXPECT_EQ(minimum, 2101);
  EXPECT_EQ(maximum, 21);
  // A control bound to no item, or to one whose values are no range, writes nothing.
  const void* others[] = {nullptr, DescFindItemNode(kSetting_rdmFuncSelectDuplex, context_)};
  for (const void* node : others) {
    control.constraintNode = node;
    minimum = maximum = -1;
    GetControlDisplayRange(context_, &control, &minimum, &maximum);
    EXPECT_EQ(minimum, -1);
    EXPECT_EQ(maximum, -1);
  }
}

// The interface DLL's own limits of the custom-size edits take the place of the module's.
int RecordedLimits(PrinterContext*, const ControlRecord* control, LONG* maximum, LONG* minimum) {
  if (control->controlId != 2220) return 0;
  *maximum = 43200;
  *minimum = 9921;
  return 1;
}

TEST_F(LengthUnitsContextTest, CustomSizeEditsTakeTheDeliverablesLimits) {
  static const LibraryVariant kVariant = {.freeSizeEditLimits = RecordedLimits};
  ASSERT_TRUE(Open());
  Metric(true);
  ControlRecord control = {};
  control.controlId = 2220;
  LONG minimum = -1, maximum = -1;
  GetControlDisplayRange(context_, &control, &minimum, &maximum);
  EXPECT_EQ(minimum, -1);  // the paper-size module knows no edit yet
  RegisterLibraryVariant(&kVariant);
  GetControlDisplayRange(context_, &control, &minimum, &maximum);
  // Rounded inwards: 210.0 mm would store 9920, below the least; 914.4 mm stores 43200.
  EXPECT_EQ(minimum, 2101);
  EXPECT_EQ(maximum, 9144);
}

// A custom-size edit keeps within its own node's range too, its end shown rounded inwards:
// 100000 is 83.34 inches rounded up, which would store 100008.
int WideLimits(PrinterContext*, const ControlRecord*, LONG* maximum, LONG* minimum) {
  *maximum = 120000;
  *minimum = 9921;
  return 1;
}

TEST_F(LengthUnitsContextTest, ACustomSizeEditEndsWithinItsNodeRoundedInwards) {
  static const LibraryVariant kVariant = {.freeSizeEditLimits = WideLimits};
  ASSERT_TRUE(
      Open("*OpenUI *RPD_IDC_FREE_EDIT_LENGTH1: Numeric\n*NumericValue: 1 \"0 0 0 100000\"\n"
           "*CloseUI: *RPD_IDC_FREE_EDIT_LENGTH1\n"));
  Metric(false);
  ControlRecord control = {};
  control.controlId = 2682;
  control.constraintNode = DescFindItemNode(kSetting_rdmPaperFreeSizeLength, context_);
  ASSERT_NE(control.constraintNode, nullptr);
  RegisterLibraryVariant(&kVariant);
  LONG minimum = -1, maximum = -1;
  GetControlDisplayRange(context_, &control, &minimum, &maximum);
  RegisterLibraryVariant(nullptr);
  EXPECT_EQ(minimum, 827);
  EXPECT_EQ(maximum, 8333);
}

TEST_F(LengthUnitsContextTest, SignedEditMark) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(GetSignedEditItem(context_), 0);
  SetSignedEditItem(context_, kSetting_rdmAjstPosVer);
  EXPECT_EQ(GetSignedEditItem(context_), kSetting_rdmAjstPosVer);
  EXPECT_EQ(GetSignedEditItem(nullptr), 0);
}

}  // namespace
