// The rule evaluator over compiled description snippets: operators, disabled and hidden
// tests, alerts, forcing rules, computed conditions and the stack's bounds.
#include "settings/rules/rule_eval.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "../settings_fixture.h"
#include "description/desc_image.h"
#include "description/desc_queries.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "settings/item_store.h"
#include "settings/rules/rule_queries.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"

namespace rule_eval_test {

namespace {

// Settings every snippet can name: a list, a switch, a number without a value list and a
// text.
const char kSettings[] =
    "*UIResDLLName: \"QV48L8RS.DLL\"\n"
    "*OpenUI *RPD_IDC_PRESET_CHOICE_MEDIATYPE: PickOne\n"
    "*DefaultRPD_IDC_PRESET_CHOICE_MEDIATYPE: IDS_MEDIATYPE_NORMAL\n"
    "*RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_NORMAL: \"N\"\n"
    "*RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_THICK: \"K\"\n"
    "*RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_TRANSPARENCY: \"T\"\n"
    "*CloseUI: *RPD_IDC_PRESET_CHOICE_MEDIATYPE\n"
    "*OpenUI *RPD_IDC_EDIT_CHOICE_DUPLEX: Boolean\n*DefaultRPD_IDC_EDIT_CHOICE_DUPLEX: False\n"
    "*RPD_IDC_EDIT_CHOICE_DUPLEX True: \"D\"\n*CloseUI: *RPD_IDC_EDIT_CHOICE_DUPLEX\n"
    "*OpenUI *RPD_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: 1 \"0 1 1 999\"\n"
    "*CloseUI: *RPD_IDC_PRESET_EDIT_COPIES\n"
    "*OpenUI *RPD_IDC_PRINTTYPE_EDIT_USERID: String\n*StringValue: 8 ASCII\n"
    "*CloseUI: *RPD_IDC_PRINTTYPE_EDIT_USERID\n";

// Each test compiles its own rules behind kSettings into one description and then asks the
// evaluator through context_. The helpers read context_, so Compile has to succeed first, which is
// why the tests assert on its result before anything else.
class RuleEvalTest : public SettingsTest {
 protected:
  void TearDown() override {
    // Both hooks are set without a context, so they outlive the test that installed them. Left in
    // place, a counting condition or a registered variant would change the answers of the tests
    // that run next.
    OverrideRuleConditions(nullptr);
    RegisterLibraryVariant(nullptr);
    SettingsTest::TearDown();
  }
  // A kind-0 context over the settings above and the rules given.
  PrinterContext* Compile(const std::string& rules) { return Open(kSettings + rules); }
  // The name has to be in the RPD table, since the record is dereferenced without a check.
  static WORD Key(const char* rpdName) { return FindRpdName(rpdName)->key; }
  const ConstraintRow* Row(const char* rpdName) { return FindConstraintRow(Key(rpdName), context_); }
  // An owner without a row gives 0 here, the same answer as a judge that is false. A test that
  // expects 0 should therefore make sure first that the row exists.
  LONG Disabled(const char* rpdName, DWORD option = 0) {
    return EvaluateDisableJudge(Row(rpdName), option, context_);
  }
  // Takes an option code, as FindOptionValueByName supplies it, and goes through SetMappedValue;
  // the other tests store plain numbers with SetItemValue.
  void SetCode(WORD id, INT_PTR code) { SetMappedValue(context_, id, code); }
  // The number of entries on the rule stack: 0 is empty, and the newest entry sits at index Top()
  // - 1.
  SHORT Top() { return context_->workArea->ruleStackTop; }
};

// Row owners for the judges of a table; any RPD name will do.
const char* const kOwners[] = {
    "RPD_IDC_PRESET_CHOICE_OUTPUT",
    "RPD_IDC_PRESET_CHOICE_COLOR",
    "RPD_IDC_FINISH_CHOICE_STAPLE",
    "RPD_IDC_FINISH_CHOICE_PUNCH",
    "RPD_IDC_FINISH_CHOICE_SORT",
    "RPD_IDC_PRESET_CHOICE_SOURCETRAY",
    "RPD_RADIOLIST_1",
    "RPD_Tray1PaperSize",
    "RPD_Tray2PaperSize",
    "RPD_PrintQuality",
    "RPD_IDC_TTF_CHOICE_TTF",
};

// All cases share one compiled description and one set of values, with a judge and a row owner for
// each expression, so a failure points at a single operator.
TEST_F(RuleEvalTest, OperatorsOverTheCurrentSettings) {
  struct Case {
    const char* expression;
    LONG expected;
  };
  // Settings: media thick, duplex on, copies -1, user id empty.
  const Case cases[] = {
      // Comparisons are unsigned: -1 is greater than 5, and a literal is never negative.
      {"RPD_IDC_PRESET_EDIT_COPIES > 5", 1},
      {"RPD_IDC_PRESET_EDIT_COPIES < 5", 0},
      {"RPD_IDC_PRESET_EDIT_COPIES == 65535", 0},
      {"RPD_IDC_PRESET_EDIT_COPIES >= 65535", 1},
      {"RPD_IDC_EDIT_CHOICE_DUPLEX <= 1", 1},
      {"RPD_IDC_PRESET_CHOICE_MEDIATYPE != IDS_MEDIATYPE_THICK", 0},
      // A text setting reads as its length.
      {"RPD_IDC_PRINTTYPE_EDIT_USERID == 0", 1},
      // A false left operand still takes its right one off the stack.
      {"(RPD_IDC_EDIT_CHOICE_DUPLEX == 0) && (RPD_IDC_PRESET_EDIT_COPIES > 5)", 0},
      {"(RPD_IDC_EDIT_CHOICE_DUPLEX == 0) || (RPD_IDC_PRESET_CHOICE_MEDIATYPE == IDS_MEDIATYPE_THICK)", 1},
      // No precedence: ((duplex == 1) && media) == 2.
      {"RPD_IDC_EDIT_CHOICE_DUPLEX == 1 && RPD_IDC_PRESET_CHOICE_MEDIATYPE == 2", 0},
      // '!' takes one value; the one below it is dropped at the end.
      {"RPD_IDC_PRESET_EDIT_COPIES RPD_IDC_PRINTTYPE_EDIT_USERID !", 1},
  };
  // Case 0 becomes "*Judge 1: ..." and a row of RPD_IDC_PRESET_CHOICE_OUTPUT naming Judge1 in the
  // disable column. kOwners needs at least as many entries as there are cases; both have 11 now,
  // so a new case needs a new owner.
  std::string rules;
  for (size_t i = 0; i < std::size(cases); ++i)
    rules += "*Judge " + std::to_string(i + 1) + ": " + cases[i].expression + "\n*Exclusive: { " +
             kOwners[i] + " Judge" + std::to_string(i + 1) + " NULL NULL NULL NULL NULL NULL }\n";
  ASSERT_TRUE(Compile(rules));
  SetCode(kSetting_rdmMediaType, FindOptionValueByName("IDS_MEDIATYPE_THICK")->optionCode);
  SetItemValue(context_, kSetting_rdmFuncSelectDuplex, 1);
  // Read as an unsigned 32-bit number, -1 is 4294967295. It is therefore above 65535 but not equal
  // to it, which shows that the value isn't cut to 16 bits before the comparison.
  SetItemValue(context_, kSetting_dmCopies, -1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Without this check, a row that failed to compile would pass unnoticed in the cases that
    // expect 0.
    ASSERT_NE(Row(kOwners[i]), nullptr) << cases[i].expression;
    EXPECT_EQ(Disabled(kOwners[i]), cases[i].expected) << cases[i].expression;
    // Matters most for the '!' case: it pushes the copies and the text length 0, turns the 0 into
    // 1 and returns it, and the copies value left underneath must be gone as well.
    EXPECT_EQ(Top(), 0) << cases[i].expression;
  }
}

// Copies start at 1, so Yes holds and No doesn't. The row's own judges answer for option 0, the
// Item1 list for a particular option code.
TEST_F(RuleEvalTest, FirstJudgeDisablesSecondHidesAndMissingPiecesAnswerAsDocumented) {
  ASSERT_TRUE(
      Compile("*Judge 1=Yes: RPD_IDC_PRESET_EDIT_COPIES == 1\n*Judge 2=No: RPD_IDC_PRESET_EDIT_COPIES == 2\n"
              "*Item 1: { { IDS_MEDIATYPE_THICK Yes No NULL } { IDS_MEDIATYPE_THICK No No NULL }"
              " { IDS_MEDIATYPE_TRANSPARENCY NULL Yes NULL } }\n"
              "*Exclusive: { RPD_IDC_PRESET_CHOICE_MEDIATYPE Yes No Item1 NULL NULL NULL NULL }\n"));
  const ConstraintRow* row = Row("RPD_IDC_PRESET_CHOICE_MEDIATYPE");
  DWORD thick = FindOptionValueByName("IDS_MEDIATYPE_THICK")->optionCode;
  DWORD transparency = FindOptionValueByName("IDS_MEDIATYPE_TRANSPARENCY")->optionCode;
  DWORD normal = FindOptionValueByName("IDS_MEDIATYPE_NORMAL")->optionCode;
  EXPECT_EQ(EvaluateDisableJudge(row, 0, context_), 1);
  EXPECT_EQ(EvaluateHideJudge(row, 0, context_), 0);
  // The first rule of a code applies; codes compare as 16-bit numbers.
  EXPECT_EQ(EvaluateDisableJudge(row, thick, context_), 1);
  // Cut to 16 bits, the extra 0x10000 disappears and the code is thick again, so the same first
  // rule is found.
  EXPECT_EQ(EvaluateDisableJudge(row, thick | 0x10000, context_), 1);
  // The transparency rule has NULL as its disable judge and Yes as its hide judge. A NULL judge
  // counts as not holding, so the option is hidden without being disabled.
  EXPECT_EQ(EvaluateHideJudge(row, transparency, context_), 1);
  EXPECT_EQ(EvaluateDisableJudge(row, transparency, context_), 0);
  EXPECT_EQ(EvaluateDisableJudge(row, normal, context_), 0);
  // Normal has no rule in Item1. The plain test takes that as not disabled, while the strict one
  // takes it as disabled; the next two lines show the same split for a missing row.
  EXPECT_EQ(EvaluateDisableJudgeStrict(row, normal, context_), 1);
  EXPECT_EQ(EvaluateDisableJudgeStrict(nullptr, thick, context_), 1);
  EXPECT_EQ(EvaluateDisableJudge(nullptr, thick, context_), 0);
  // No block or row in this description belongs to the output setting. The answer -1 is distinct
  // from 0 and 1, so a caller that merely tests for nonzero would take it for disabled.
  EXPECT_EQ(IsOptionDisabledByKey(Key("RPD_IDC_PRESET_CHOICE_OUTPUT"), 0, context_), -1);
  EXPECT_EQ(IsOptionHiddenByKey(Key("RPD_IDC_PRESET_CHOICE_MEDIATYPE"), transparency, context_), 1);
  // Three answers again: 1 for normal, which the list lacks, 0 for transparency, which is listed
  // and not disabled, and -1 for a setting that has no row here.
  EXPECT_EQ(IsValueDisabledOrUnlisted(kSetting_rdmMediaType, normal, context_), 1);
  EXPECT_EQ(IsValueDisabledOrUnlisted(kSetting_rdmMediaType, transparency, context_), 0);
  EXPECT_EQ(IsValueDisabledOrUnlisted(kSetting_rdmOutputTrayID, normal, context_), -1);
  // The second rule for thick stays in the compiled list although lookups stop at the first one.
  EXPECT_EQ(CountListNodes(ImgLink<OptionRule>(ImgRead(row).optionRules)), 3);
}

TEST_F(RuleEvalTest, TheFirstAlertWhoseJudgeHoldsAndAlertsWithoutJudgeNeverFire) {
  ASSERT_TRUE(
      Compile("*Judge 1=Yes: RPD_IDC_PRESET_EDIT_COPIES == 1\n*Judge 2=No: RPD_IDC_PRESET_EDIT_COPIES == 2\n"
              "*Alert 1: { { NULL RPD_DuplexOnMessage MB_OK AlertAtOnce NULL NULL }"
              " { No RPD_PrintSizeIllegalMessage MB_OK MB_OK AlertAtOnce NULL }"
              " { Yes RPD_PrintSizeIllegalMessage MB_OK MB_OK AlertAtOnce NULL } }\n"
              "*Exclusive: { RPD_IDC_EDIT_CHOICE_DUPLEX NULL NULL NULL Alert1 NULL NULL NULL }\n"));
  const DescItem* duplex = DescItemNode(kSetting_rdmFuncSelectDuplex, context_);
  // The alerts are tried in order: the first has no judge and is passed over, No fails because
  // copies are 1, and Yes on the third supplies the message.
  EXPECT_EQ(GetFirstTrueAlert(duplex, context_), FindMessageByName("RPD_PrintSizeIllegalMessage")->messageId);
  // With 3 copies neither 3 == 1 nor 3 == 2 holds, so no alert is left and the answer is 0.
  SetItemValue(context_, kSetting_dmCopies, 3);
  EXPECT_EQ(GetFirstTrueAlert(duplex, context_), 0);
  EXPECT_EQ(GetFirstTrueAlert(nullptr, context_), 0);
}

// Counts the reads of the finisher condition and answers a fixed value.
int gConditionReads = 0;
// Both globals keep their values between tests, so each test that uses them sets the answer and
// zeroes the counter before it evaluates.
LONG gConditionAnswer = 0;
// Ignores the condition id, so a read of any computed condition is counted. A snippet that relies
// on the count should name just one.
LONG CountingCondition(PrinterContext*, WORD) {
  ++gConditionReads;
  return gConditionAnswer;
}

// Both rules hang on the same judge, Fin. When it is false, the second rule is skipped without
// reading the condition again; when it is true, it is evaluated again for the second rule, after
// the first action has run.
TEST_F(RuleEvalTest, ARuleOnTheSameFalseJudgeIsNotAskedAgain) {
  ASSERT_TRUE(
      Compile("*Judge 1=Fin: RPD_FinZambeziPortSet == 1\n"
              "*Action 1=CopiesTwo: { RPD_IDC_PRESET_EDIT_COPIES 2 }\n*Action 2=CopiesThree: { "
              "RPD_IDC_PRESET_EDIT_COPIES 3 }\n"
              "*Transact 1: { { Fin CopiesTwo } { Fin CopiesThree } }\n"
              "*Exclusive: { RPD_IDC_PRESET_EDIT_COPIES NULL NULL NULL NULL Transact1 NULL NULL }\n"));
  OverrideRuleConditions(CountingCondition);
  const DescItem* copies = DescItemNode(kSetting_dmCopies, context_);
  struct Case {
    LONG answer;
    int reads;
    INT_PTR copies;
  };
  // Answer 0: one read, and copies stay 1. Answer 1: two reads, and the actions set copies to 2
  // and then 3, so the later rule wins.
  for (Case c : {Case{0, 1, 1}, Case{1, 2, 3}}) {
    gConditionReads = 0;
    gConditionAnswer = c.answer;
    SetItemValue(context_, kSetting_dmCopies, 1);
    // 0 means that no action asked to stop at a page.
    EXPECT_EQ(ApplyTransactRules(copies, context_), 0);
    EXPECT_EQ(gConditionReads, c.reads);
    EXPECT_EQ(GetItemValue(context_, kSetting_dmCopies), c.copies);
  }
}

// The evaluator keeps the value of the last setting it read and uses it again if the next setting
// cell names the same one. Literals and operators in between don't matter, but another setting
// does.
TEST_F(RuleEvalTest, ASettingNamedByTheCellBeforeIsReadOnce) {
  struct Case {
    const char* owner;
    const char* expression;
    int reads;
  };
  // In the third expression the copies are read between the two uses of the condition, so the
  // remembered value is theirs and the condition has to be read a second time.
  const Case cases[] = {
      {"RPD_IDC_PRESET_CHOICE_OUTPUT", "RPD_FinZambeziPortSet RPD_FinZambeziPortSet ==", 1},
      {"RPD_IDC_PRESET_CHOICE_COLOR", "(RPD_FinZambeziPortSet == 0) && (RPD_FinZambeziPortSet == 0)", 1},
      {"RPD_IDC_FINISH_CHOICE_STAPLE",
       "(RPD_FinZambeziPortSet == 0) && (RPD_IDC_PRESET_EDIT_COPIES == 1) && (RPD_FinZambeziPortSet == 0)",
       2},
  };
  std::string rules;
  for (size_t i = 0; i < std::size(cases); ++i)
    rules += "*Judge " + std::to_string(i + 1) + ": " + cases[i].expression + "\n*Exclusive: { " +
             cases[i].owner + " Judge" + std::to_string(i + 1) + " NULL NULL NULL NULL NULL NULL }\n";
  ASSERT_TRUE(Compile(rules));
  OverrideRuleConditions(CountingCondition);
  // With the condition at 0 and copies at their default of 1, each expression is true, so no
  // result hides behind a false operand.
  gConditionAnswer = 0;
  for (const Case& c : cases) {
    gConditionReads = 0;
    EXPECT_EQ(Disabled(c.owner), 1) << c.expression;
    EXPECT_EQ(gConditionReads, c.reads) << c.expression;
  }
}

// A NULL judge makes a transact rule unconditional, the opposite of an alert, which never fires
// without one. Stop names a page, and that ends the whole run.
TEST_F(RuleEvalTest, AStopActionReturnsItsPageAndSetsNothing) {
  ASSERT_TRUE(
      Compile("*Action 1=Stop: { RPD_IDD_FINISH 0 RPD_IDC_PRESET_EDIT_COPIES 7 }\n"
              "*Action 2=Copies: { RPD_IDC_PRESET_EDIT_COPIES 9 }\n"
              "*Transact 1: { { NULL Stop } { NULL Copies } }\n"
              "*Exclusive: { RPD_IDC_PRESET_EDIT_COPIES NULL NULL NULL NULL Transact1 NULL NULL }\n"));
  WORD page = FindPageRecordByName(context_, "RPD_IDD_FINISH")->pageId;
  EXPECT_EQ(ApplyTransactRulesByKey(Key("RPD_IDC_PRESET_EDIT_COPIES"), 0, context_), page);
  // Neither the 7 that follows the page in the same action nor the 9 of the next rule has been
  // stored.
  EXPECT_EQ(GetItemValue(context_, kSetting_dmCopies), 1);
  // A setting without a row has nothing to apply and gives 0, the same as a run that finished
  // without a stop.
  EXPECT_EQ(ApplyTransactRulesByKey(Key("RPD_IDC_PRESET_CHOICE_OUTPUT"), 0, context_), 0);
}

// Collects the classes in call order. It outlives the test, so it is cleared before the calls that
// are to be checked.
std::vector<WORD> gChangeClasses;
void RecordChangeClass(PrinterContext*, WORD changeClass) { gChangeClasses.push_back(changeClass); }

TEST_F(RuleEvalTest, AnActionOnTheBuiltInFunctionGoesToTheChangeHandlerWhereTheVariantRunsThem) {
  ASSERT_TRUE(
      Compile("*Action 1=Builtin: { RPD_BuiltInFunc 3 }\n*Transact 1: { { NULL Builtin } }\n"
              "*Exclusive: { RPD_IDC_PRESET_EDIT_COPIES NULL NULL NULL NULL Transact1 NULL NULL }\n"));
  const DescItem* copies = DescItemNode(kSetting_dmCopies, context_);
  // No variant is registered yet, so the action is an ordinary assignment and the 3 lands in the
  // setting.
  ApplyTransactRules(copies, context_);
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmBuiltInFunc), 3);
  // Put back to 0 so that the final check can tell a handled action from one that was stored
  // again.
  SetItemValue(context_, kSetting_wdmBuiltInFunc, 0);
  // Registered by address, and TearDown unregisters it after the test body's locals are gone,
  // hence the static storage.
  static constexpr LibraryVariant kSheet = {.applyChangeClass = RecordChangeClass, .runsBuiltInFunctions = 1};
  RegisterLibraryVariant(&kSheet);
  gChangeClasses.clear();
  ApplyTransactRules(copies, context_);
  EXPECT_EQ(gChangeClasses, std::vector<WORD>{3});
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmBuiltInFunc), 0);
}

