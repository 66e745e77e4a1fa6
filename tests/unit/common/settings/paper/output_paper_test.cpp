// The region of the user and the output paper a fit size stands for: the Letter-region test,
// the modules' size class, every condition of the region fit, and the output paper in effect.
#include "settings/paper/output_paper.h"

#include <gtest/gtest.h>

#include "../settings_fixture.h"
#include "bus/module_bus.h"
#include "foundation/context_records.h"
#include "modules/module_table.h"
#include "settings/item_store.h"
#include "settings/rules/builtin_conditions.h"
#include "tables/setting_ids.h"

namespace {

// The size class the test module answers event 54 with; 0 leaves the event unanswered.
uint64_t gAnsweredClass = 0;

int AnswerSizeClass(PrinterContext*, DWORD event, void* params, void*) {
  if (event != kModuleEventRegionSizeClass || gAnsweredClass == 0) return 0;
  static_cast<RegionSizeClassEventParams*>(params)->sizeClass = gAnsweredClass;
  return 1;
}

class OutputPaperTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    gAnsweredClass = 0;
    ASSERT_NE(Open(), nullptr);
    int32_t count = 0;
    FeatureModuleEntry* rows = GetModuleInstanceRows(context_, &count);
    ASSERT_TRUE(rows && count > 0);
    rows[0].eventHook = AnswerSizeClass;
  }
  void Set(WORD id, INT_PTR value) {
    SetItemValue(context_, id, value);
    ASSERT_EQ(GetItemValue(context_, id), value) << "setting " << id << " cannot hold " << value;
  }
  void Region(INT_PTR driverType, INT_PTR locale, INT_PTR hidden16) {
    Set(kSetting_rdmDriverType, driverType);
    Set(kSetting_rdmLocaleID, locale);
    Set(kSetting_rdmHiddenFunc16, hidden16);
  }
  // Every condition of the region fit holds: an A3 source in an A-series region, whose fit
  // paper is A4.
  void FitApplies() {
    Region(0, 0, 0);
    Set(kSetting_rdmFrontFunc, 0x8);
    Set(kSetting_rdmExtOutput2A4Fit, 1);
    Set(kSetting_rdmOutPaperSize, kValue_rdmOutPaperSize_SameAsPaper);
    Set(kSetting_rdmPrnMethod, 0);
    Set(kSetting_rdmFuncSelectScale, 0);
    Set(kSetting_rdmScaleType, 0);
    Set(kSetting_dmPaperSize, 8);
  }
};

TEST_F(OutputPaperTest, LetterRegion) {
  struct Case {
    INT_PTR driverType, locale, hidden16;
    int letter;
  } cases[] = {
      {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 1},
      {1, 1, 1, 0}, {0, 1, 1, 1}, {0, 0, 1, 1},  // rdmHiddenFunc16 inverts
  };
  for (const Case& c : cases) {
    Region(c.driverType, c.locale, c.hidden16);
    EXPECT_EQ(IsLetterRegion(context_), c.letter) << c.driverType << " " << c.locale << " " << c.hidden16;
  }
}

TEST_F(OutputPaperTest, RegionFitPaperBySizeClass) {
  struct Case {
    uint64_t answered;  // 0: no module answers
    bool letterRegion;
    int paper;
  } cases[] = {
      {0, false, 9}, {0, true, 1},  // unanswered, the class stays small: A4 or Letter
      {1, false, 9}, {1, true, 1},  {2, false, 8},
      {2, true, 3},  {7, false, 8}, {7, true, 3},  // every class but 1 is large
  };
  for (const Case& c : cases) {
    gAnsweredClass = c.answered;
    Region(c.letterRegion, c.letterRegion, 0);
    EXPECT_EQ(GetRegionFitPaper(context_), c.paper) << c.answered << " " << c.letterRegion;
  }
}

