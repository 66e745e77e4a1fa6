// A paper option disabled by a judge on a built-in condition: the condition's own paper checks
// read it again. Condition 855 re-derives the paper settings; a read of it during that answers
// the value the outer read started from, so the capability queries and merges end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../sample_context.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_merge.h"
#include "settings/item_store.h"
#include "settings/paper/resolution.h"
#include "settings/rules/builtin_conditions.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"

namespace {

constexpr INT_PTR kA3 = 8;
constexpr INT_PTR kA3LengthDots1200 = 19842;  // the sample's A3 area at 1200 dpi

class ConditionReentryTest : public SampleSettingsTest {
 protected:
  // The sample model with A3 disabled while the condition of that keyword is 0.
  PrinterContext* OpenWithPaperJudge(const std::string& keyword) {
    std::ifstream in(SourcePath("samples/KOLTFEND.RPD"), std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    std::string text = read.str();
    const std::string row = "RPD_IDC_PRESET_CHOICE_PAPERSIZE NULL NULL NULL";
    size_t at = text.find(row);
    size_t exclusive = text.find("*Exclusive: {");
    if (at == std::string::npos || exclusive == std::string::npos) return nullptr;
    text.replace(at, row.size(), "RPD_IDC_PRESET_CHOICE_PAPERSIZE NULL NULL PaperOverRules");
    text.insert(exclusive,
                "*Judge 90=OverRes: (" + keyword +
                    " == 0)\n*Item 90=PaperOverRules: { { IDS_PAPERSIZE_A3 OverRes NULL NULL } }\n");
    Advance(60000);  // a description of a new time is compiled again
    InstallDriver(text);
    context_ = Acquire(AddPrinter(u"Judged" + std::u16string(1, static_cast<char16_t>(u'0' + printers_++))));
    return context_;
  }
  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
  INT_PTR Get(WORD id) { return GetItemValue(context_, id); }
};

TEST_F(ConditionReentryTest, ReadingTheResolutionCheckWithAJudgedA3Ends) {
  ASSERT_NE(OpenWithPaperJudge("RPD_ResolutionOverCheck"), nullptr);
  Set(kSetting_dmPaperSize, kA3);
  EXPECT_EQ(EvalBuiltinCondition(context_, 855), 1);
  EXPECT_EQ(context_->workArea->resolutionCheckBusy, 0u);
  EXPECT_EQ(IsValidDmPaperSize(kSetting_dmPaperSize, kA3, context_), 1);
  EXPECT_EQ(GetResolutionDown(context_, 0), 0);
  // An A3 DEVMODE merges like any other.
  auto* incoming = static_cast<BYTE*>(AllocMem(kDevmodeBytes));
  ASSERT_NE(incoming, nullptr);
  std::memcpy(incoming, context_->settingsImage, kDevmodeBytes);
  SetDevmodeShort(incoming, kDevmodePaperSizeAt, kA3);
  Set(kSetting_dmPaperSize, 9);
  EXPECT_EQ(MergeDevmode(context_, incoming, kMergeSettings), 1);
  EXPECT_EQ(Get(kSetting_dmPaperSize), kA3);
  FreeMem(incoming);
}

// A3 at 1200 dpi, scaled to 300 % in 16-bit processing, is too large: 855 is 0 once its paper
// is derived. What the paper check inside that derivation sees is 855 as the settings stood
// before it: a page that fitted then keeps A3 allowed (its dots are taken), one that did not
// fit has A3 disabled (the stale dots stay).
TEST_F(ConditionReentryTest, AReadDuringTheDerivationAnswersTheStartingValue) {
  ASSERT_NE(OpenWithPaperJudge("RPD_ResolutionOverCheck"), nullptr);
  struct Case {
    const char* name;
    INT_PTR staleSide;
    INT_PTR lengthAfter;
  } cases[] = {
      {"fitted at the start", 1000, kA3LengthDots1200},
      {"too large at the start", 20000, 20000},
  };
  for (const Case& c : cases) {
    Set(kSetting_rdmLoadShare, 16);
    Set(kSetting_dmPrintQuality, 1200);
    Set(kSetting_rdmDstResolutionW, 1200);
    Set(kSetting_rdmFuncSelectScale, 1);
    Set(kSetting_rdmScaleType, 0);
    Set(kSetting_rdmScaleH, 300);
    Set(kSetting_rdmScaleV, 300);
    Set(kSetting_rdmOutPaperSize, kA3);
    Set(kSetting_dmPaperSize, kA3);
    for (WORD side : {kSetting_rdmSrcPaperWidthDot, kSetting_rdmSrcPaperLengthDot,
                      kSetting_rdmDstPaperWidthDot, kSetting_rdmDstPaperLengthDot})
      Set(side, c.staleSide);
    EXPECT_EQ(EvalBuiltinCondition(context_, 855), 0) << c.name;
    EXPECT_EQ(Get(kSetting_rdmSrcPaperLengthDot), c.lengthAfter) << c.name;
    EXPECT_EQ(context_->workArea->resolutionCheckBusy, 0u) << c.name;
  }
}

// The other conditions that derive from several settings only read them: a paper judge naming
// any of them is answered at once.
TEST_F(ConditionReentryTest, JudgesOnTheReadingConditionsAnswerAtOnce) {
  const char* keywords[] = {"RPD_PrintPaperOrient",     "RPD_SamePaperCoverSrcTray",
                            "RPD_FittingCondition",     "RPD_AutoResolutionDown",
                            "RPD_Auto32ResolutionDown", "RPD_AutoResolution1300Down"};
  for (const char* keyword : keywords) {
    ASSERT_NE(OpenWithPaperJudge(keyword), nullptr) << keyword;
    Set(kSetting_dmPaperSize, kA3);
    EXPECT_EQ(EvalBuiltinCondition(context_, 855), 1) << keyword;
    EXPECT_EQ(GetResolutionDown(context_, 0), 0) << keyword;
    DestroyPrinterContext(context_, kDestroyNowReason);
    context_ = nullptr;
  }
}

}  // namespace