// The condition asks a judge of its own while the outer judge has values on the stack.
SHORT gInnerTopBefore = -1, gInnerTopAfter = -1;
// Returns the inner judge's result as the condition's value. The inner judge must not name a
// computed condition itself, or this function would be entered again without end.
LONG NestedCondition(PrinterContext* context, WORD) {
  gInnerTopBefore = context->workArea->ruleStackTop;
  LONG inner = IsOptionDisabledByKey(FindRpdName("RPD_IDC_PRESET_CHOICE_OUTPUT")->key, 0, context);
  gInnerTopAfter = context->workArea->ruleStackTop;
  return inner;
}

TEST_F(RuleEvalTest, AnEvaluationInsideAnotherEndsAtItsOwnTop) {
  ASSERT_TRUE(
      Compile("*Judge 1=Inner: (RPD_IDC_PRESET_EDIT_COPIES == 1) && (RPD_IDC_EDIT_CHOICE_DUPLEX == 0)\n"
              "*Judge 2=Outer: (RPD_IDC_PRESET_EDIT_COPIES == 1) && (RPD_FinZambeziPortSet == 1)\n"
              "*Exclusive: { RPD_IDC_PRESET_CHOICE_OUTPUT Inner NULL NULL NULL NULL NULL NULL"
              " RPD_IDC_PRESET_CHOICE_COLOR Outer NULL NULL NULL NULL NULL NULL }\n"));
  OverrideRuleConditions(NestedCondition);
  // Stands for an entry that belongs to a caller. The outer evaluation starts above it, at a top
  // of 1.
  PushRuleValue(context_, 77);
  EXPECT_EQ(Disabled("RPD_IDC_PRESET_CHOICE_COLOR"), 1);
  // When the condition is read, the stack holds 77 and the result of copies == 1. The inner judge
  // works above these two and leaves the top at 2.
  EXPECT_EQ(gInnerTopBefore, 2);
  EXPECT_EQ(gInnerTopAfter, 2);
  // The outer judge has removed its own values and no more, so the 77 is still there to be popped.
  EXPECT_EQ(Top(), 1);
  EXPECT_EQ(PopRuleValue(context_), 77);
}