TEST_F(OutputPaperTest, EachConditionOfTheRegionFit) {
  FitApplies();
  ASSERT_EQ(NeedsRegionPaperFit(context_), 1);
  struct Case {
    const char* name;
    WORD id;
    INT_PTR value;
    int fit;
  } cases[] = {
      {"front function bit 3 off", kSetting_rdmFrontFunc, 0xF7, 0},
      {"other front bits", kSetting_rdmFrontFunc, 0xFF, 1},
      {"fit switch off", kSetting_rdmExtOutput2A4Fit, 0, 0},
      {"below the fit codes", kSetting_rdmOutPaperSize, 1023, 0},
      {"last fit code", kSetting_rdmOutPaperSize, 1028, 1},
      {"above the fit codes", kSetting_rdmOutPaperSize, 1029, 0},
      {"a plain paper", kSetting_rdmOutPaperSize, 8, 0},
      {"print method 5", kSetting_rdmPrnMethod, 5, 0},
      {"print method 7", kSetting_rdmPrnMethod, 7, 0},
      {"print method 6", kSetting_rdmPrnMethod, 6, 1},
      {"already the fit paper", kSetting_dmPaperSize, 9, 0},
      {"Tabloid reduces", kSetting_dmPaperSize, 3, 1},
      {"code 12 reduces", kSetting_dmPaperSize, 12, 1},
      {"Legal is no large paper", kSetting_dmPaperSize, 5, 0},
  };
  for (const Case& c : cases) {
    FitApplies();
    Set(c.id, c.value);
    EXPECT_EQ(NeedsRegionPaperFit(context_), c.fit) << c.name;
  }
}

TEST_F(OutputPaperTest, Condition861IsTheRegionFit) {
  FitApplies();
  EXPECT_EQ(EvalBuiltinCondition(context_, 861), 1);
  Set(kSetting_rdmExtOutput2A4Fit, 0);
  EXPECT_EQ(EvalBuiltinCondition(context_, 861), 0);
}

TEST_F(OutputPaperTest, ScalingOverridesTheFitUnlessItsTypeIs2) {
  struct Case {
    INT_PTR scale, type;
    int fit;
  } cases[] = {{0, 1, 1}, {1, 1, 0}, {1, 0, 0}, {1, 2, 1}};
  for (const Case& c : cases) {
    FitApplies();
    Set(kSetting_rdmFuncSelectScale, c.scale);
    Set(kSetting_rdmScaleType, c.type);
    EXPECT_EQ(NeedsRegionPaperFit(context_), c.fit) << c.scale << " " << c.type;
  }
}

TEST_F(OutputPaperTest, LargeSizeClassMakesA3TheFitAndA3NeedsNone) {
  FitApplies();
  gAnsweredClass = 2;
  EXPECT_EQ(NeedsRegionPaperFit(context_), 0);  // the fit paper is the source itself
  Set(kSetting_dmPaperSize, 12);
  EXPECT_EQ(NeedsRegionPaperFit(context_), 0);  // nothing is reduced to a large fit paper
}

TEST_F(OutputPaperTest, EffectiveOutputPaper) {
  FitApplies();
  EXPECT_EQ(GetEffectiveOutputPaper(context_), 9);  // same as source, fitted: A4
  Set(kSetting_rdmExtOutput2A4Fit, 0);
  EXPECT_EQ(GetEffectiveOutputPaper(context_), 8);  // same as source: the source paper
  for (INT_PTR fit = 1025; fit <= 1028; ++fit) {
    Set(kSetting_rdmOutPaperSize, fit);
    EXPECT_EQ(GetEffectiveOutputPaper(context_), 9) << fit;  // the fit sizes without the test
  }
  Region(1, 1, 0);
  EXPECT_EQ(GetEffectiveOutputPaper(context_), 1);
  for (INT_PTR plain : {1, 384, 1029}) {
    Set(kSetting_rdmOutPaperSize, plain);
    EXPECT_EQ(GetEffectiveOutputPaper(context_), plain);
  }
}

}  // namespace
