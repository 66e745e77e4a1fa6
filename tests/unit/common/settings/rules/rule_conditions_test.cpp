// A judge that reads the resolution over-check inside a rule: the condition re-derives the
// resolution and paper settings while the outer judge has values on the stack, and the paper
// sync's value check evaluates judges of its own on that same stack.
#include <gtest/gtest.h>

#include "../settings_fixture.h"
#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "settings/rules/builtin_conditions.h"
#include "settings/rules/rule_eval.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"

namespace {

// A paper node with A3 and A1 at 600 and 1200 dpi (A1 passes the 16-bit dot limit only at
// 600 dpi), and two rows: the papers' disable judges read the Zambezi condition, and the
// output row's judge reads the copies and the over-check.
const char kPaperAndRules[] =
    "*UIResDLLName: \"QV48L8RS.DLL\"\n"
    "*OpenUI *RPD_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: 1 \"0 1 1 999\"\n"
    "*CloseUI: *RPD_IDC_PRESET_EDIT_COPIES\n"
    "*OpenUI *RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION: PickOne\n"
    "*DefaultRPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION: IDS_RESOLUTION_600\n"
    "*RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION IDS_RESOLUTION_600: \"6\"\n"
    "*RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION IDS_RESOLUTION_1200: \"12\"\n"
    "*CloseUI: *RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION\n"
    "*OpenUI *RPD_RADIOLIST_1: PickOne\n*DefaultRPD_RADIOLIST_1: IDC_PRESET_RADIO_PORTRAIT\n"
    "*RPD_RADIOLIST_1 IDC_PRESET_RADIO_PORTRAIT: \"P\"\n*RPD_RADIOLIST_1 IDC_PRESET_RADIO_LANDSCAPE: \"L\"\n"
    "*CloseUI: *RPD_RADIOLIST_1\n"
    "*OpenUI *RPD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
    "*DefaultRPD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A3\n"
    "*RPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A3: \"A3\"\n"
    "*RPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A1: \"A1\"\n"
    "*PageMMValue Size IDS_PAPERSIZE_A3: \"2970 4200\"\n"
    "*PageMMValue Size IDS_PAPERSIZE_A1: \"5940 8410\"\n"
    "*PageValue Area IDS_PAPERSIZE_A3: IDS_RESOLUTION_600 IDC_PRESET_RADIO_PORTRAIT "
    "\"100 100 6815 9721 7015 9921\"\n"
    "*PageValue Area IDS_PAPERSIZE_A3: IDS_RESOLUTION_1200 IDC_PRESET_RADIO_PORTRAIT "
    "\"200 200 13630 19442 14030 19842\"\n"
    "*PageValue Area IDS_PAPERSIZE_A1: IDS_RESOLUTION_600 IDC_PRESET_RADIO_PORTRAIT "
    "\"100 100 13831 19666 14031 19866\"\n"
    "*PageValue Area IDS_PAPERSIZE_A1: IDS_RESOLUTION_1200 IDC_PRESET_RADIO_PORTRAIT "
    "\"200 200 27663 39332 28063 39732\"\n"
    "*CloseUI: *RPD_IDC_PRESET_CHOICE_PAPERSIZE\n"
    "*Judge 1=Finisher: RPD_FinZambeziPortSet == 1\n"
    "*Judge 2=Fits: (RPD_IDC_PRESET_EDIT_COPIES == 1) && (RPD_ResolutionOverCheck == 1)\n"
    "*Item 1=PaperRules: { { IDS_PAPERSIZE_A3 Finisher NULL NULL } { IDS_PAPERSIZE_A1 Finisher NULL NULL } "
    "}\n"
    "*Exclusive: { RPD_IDC_PRESET_CHOICE_PAPERSIZE NULL NULL PaperRules NULL NULL NULL NULL"
    " RPD_IDC_PRESET_CHOICE_OUTPUT Fits NULL NULL NULL NULL NULL NULL }\n";

// The Zambezi condition answers as the case says and notes the stack top it was read at;
// every other condition is the real one.
LONG gFinisherAnswer = 0;
SHORT gNestedTop = -1;
LONG ObservingConditions(PrinterContext* context, WORD id) {
  if (id != 750) return EvalBuiltinCondition(context, id);
  gNestedTop = context->workArea->ruleStackTop;
  return gFinisherAnswer;
}

class OverCheckInARuleTest : public SettingsTest {
 protected:
  void TearDown() override {
    OverrideRuleConditions(nullptr);
    SettingsTest::TearDown();
  }
  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
  INT_PTR Get(WORD id) { return GetItemValue(context_, id); }
};

TEST_F(OverCheckInARuleTest, TheConditionReDerivesWhileTheOuterJudgeAndTheSyncsChecksShareTheStack) {
  ASSERT_TRUE(Open(kPaperAndRules));
  const ConstraintRow* row = FindConstraintRow(FindRpdName("RPD_IDC_PRESET_CHOICE_OUTPUT")->key, context_);
  ASSERT_NE(row, nullptr);
  OverrideRuleConditions(ObservingConditions);
  struct Case {
    const char* what;
    INT_PTR paper, dpi, copies;
    LONG paperDisabled;  // the Zambezi condition, read by the sync's check of the paper
    LONG judge;
    INT_PTR lengthDots, widthDots;
  };
  const Case cases[] = {
      {"A3 at 1200 fits", 8, 1200, 1, 0, 1, 19842, 14030},
      {"A1 at 1200 drops to 600", 268, 1200, 1, 0, 0, 39732, 28063},
      {"A1 at 600 fits", 268, 600, 1, 0, 1, 19866, 14031},
      // The nested check refuses A1, so the sync writes no dots and nothing is too large.
      {"A1 refused by the nested judge", 268, 1200, 1, 1, 1, 0, 0},
      // A false left operand still reads the over-check, which still re-derives.
      {"other copies", 8, 1200, 2, 0, 0, 19842, 14030},
  };
  for (const Case& c : cases) {
    Set(kSetting_rdmLoadShare, 16);  // 16-bit processing: the 30708-dot limit
    Set(kSetting_rdmOutPaperSize, 1024);
    Set(kSetting_dmPaperSize, c.paper);
    Set(kSetting_dmPrintQuality, 600);
    Set(kSetting_rdmDstResolutionW, c.dpi);
    Set(kSetting_dmCopies, c.copies);
    Set(kSetting_rdmSrcPaperLengthDot, 0);
    Set(kSetting_rdmSrcPaperWidthDot, 0);
    gFinisherAnswer = c.paperDisabled;
    gNestedTop = -1;
    EXPECT_EQ(EvaluateDisableJudge(row, 0, context_), c.judge) << c.what;
    // The sync's check ran inside the over-check, above the outer judge's pending value.
    EXPECT_EQ(gNestedTop, 1) << c.what;
    EXPECT_EQ(context_->workArea->ruleStackTop, 0) << c.what;
    // Re-derived inside the rule: the resolution from its width setting, the paper dots.
    EXPECT_EQ(Get(kSetting_dmPrintQuality), c.dpi) << c.what;
    EXPECT_EQ(Get(kSetting_rdmSrcPaperLengthDot), c.lengthDots) << c.what;
    EXPECT_EQ(Get(kSetting_rdmSrcPaperWidthDot), c.widthDots) << c.what;
  }
}

}  // namespace