TEST_F(RuleEvalTest, ThePreviewConditionNeedsAllFiveSettings) {
  ASSERT_TRUE(Compile(""));
  struct Setting {
    WORD id;
    INT_PTR on;
    INT_PTR off;
  };
  // The off values are nonzero throughout, so for the four settings whose on value is nonzero too,
  // a plain nonzero test would not be enough. For the last one, 0x201 and 0x200 differ in the
  // lowest bit alone.
  const Setting settings[] = {
      {kSetting_rdmFrontFunc, 0x100, 0xFF},
      {kSetting_rdmAPIUseFlag, 0, 1},
      {kSetting_rdmSheafer, 2, 1},
      {kSetting_rdmPreviewPrint, 1, 0x100},
      {kSetting_rdmMGInstalled, 0x201, 0x200},
  };
  for (const Setting& s : settings) SetItemValue(context_, s.id, s.on);
  EXPECT_EQ(EvalCoreCondition(context_, 1462), 1);
  EXPECT_EQ(EvalCoreCondition(context_, 1463), 0);
  // Each setting is switched off alone and then back on. Without the second step, the later rounds
  // would give 0 because of an earlier setting and prove nothing about their own.
  for (const Setting& s : settings) {
    SetItemValue(context_, s.id, s.off);
    EXPECT_EQ(EvalCoreCondition(context_, 1462), 0) << s.id;
    SetItemValue(context_, s.id, s.on);
  }
}

TEST_F(RuleEvalTest, TheCustomWidthIsJudgedAsTypedInAndTheInputTypeIsPutBack) {
  ASSERT_TRUE(
      Compile("*OpenUI *RPD_IDC_FREE_EDIT_WIDTH1: Numeric\n*NumericValue: 1 \"0 1 1 999\"\n"
              "*CloseUI: *RPD_IDC_FREE_EDIT_WIDTH1\n"
              "*Judge 1=NotTyped: RPD_InputFreeSizeType != 1\n"
              "*Exclusive: { RPD_IDC_FREE_EDIT_WIDTH1 NotTyped NULL NULL NULL NULL NULL NULL }\n"));
  // With type 2 the judge 2 != 1 holds, so the width is disabled as things stand, and the plain
  // check and the picker both refuse it.
  SetItemValue(context_, kSetting_wdmInputFreeSizeType, 2);
  EXPECT_EQ(IsOptionDisabled(DescFindItemNode(kSetting_rdmPaperFreeSizeWidth, context_), 0, context_), 1);
  EXPECT_EQ(PickUsableItemNode(kSetting_rdmPaperFreeSizeWidth, context_, kPickNotDisabled), nullptr);
  // DescItemNode judges the width with the type at 1, where 1 != 1 is false, so the node is usable
  // after all. The type must read 2 again afterwards.
  EXPECT_EQ(DescItemNode(kSetting_rdmPaperFreeSizeWidth, context_),
            DescFindItemNode(kSetting_rdmPaperFreeSizeWidth, context_));
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmInputFreeSizeType), 2);
}

// ---- Damaged judges (hand-built cells; relocation refuses them in files) ----------------------

TEST_F(RuleEvalTest, ADamagedJudgeAnswersZeroAndTouchesNothingBelowItsStart) {
  ASSERT_TRUE(Compile(""));
  // Meant to exceed the stack even when it starts out empty. If the pushes all fitted, the end
  // operator would return the topmost 1 instead of 0.
  std::vector<RuleCell> overflow(300, RuleCell{kRuleLiteral, 1});
  overflow.push_back({kRuleOperator, kOpEnd});
  struct Case {
    const char* what;
    std::vector<RuleCell> cells;
    LONG expected;
  };
  // In the last case the unknown kind 7 and the unknown operator 77 are passed over, so the
  // literal 5 is the one value on the stack when the end operator takes its result.
  const Case cases[] = {
      {"operator without values", {{kRuleOperator, kOpEqual}, {kRuleOperator, kOpEnd}}, 0},
      {"end without a value", {{kRuleOperator, kOpEnd}}, 0},
      {"'!' without a value", {{kRuleOperator, kOpNot}, {kRuleOperator, kOpEnd}}, 0},
      {"past the stack's end", overflow, 0},
      {"setting without an item", {{kRuleSettingValue, 1600}, {kRuleOperator, kOpEnd}}, 0},
      {"unknown kinds and codes are skipped",
       {{7, 1}, {kRuleLiteral, 5}, {kRuleOperator, 77}, {kRuleOperator, kOpEnd}},
       5},
  };
  // Entries below the evaluation's start belong to someone else.
  for (SHORT start : {SHORT{0}, SHORT{250}}) {
    while (Top() < start) PushRuleValue(context_, 1000 + Top());
    // From a start of 250, the entries below hold 1000 to 1249. An end operator that ignored the
    // start would return 1249 here instead of 0, which an empty stack alone could not reveal.
    for (const Case& c : cases) {
      EXPECT_EQ(EvaluateRuleCells(c.cells.data(), context_), c.expected) << c.what;
      EXPECT_EQ(Top(), start) << c.what;
    }
    auto* stack = static_cast<LONG*>(context_->workArea->ruleStack);
    // An unchanged top doesn't prove that the entries under it were left alone, so they are
    // compared one by one.
    for (SHORT i = 0; i < start; ++i) ASSERT_EQ(stack[i], 1000 + i);
  }
}

TEST_F(RuleEvalTest, WithoutAStackEveryJudgeIsZero) {
  ASSERT_TRUE(Compile(""));
  // From here on the cells, which would otherwise give 1, answer 0. A push is dropped, so the pop
  // after it returns 0 and not the 5.
  FreeRuleStack(context_);
  const RuleCell cells[] = {{kRuleLiteral, 1}, {kRuleOperator, kOpEnd}};
  EXPECT_EQ(EvaluateRuleCells(cells, context_), 0);
  PushRuleValue(context_, 5);
  EXPECT_EQ(PopRuleValue(context_), 0);
  EXPECT_EQ(EvaluateRuleCells(nullptr, context_), 0);
}

}  // namespace

}  // namespace rule_eval_test
