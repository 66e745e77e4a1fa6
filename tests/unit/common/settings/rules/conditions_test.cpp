// The built-in conditions over a context of the sample model: tray contents and the Auto walk,
// finisher groups and the feed direction, roll, cut-sheet and folding tables, custom-size
// limits, and the dispatcher reached from a compiled rule.
#include "settings/rules/conditions.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "../settings_fixture.h"
#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "settings/rules/builtin_conditions.h"
#include "settings/rules/rule_eval.h"
#include "settings/store/item_cache.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"

namespace {

// A fatal failure in SetUp keeps the test body from running, so the tests below may use context_
// without checking it. Tests that need a model description of their own use SettingsTest directly.
class ConditionsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ASSERT_NE(Open(), nullptr);
  }
  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
  void SetAll(std::initializer_list<WORD> ids, INT_PTR value) {
    for (WORD id : ids) Set(id, value);
  }
  LONG Eval(WORD id) { return EvalBuiltinCondition(context_, id); }
};

// Tray codes do not follow the numbers in the setting names: code 3 reads rdmTray2Paper and code 2
// reads rdmTray3Paper. The orientation index is one below the number of the paper setting, as in
// rdmTray17Paper with rdmTrayOrient16.
struct TrayRow {
  WORD tray;
  WORD paperSetting;
  WORD orientSetting;
};
// Every tray with a fixed row (Tray 5 and the large-capacity tray share theirs).
const TrayRow kFixedTrays[] = {
    {1, kSetting_rdmTray1Paper, kSetting_rdmTrayOrient0},
    {3, kSetting_rdmTray2Paper, kSetting_rdmTrayOrient1},
    {2, kSetting_rdmTray3Paper, kSetting_rdmTrayOrient2},
    {256, kSetting_rdmTray4Paper, kSetting_rdmTrayOrient3},
    {261, kSetting_rdmTray26PaperLCT1, kSetting_rdmTrayOrient25},
    {262, kSetting_rdmTray6Paper, kSetting_rdmTrayOrient5},
    {263, kSetting_rdmTray7Paper, kSetting_rdmTrayOrient6},
    {11, kSetting_rdmTray26PaperLCT1, kSetting_rdmTrayOrient25},
    {287, kSetting_rdmTray17Paper, kSetting_rdmTrayOrient16},
    {288, kSetting_rdmTray18Paper, kSetting_rdmTrayOrient17},
    {289, kSetting_rdmTray19Paper, kSetting_rdmTrayOrient18},
    {290, kSetting_rdmTray20Paper, kSetting_rdmTrayOrient19},
    {295, kSetting_rdmTray15Paper, kSetting_rdmTrayOrient14},
    {296, kSetting_rdmTray16Paper, kSetting_rdmTrayOrient15},
};

TEST_F(ConditionsTest, EveryFixedTrayAnswersFromItsOwnSettings) {
  // Each paper setting holds a paper of its own; shared settings answer alike.
  for (const TrayRow& row : kFixedTrays) {
    // The paper code is derived from the setting id, so two different settings cannot hold the
    // same paper, and rows that share a setting write the same value twice.
    Set(row.paperSetting, row.paperSetting - 10000);
    Set(row.orientSetting, row.paperSetting % 2);
  }
  // The checks start only after all rows are written. A tray that read a neighbour's setting would
  // then find the neighbour's paper; inside the first loop it might find a setting not yet filled.
  for (const TrayRow& row : kFixedTrays) {
    auto paper = static_cast<WORD>(row.paperSetting - 10000);
    int orient = row.paperSetting % 2;
    EXPECT_EQ(TrayHoldsPaperAt(context_, row.tray, paper, orient), 1) << row.tray;
    EXPECT_EQ(TrayHoldsPaperAt(context_, row.tray, paper, 1 - orient), 0) << row.tray;
    EXPECT_EQ(TrayHoldsPaperAt(context_, row.tray, static_cast<WORD>(paper + 1), orient), 0) << row.tray;
    // Set orientations compare as whole integers: 2 never matches.
    EXPECT_EQ(TrayHoldsPaperAt(context_, row.tray, paper, 2), 0) << row.tray;
    WORD gotPaper = 0;
    // Starts at -1, which no row stores, so a call that reports success without writing the
    // orientation cannot pass.
    int gotOrient = -1;
    EXPECT_EQ(GetTrayPaper(context_, row.tray, &gotPaper, &gotOrient), 1) << row.tray;
    EXPECT_EQ(gotPaper, paper) << row.tray;
    EXPECT_EQ(gotOrient, orient) << row.tray;
  }
}

// The two queries do not know the same codes: GetTrayPaper answers for 286, while TrayHoldsPaperAt
// gives 0 even for the exact paper and orientation stored there. For a code it does not know,
// GetTrayPaper returns 0 and leaves both outputs as they were, so callers must look at the result
// first.
TEST_F(ConditionsTest, TheExternalTrayIsKnownToThePaperQueryOnlyAndUnknownCodesWriteNothing) {
  Set(kSetting_rdmTray30PaperExt1, 9);
  Set(kSetting_rdmTrayOrient29, 1);
  WORD paper = 0;
  int orient = 0;
  EXPECT_EQ(GetTrayPaper(context_, 286, &paper, &orient), 1);
  EXPECT_EQ(paper, 9);
  EXPECT_EQ(orient, 1);
  EXPECT_EQ(TrayHoldsPaperAt(context_, 286, 9, 1), 0);
  for (WORD code : {WORD{0}, WORD{5}, WORD{7}, WORD{257}, WORD{291}, WORD{0xFFFF}}) {
    // Both outputs get 77 again for each code, so a write made for one code cannot hide behind
    // another. Code 7, Auto, is among the unknown ones here: it names no single tray whose paper
    // could be returned.
    paper = 77;
    orient = 77;
    EXPECT_EQ(GetTrayPaper(context_, code, &paper, &orient), 0) << code;
    EXPECT_EQ(paper, 77) << code;
    EXPECT_EQ(orient, 77) << code;
  }
}

// Code 4 stands for two feeders and is resolved by the installed options. With both installed the
// manual feed wins, so paper 8 is reported and paper 9 is not found, although the multi-purpose
// tray holds it.
TEST_F(ConditionsTest, CodeFourIsTheManualFeedElseTheMultiPurposeTrayElseNothing) {
  Set(kSetting_rdmTray28PaperManual, 8);
  Set(kSetting_rdmTray29PaperMulti, 9);
  struct Case {
    INT_PTR manual, multi;
    int holdsA3, holdsA4;
    WORD paper;  // 0: GetTrayPaper writes nothing
  } cases[] = {{1, 1, 1, 0, 8}, {1, 0, 1, 0, 8}, {0, 1, 0, 1, 9}, {0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    Set(kSetting_rdmSourceOptionTypeManual, c.manual);
    Set(kSetting_rdmSourceOptionTypeMulti, c.multi);
    EXPECT_EQ(TrayHoldsPaperAt(context_, 4, 8, 0), c.holdsA3) << c.manual << c.multi;
    EXPECT_EQ(TrayHoldsPaperAt(context_, 4, 9, 0), c.holdsA4) << c.manual << c.multi;
    WORD paper = 0;
    // The value 5 shows whether the output was written: a feeder that is found stores its
    // orientation 0 over it, and with neither option installed it stays.
    int orient = 5;
    EXPECT_EQ(GetTrayPaper(context_, 4, &paper, &orient), c.paper ? 1 : 0);
    EXPECT_EQ(paper, c.paper);
    EXPECT_EQ(orient, c.paper ? 0 : 5);
  }
}

// With source 7 TrayHoldsPaper walks the trays, and a tray counts only if it is unlocked and holds
// the paper in the orientation asked for. Each step uses a paper code that the test puts nowhere
// else at that time, so a 1 must come from the tray in question.
TEST_F(ConditionsTest, TheAutoWalkSkipsLockedTraysAndTestsOptionsOfItsOwnEntries) {
  Set(kSetting_dmDefaultSource, 7);
  // A4 portrait-set only in Tray 2.
  Set(kSetting_rdmTray2Paper, 9);
  EXPECT_EQ(TrayHoldsPaper(context_, 9, 0), 1);
  Set(kSetting_rdmTrayLock1, 1);
  // Lock 1 belongs to Tray 2, as its orientation index does. The paper is still there, so the
  // change from 1 to 0 comes from the lock alone.
  EXPECT_EQ(TrayHoldsPaper(context_, 9, 0), 0);
  Set(kSetting_rdmTrayLock1, 0);
  EXPECT_EQ(TrayHoldsPaper(context_, 9, 1), 0);
  Set(kSetting_rdmTray2Paper, 0);

  // The large-capacity settings answer as Tray 5 whether or not the option is installed; their
  // lock still counts.
  Set(kSetting_rdmTray26PaperLCT1, 12);
  Set(kSetting_rdmSourceOptionTypeLCT1, 0);
  EXPECT_EQ(TrayHoldsPaper(context_, 12, 0), 1);
  Set(kSetting_rdmTrayLock25, 1);
  EXPECT_EQ(TrayHoldsPaper(context_, 12, 0), 0);

  // The multi-purpose tray and the manual feed take part only when installed.
  struct Case {
    WORD paperSetting, lockSetting, optionSetting;
  } feeders[] = {
      {kSetting_rdmTray29PaperMulti, kSetting_rdmTrayLock28, kSetting_rdmSourceOptionTypeMulti},
      {kSetting_rdmTray28PaperManual, kSetting_rdmTrayLock27, kSetting_rdmSourceOptionTypeManual},
  };
  // Each feeder passes through three states while it holds paper 13: not installed gives 0,
  // installed gives 1, installed and locked gives 0 again. Unlike the large-capacity tray, both
  // the option and the lock count.
  for (const Case& c : feeders) {
    Set(c.paperSetting, 13);
    EXPECT_EQ(TrayHoldsPaper(context_, 13, 0), 0) << c.paperSetting;
    Set(c.optionSetting, 1);
    EXPECT_EQ(TrayHoldsPaper(context_, 13, 0), 1) << c.paperSetting;
    Set(c.lockSetting, 1);
    EXPECT_EQ(TrayHoldsPaper(context_, 13, 0), 0) << c.paperSetting;
    Set(c.paperSetting, 0);
  }
  // The last entry of the walk: Cut tray 2.
  Set(kSetting_rdmTray16Paper, 66);
  Set(kSetting_rdmTrayOrient15, 1);
  EXPECT_EQ(TrayHoldsPaper(context_, 66, 1), 1);
  // Auto itself holds no paper of its own for the no-Auto form: it reads Tray 1.
  EXPECT_EQ(TrayHoldsPaperNoAuto(context_, 66, 1), 0);
  // Cut tray 2 still holds 66 in orientation 1, so the 0 just before shows that this form does not
  // walk the trays. The answer becomes 1 once Tray 1 holds the same pair.
  Set(kSetting_rdmTray1Paper, 66);
  Set(kSetting_rdmTrayOrient0, 1);
  EXPECT_EQ(TrayHoldsPaperNoAuto(context_, 66, 1), 1);
}

// The same orientation rule is checked on each path that finds a tray: the fixed row, code 4 and
// the Auto walk. A path that narrowed the orientation before comparing would show up in its own
// row.
TEST_F(ConditionsTest, SetOrientationsCompareAsWholeIntegersForEveryKindOfTrayCode) {
  // A fixed tray, code 4 (found by what is installed) and Auto (found by its walk).
  struct Case {
    const char* what;
    WORD tray;
    WORD paperSetting, orientSetting, optionSetting;
  } cases[] = {
      {"Tray 1", 1, kSetting_rdmTray1Paper, kSetting_rdmTrayOrient0, 0},
      {"code 4, manual feed", 4, kSetting_rdmTray28PaperManual, kSetting_rdmTrayOrient27,
       kSetting_rdmSourceOptionTypeManual},
      {"code 4, multi-purpose tray", 4, kSetting_rdmTray29PaperMulti, kSetting_rdmTrayOrient28,
       kSetting_rdmSourceOptionTypeMulti},
      {"Auto, Cut tray 2", 7, kSetting_rdmTray16Paper, kSetting_rdmTrayOrient15, 0},
  };
  for (const Case& c : cases) {
    Set(c.paperSetting, 77);
    if (c.optionSetting) Set(c.optionSetting, 1);
    // The stored bit is 0 or 1; the orientation asked for is a whole integer.
    struct Orientation {
      INT_PTR stored;
      int asked, holds;
    } orientations[] = {{0, 0, 1}, {0, 1, 0}, {0, 2, 0}, {0, 0x10000, 0},
                        {1, 1, 1}, {1, 0, 0}, {1, 2, 0}, {1, 0x10001, 0}};
    // The large values have a low half that matches the stored bit: 0x10000 ends in 0 and 0x10001
    // in 1. Cut to 16 bits they would compare equal, so their 0 proves a comparison at full width.
    for (const Orientation& o : orientations) {
      Set(c.orientSetting, o.stored);
      EXPECT_EQ(TrayHoldsPaperAt(context_, c.tray, 77, o.asked), o.holds)
          << c.what << " stored " << o.stored << " asked " << o.asked;
    }
    Set(c.paperSetting, 0);
    // Code 4 prefers the manual feed. If its option stayed on, the next row, for the multi-purpose
    // tray, would be answered from the manual feed, whose paper was just cleared.
    if (c.optionSetting) Set(c.optionSetting, 0);
  }
}

// Conditions 856 and 857 ask the same question of two tray settings: does that tray hold the paper
// of the source tray, in the same orientation? Tray code 2 matches Tray 1 with paper 9, code 3
// holds 8 and does not.
TEST_F(ConditionsTest, CoverAndMarkTraysCompareWithTheSourceTrayReadingAutoAsTrayOne) {
  struct Case {
    WORD condition, traySetting;
  } conditions[] = {{856, kSetting_rdmCoverInputTray}, {857, kSetting_rdmMPInputTray}};
  Set(kSetting_rdmTray1Paper, 9);
  Set(kSetting_rdmTray3Paper, 9);  // Tray 3 (code 2)
  Set(kSetting_rdmTray2Paper, 8);  // Tray 2 (code 3)
  Set(kSetting_dmDefaultSource, 7);
  for (const Case& c : conditions) {
    Set(c.traySetting, 2);
    EXPECT_EQ(Eval(c.condition), 1) << c.condition;
    // Any other tray holding the same paper does not matter: Auto reads Tray 1 only.
    Set(c.traySetting, 3);
    EXPECT_EQ(Eval(c.condition), 0) << c.condition;
    // The paper still matches after this; only the set orientation differs from Tray 1, and that
    // alone makes the answer 0.
    Set(kSetting_rdmTrayOrient2, 1);
    Set(c.traySetting, 2);
    EXPECT_EQ(Eval(c.condition), 0) << c.condition;
    Set(kSetting_rdmTrayOrient2, 0);
    // Auto is read as Tray 1 only on the source side. As the cover or mark tray, 7 matches
    // nothing, the same as the codes 5 and 1000 that name no tray.
    for (INT_PTR code : {7, 5, 1000}) {
      Set(c.traySetting, code);
      EXPECT_EQ(Eval(c.condition), 0) << c.condition << " tray " << code;
    }
    Set(c.traySetting, 0);
  }
}

// A slot keeps a pointer to the item, found on first use. A failed lookup must not be remembered,
// or the setting would read 0 for the rest of the context's life.
TEST_F(ConditionsTest, TheReferenceCacheKeepsItsSlotAndLooksAMissingItemUpAgain) {
  const void* const* slots = context_->workArea->itemCache;
  EXPECT_EQ(slots[kCachedTray5Paper], nullptr);
  // No item table: the read answers 0 and leaves the slot empty.
  auto* items = context_->optionItems;
  // Takes the item table away to force a failed lookup. The pointer is kept in a local and put
  // back before the next Set, because the lookups that follow need the table again.
  context_->optionItems = nullptr;
  EXPECT_EQ(GetCachedItemValue(context_, kCachedTray5Paper), 0);
  EXPECT_EQ(slots[kCachedTray5Paper], nullptr);
  context_->optionItems = items;
  Set(kSetting_rdmTray26PaperLCT1, 12);
  EXPECT_EQ(GetCachedItemValue(context_, kCachedTray5Paper), 12);
  const void* kept = slots[kCachedTray5Paper];
  ASSERT_NE(kept, nullptr);
  // A slot naming the same setting fills on its own first use.
  EXPECT_EQ(slots[kCachedLargeCapacityPaper], nullptr);
  Set(kSetting_rdmTray26PaperLCT1, 13);
  // The new value 13 is read while the slot still holds the pointer from before: what is cached is
  // the item and not its value, so a change needs no refresh of the slot.
  EXPECT_EQ(GetCachedItemValue(context_, kCachedTray5Paper), 13);
  EXPECT_EQ(slots[kCachedTray5Paper], kept);
  EXPECT_EQ(GetCachedItemValue(context_, kCachedLargeCapacityPaper), 13);
  // Two slots that name the same setting end up with the same pointer, although each one was
  // filled by its own first read.
  EXPECT_EQ(slots[kCachedLargeCapacityPaper], kept);
}

// ---- Finishers --------------------------------------------------------------------------------

class FinisherTest : public ConditionsTest {
 protected:
  // Output paper and Tray 1 as the source, holding the paper in the given set orientation.
  void Output(WORD paper, INT_PTR setOrientation = 0) {
    Set(kSetting_rdmOutPaperSize, paper);
    Set(kSetting_dmDefaultSource, 1);
    Set(kSetting_rdmTray1Paper, paper);
    Set(kSetting_rdmTrayOrient0, setOrientation);
  }
  // Type 0 also switches the function off, so a table can use a single number for "no stapling"
  // and for each staple type. Punch works the same way.
  void Staple(INT_PTR type) {
    Set(kSetting_rdmFuncSelectStaple, type ? 1 : 0);
    Set(kSetting_rdmStapleType, type);
  }
  void Punch(INT_PTR type) {
    Set(kSetting_rdmFuncSelectPunch, type ? 1 : 0);
    Set(kSetting_rdmPunchType, type);
  }
  // v of the feed direction: dmOrientation 2 lays the page landscape.
  void Landscape(bool on) { Set(kSetting_dmOrientation, on ? 2 : 1); }
  // The answer depends on the finisher options, the output paper, the punch and staple settings
  // and the page orientation together. Tests that loop over a table therefore set up these inputs
  // for each row before they ask.
  int Feed() { return GetFinishingFeedDirection(context_); }
  // No finisher option installed.
  void ClearFinishers() {
    // The loop goes by the order of the cache slots. A finisher slot added outside this range
    // would keep its option between two rows of a table and bring a second finisher into the
    // decision.
    for (int slot = kCachedFin2000Member0; slot <= kCachedZambeziMember4; ++slot)
      Set(CachedItemSetting(static_cast<CachedItem>(slot)), 0);
  }
};

// The conditions come in pairs per finisher group, one for each set orientation. FinMF owns 823
// and 824, and a 1 needs three things at once: the group is installed, its list takes the paper,
// and the source tray holds that paper in the right orientation.
TEST_F(FinisherTest, SetOrientationConditionsNeedTheGroupThePaperAndTheTray) {
  const WORD kSetConditions[] = {750, 751, 779, 780, 823, 824};
  Output(9);
  for (WORD id : kSetConditions) EXPECT_EQ(Eval(id), 0) << id;
  EXPECT_EQ(Feed(), kFeedNoAnswer);

  Set(kSetting_rdmOutputOption2TypeFinMF, 1);
  struct Case {
    WORD paper;
    INT_PTR setOrientation;
    LONG portrait, landscape;
  } cases[] = {
      {9, 0, 1, 0}, {9, 1, 0, 1},  {8, 1, 0, 0},  // A3 is landscape-excluded
      {8, 0, 1, 0}, {11, 0, 1, 0},                // A5 and HLT pass while the group is installed
      {6, 1, 0, 1}, {2, 0, 0, 0},                 // not a FinMF paper
  };
  // Paper 9 answers 823 when set in orientation 0 and 824 when set in orientation 1. Paper 8
  // answers 823 in orientation 0 but neither condition in orientation 1, because of the landscape
  // exclusion. 779 and 750 stay 0 because their groups are not installed.
  for (const Case& c : cases) {
    Output(c.paper, c.setOrientation);
    EXPECT_EQ(Eval(823), c.portrait) << c.paper << "/" << c.setOrientation;
    EXPECT_EQ(Eval(824), c.landscape) << c.paper << "/" << c.setOrientation;
    EXPECT_EQ(Eval(779), 0);
    EXPECT_EQ(Eval(750), 0);
  }
  // The tray must hold the output paper.
  Output(9);
  // Only the tray changes here: the output paper is still 9 and FinMF is still installed, so the 0
  // comes from the missing paper in Tray 1.
  Set(kSetting_rdmTray1Paper, 8);
  EXPECT_EQ(Eval(823), 0);
}

// The paper lists can be asked without any finisher installed, and the table is run that way.
// Paper 6 is the exception for some groups: Zambezi takes it as it is, while FinMF refuses it here
// and accepts it in the test above, where the group is installed.
TEST_F(FinisherTest, PaperListsPerGroup) {
  struct Case {
    FinisherGroup group;
    WORD paper;
    int accepted;
  } cases[] = {
      {kFinisherFin1000, 6, 0},    {kFinisherFin1000, 11, 0},      {kFinisherFin1000, 517, 1},
      {kFinisherFinBF, 7, 0},      {kFinisherFinBF, 14, 1},        {kFinisherOutput14, 513, 0},
      {kFinisherOutput15, 512, 1}, {kFinisherFinDom, 11, 0},       {kFinisherFinDom, 14, 0},
      {kFinisherZambezi, 6, 1},    {kFinisherZambezi, 11, 1},      {kFinisherZambezi, 517, 0},
      {kFinisherFinMF, 6, 0},      {kFinisherFin2000Or3000, 6, 0}, {kFinisherFinMF, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsFinisherPaper(context_, c.group, c.paper), c.accepted) << c.group << "/" << c.paper;
  // HLT needs the group itself; for Fin2000 or Fin3000 only a Fin2000 option counts.
  Set(kSetting_rdmOutputOption2TypeFin3000NA2, 1);
  EXPECT_EQ(IsFinisherPaper(context_, kFinisherFin2000Or3000, 6), 0);
  Set(kSetting_rdmOutputOptionTypeFin2000EU, 1);
  EXPECT_EQ(IsFinisherPaper(context_, kFinisherFin2000Or3000, 6), 1);
  Set(kSetting_rdmOutputOption2TypeFIN4NE, 1);
  // FinDom refused paper 11 and 14 in the table; paper 6 passes here because a member option of
  // its own group, FIN4NE, has just been set.
  EXPECT_EQ(IsFinisherPaper(context_, kFinisherFinDom, 6), 1);
  EXPECT_EQ(IsLandscapeExcludedPaper(context_, 517), 1);
  EXPECT_EQ(IsLandscapeExcludedPaper(context_, 9), 0);
}

// One member option is enough for a group, and an option may belong to two groups: FIN2EU counts
// for Fin2 and for Fin50, while the option Fin50 counts for Fin50 only. A 1 from HasFin50Group
// therefore does not rule out Fin2, which has to be asked separately.
TEST_F(FinisherTest, GroupsCountAnyMemberAndShareOptions) {
  Set(kSetting_rdmOutputOption2TypeFin2Dom, 1);
  EXPECT_EQ(HasFinDomGroup(context_), 1);
  EXPECT_EQ(HasZambeziGroup(context_), 0);
  Set(kSetting_rdmOutputOption2TypeFin2Dom, 0);
  Set(kSetting_rdmOutputOption2TypeFIN2EU, 1);
  EXPECT_EQ(HasFin2Group(context_), 1);
  EXPECT_EQ(HasFin50Group(context_), 1);
  Set(kSetting_rdmOutputOption2TypeFIN2EU, 0);
  Set(kSetting_rdmOutputOption2TypeFin50, 1);
  EXPECT_EQ(HasFin2Group(context_), 0);
  EXPECT_EQ(HasFin50Group(context_), 1);
}

// A staple type fixes an edge of the page, so turning the page swaps the feed: type 33 needs the
// short edge in portrait and the long edge in landscape, and type 34 the reverse. Without a staple
// either edge will do. Type 65 and paper 11 have no answer for this finisher.
TEST_F(FinisherTest, FeedDirectionWithOnlyFin1000) {
  Set(kSetting_rdmOutputOptionTypeFin1000, 1);
  struct Case {
    WORD paper;
    INT_PTR staple;
    bool landscape;
    int feed;
  } cases[] = {
      {9, 0, false, kFeedEither},    {9, 33, false, kFeedShortEdge}, {9, 33, true, kFeedLongEdge},
      {9, 34, false, kFeedLongEdge}, {9, 34, true, kFeedShortEdge},  {9, 65, false, kFeedNoAnswer},
      {11, 0, false, kFeedNoAnswer},
  };
  for (const Case& c : cases) {
    Output(c.paper);
    Staple(c.staple);
    Landscape(c.landscape);
    EXPECT_EQ(Feed(), c.feed) << c.paper << "/" << c.staple << "/" << c.landscape;
    // The two helpers report only their own exact direction, so both are 0 for kFeedEither and for
    // kFeedNoAnswer. A caller that must tell those two apart has to ask GetFinishingFeedDirection.
    EXPECT_EQ(RequiresShortEdgeFeed(context_), c.feed == kFeedShortEdge ? 1 : 0);
    EXPECT_EQ(RequiresLongEdgeFeed(context_), c.feed == kFeedLongEdge ? 1 : 0);
  }
}

// A punch type that has a rule decides before the staple is looked at. FinMF with punch 2 and
// staple 33 feeds the long edge because of the punch; with punch 4, which has no rule, staple 68
// decides and asks for the short edge. A no-punch option makes the punch type count for nothing.
TEST_F(FinisherTest, FeedDirectionPunchRuleBeforeStapleRule) {
  struct Case {
    const char* what;
    std::initializer_list<WORD> installed;
    INT_PTR punch, staple;
    bool landscape;
    int feed;
  } cases[] = {
      {"FinMF punch 2", {kSetting_rdmOutputOption2TypeFinMF}, 2, 33, false, kFeedLongEdge},
      {"FinMF punch 2 landscape", {kSetting_rdmOutputOption2TypeFinMF}, 2, 0, true, kFeedShortEdge},
      {"FinMF no-punch option",
       {kSetting_rdmOutputOption2TypeFinMF, kSetting_rdmOutputOption2TypeFIN1NoPunch},
       2,
       0,
       false,
       kFeedEither},
      {"FinMF unlisted punch", {kSetting_rdmOutputOption2TypeFinMF}, 4, 68, false, kFeedShortEdge},
      {"Fin50 alone staple 68", {kSetting_rdmOutputOption2TypeFin50}, 0, 68, false, kFeedNoAnswer},
      {"Fin2 staple 68",
       {kSetting_rdmOutputOption2TypeFin50, kSetting_rdmOutputOption2TypeFIN2NA},
       0,
       68,
       false,
       kFeedShortEdge},
      {"Fin3 punch 66", {kSetting_rdmOutputOption2TypeFin100}, 66, 0, false, kFeedShortEdge},
      {"Fin2 punch 49 (not in its table)", {kSetting_rdmOutputOption2TypeFIN2NA}, 49, 50, true, kFeedEither},
      {"Fin2000 punch 49", {kSetting_rdmOutputOptionTypeFin2000}, 49, 0, true, kFeedLongEdge},
      {"Fin2000 with Fin3000's no-punch",
       {kSetting_rdmOutputOptionTypeFin2000, kSetting_rdmOutputOption2TypeFin3000NoPunch},
       49,
       0,
       true,
       kFeedEither},
      {"FinBF staple 33", {kSetting_rdmOutputOptionTypeFinBF}, 1, 33, false, kFeedEither},
      {"output 14 staple 50", {kSetting_rdmOutputOptionType14}, 0, 50, false, kFeedLongEdge},
      {"output 15 staple 49", {kSetting_rdmOutputOptionType15}, 0, 49, false, kFeedEither},
      {"FinDom punch 51", {kSetting_rdmOutputOption2TypeFin1Dom}, 51, 0, true, kFeedShortEdge},
  };
  for (const Case& c : cases) {
    // The rows install different groups, and the groups are tried in an order, so an option left
    // from an earlier row could decide in place of the one being tested.
    ClearFinishers();
    Output(9);
    SetAll(c.installed, 1);
    Punch(c.punch);
    Staple(c.staple);
    Landscape(c.landscape);
    EXPECT_EQ(Feed(), c.feed) << c.what;
  }
}

// The Fin2 branch reads Fin3's no-punch option (10097) and the Fin50 branch reads Fin2's
// (10093). The device table is kept as it reads; this pins it.
TEST_F(FinisherTest, FeedDirectionNoPunchOptionsOfTheFin2AndFin50Branches) {
  struct Case {
    const char* what;
    std::initializer_list<WORD> installed;
    int feed;
  } cases[] = {
      {"Fin2 punches", {kSetting_rdmOutputOption2TypeFIN2NA}, kFeedLongEdge},
      {"Fin2 ignores its own no-punch option",
       {kSetting_rdmOutputOption2TypeFIN2NA, kSetting_rdmOutputOption2TypeFIN2NoPunch},
       kFeedLongEdge},
      {"Fin2 stops punching on Fin3's",
       {kSetting_rdmOutputOption2TypeFIN2NA, kSetting_rdmOutputOption2TypeFIN3NoPunch},
       kFeedEither},
      {"Fin50 punches", {kSetting_rdmOutputOption2TypeFin50}, kFeedLongEdge},
      {"Fin50 ignores Fin3's no-punch option",
       {kSetting_rdmOutputOption2TypeFin50, kSetting_rdmOutputOption2TypeFIN3NoPunch},
       kFeedLongEdge},
  };
  for (const Case& c : cases) {
    ClearFinishers();
    Output(9);
    SetAll(c.installed, 1);
    // With the staple off, a punch that counts shows as kFeedLongEdge and one that is ignored as
    // kFeedEither, so the answer alone tells whether the no-punch option took effect.
    Punch(2);
    Staple(0);
    Landscape(false);
    EXPECT_EQ(Feed(), c.feed) << c.what;
  }
  // Fin50 stops punching only when Fin2's no-punch option is set, and that option makes the
  // Fin2 branch decide, so Fin50's own punch rule never sees it.
  ClearFinishers();
  Output(9);
  SetAll({kSetting_rdmOutputOption2TypeFin50, kSetting_rdmOutputOption2TypeFIN2NoPunch}, 1);
  Punch(2);
  // The staple makes the two outcomes differ: type 68 would ask for the short edge in the Fin2
  // branch, as the table of the previous test shows, so the long edge below can only come from
  // punch 2.
  Staple(68);
  EXPECT_EQ(Feed(), kFeedLongEdge);
}

// ---- Rolls, cut sheets and folding ------------------------------------------------------------

class FoldingTest : public ConditionsTest {
 protected:
  // Without a paper setting only the source tray changes and the loaded papers stay as they are.
  // Id 0 is used as "no setting" here.
  void Source(WORD tray, WORD paperSetting = 0, WORD paper = 0) {
    Set(kSetting_dmDefaultSource, tray);
    if (paperSetting) Set(paperSetting, paper);
  }
  void Output(WORD paper) { Set(kSetting_rdmOutPaperSize, paper); }
  void Units(INT_PTR folder, INT_PTR fan) {
    Set(kSetting_rdmOutputOption3TypeFoldingFolder, folder);
    Set(kSetting_rdmOutputOption3TypeFoldingFan, fan);
  }
  void Type(INT_PTR type) { Set(kSetting_rdmFoldingType, type); }
};

// The conditions do not read the same request: 763 and 765 are driven through rdmOutPaperSize, 764
// through dmPaperSize. What is loaded in the source tray decides which sizes pass; a cut tray with
// 8 loaded takes 8 but not 9, and one with 0 loaded takes neither 8 nor 393.
TEST_F(FoldingTest, RollSizeFromTheSourceRollOrCutTray) {
  Source(287, kSetting_rdmTray17Paper, 533);
  for (auto [paper, expected] :
       {std::pair{268, 1}, {66, 1}, {8, 0}, {384, 1}, {256, 1}, {448, 1}, {449, 0}}) {
    Output(static_cast<WORD>(paper));
    EXPECT_EQ(Eval(763), expected) << paper;
    EXPECT_EQ(Eval(765), expected) << paper;
  }
  Source(295, kSetting_rdmTray15Paper, 8);
  struct Case {
    WORD loaded, paper;
    LONG expected;
  } cases[] = {{8, 8, 1},   {8, 9, 0},   {390, 8, 1}, {390, 9, 1}, {449, 518, 1},
               {390, 7, 0}, {8, 256, 1}, {0, 393, 0}, {0, 8, 0}};
  for (const Case& c : cases) {
    Set(kSetting_rdmTray15Paper, c.loaded);
    Set(kSetting_dmPaperSize, c.paper);
    EXPECT_EQ(Eval(764), c.expected) << c.loaded << "/" << c.paper;
  }
  // Tray 1 is neither a roll nor a cut tray, so the three conditions place no restriction and
  // answer 1. Their 1 means "not ruled out" and does not say that a roll is in use.
  Source(1);
  Output(7);
  for (WORD id : {763, 764, 765}) EXPECT_EQ(Eval(id), 1) << id;
}

// From Tray 1 condition 786 depends on the folding unit, the type and the output size. Type 8
// accepts paper 8 with a folder or a fan folder, type 5 refuses it but accepts 256, and without a
// unit both answer 0.
TEST_F(FoldingTest, FolderSizeByUnitAndTypeFromTrayOne) {
  Source(1);
  struct Case {
    INT_PTR folder, fan, type;
    WORD output;
    LONG expected;
  } cases[] = {
      {1, 0, 8, 8, 1}, {1, 0, 0, 8, 0}, {1, 0, 5, 8, 0},   {1, 0, 5, 256, 1}, {1, 0, 7, 256, 0},
      {1, 0, 3, 8, 0}, {0, 1, 8, 8, 1}, {0, 1, 5, 449, 1}, {0, 0, 8, 8, 0},   {0, 0, 5, 256, 0},
  };
  for (const Case& c : cases) {
    Units(c.folder, c.fan);
    Type(c.type);
    Output(c.output);
    EXPECT_EQ(Eval(786), c.expected) << c.folder << c.fan << " type " << c.type << " output " << c.output;
    EXPECT_EQ(Eval(787), 0);
  }
}

// Roll 529 and output 8 stay fixed, so only the unit and the type can change the answer. Type 6
// shows that the unit matters: it passes with the folder and fails with the fan folder alone,
// while type 0 passes with either.
TEST_F(FoldingTest, FolderSizeFromARollBySet) {
  Source(287, kSetting_rdmTray17Paper, 529);
  Output(8);
  struct Case {
    INT_PTR folder, fan, type;
    LONG expected;
  } cases[] = {
      {1, 0, 7, 0},
      {1, 0, 0, 1},
      {1, 0, 6, 1},
      {1, 0, 5, 0},
      // Types 2 and 3 go on to the fan folder.
      {1, 1, 2, 0},
      {0, 1, 6, 0},
      {0, 1, 0, 1},
      {0, 1, 4, 1},
      {0, 1, 7, 0},
  };
  for (const Case& c : cases) {
    Units(c.folder, c.fan);
    Type(c.type);
    EXPECT_EQ(Eval(786), c.expected) << c.folder << c.fan << " type " << c.type;
  }
  // Without a unit no type may pass, not even 0 and 6, which the folder accepts for this same roll
  // and output.
  for (INT_PTR type = 0; type <= 8; ++type) {
    Units(0, 0);
    Type(type);
    EXPECT_EQ(Eval(786), 0) << type;
  }
}

// Condition 787 looks at the paper loaded in the source tray and the output size, with no folding
// unit or type set by the test. Roll 538 takes output 267 but not 66.
TEST_F(FoldingTest, FoldingSizeFromTheSourcePaper) {
  struct Case {
    WORD source, paperSetting, orientSetting, loaded;
    INT_PTR orient;
    WORD output;
    LONG expected;
  } cases[] = {
      {287, kSetting_rdmTray17Paper, 0, 538, 0, 267, 1},
      {287, kSetting_rdmTray17Paper, 0, 538, 0, 66, 0},
      {287, kSetting_rdmTray17Paper, 0, 526, 0, 384, 1},
      {287, kSetting_rdmTray17Paper, 0, 449, 0, 256, 1},
      {287, kSetting_rdmTray17Paper, 0, 66, 0, 66, 0},  // a roll is read portrait-set
      {295, kSetting_rdmTray15Paper, kSetting_rdmTrayOrient14, 66, 1, 66, 1},
      {295, kSetting_rdmTray15Paper, kSetting_rdmTrayOrient14, 66, 0, 66, 0},
      {296, kSetting_rdmTray16Paper, kSetting_rdmTrayOrient15, 512, 0, 512, 1},
      {296, kSetting_rdmTray16Paper, kSetting_rdmTrayOrient15, 518, 0, 518, 0},
      {296, kSetting_rdmTray16Paper, kSetting_rdmTrayOrient15, 390, 1, 448, 1},
      {296, kSetting_rdmTray16Paper, kSetting_rdmTrayOrient15, 390, 1, 8, 0},
  };
  for (const Case& c : cases) {
    Source(c.source, c.paperSetting, c.loaded);
    // Roll rows name no orientation setting, so nothing is written for them. For the cut trays the
    // orientation decides: 66 loaded for output 66 gives 1 in orientation 1 and 0 in orientation
    // 0.
    if (c.orientSetting) Set(c.orientSetting, c.orient);
    Output(c.output);
    EXPECT_EQ(Eval(787), c.expected) << c.source << ": " << c.loaded << "/" << c.orient << " -> " << c.output;
  }
}

TEST_F(FoldingTest, CornerPunchAndStampByTypeAndUnits) {
  struct Case {
    WORD source, paperSetting, loaded, output;
    INT_PTR folder, fan, type;
    LONG corner, punch, stamp;
  } cases[] = {
      {287, kSetting_rdmTray17Paper, 527, 9, 1, 0, 8, 0, 1, 1},
      {287, kSetting_rdmTray17Paper, 525, 9, 1, 0, 8, 0, 1, 1},
      {295, kSetting_rdmTray15Paper, 9, 9, 1, 0, 8, 0, 1, 1},
      {295, kSetting_rdmTray15Paper, 1, 1, 1, 0, 8, 0, 0, 1},
      {287, kSetting_rdmTray17Paper, 529, 8, 1, 0, 8, 0, 0, 0},
      {287, kSetting_rdmTray17Paper, 529, 8, 1, 0, 0, 0, 1, 1},  // set 5 lacks A3 from A2 width
      {287, kSetting_rdmTray17Paper, 538, 267, 1, 0, 0, 1, 1, 1},
      {287, kSetting_rdmTray17Paper, 538, 268, 1, 0, 0, 0, 0, 1},
      {287, kSetting_rdmTray17Paper, 538, 268, 1, 0, 7, 1, 1, 1},
      {287, kSetting_rdmTray17Paper, 538, 268, 1, 0, 6, 1, 1, 1},
      {287, kSetting_rdmTray17Paper, 538, 267, 1, 0, 5, 0, 0, 0},
      {287, kSetting_rdmTray17Paper, 538, 267, 1, 0, 1, 0, 0, 1},
      {287, kSetting_rdmTray17Paper, 538, 267, 0, 0, 0, 1, 0, 0},  // corner needs no folder
      {287, kSetting_rdmTray17Paper, 538, 267, 1, 1, 0, 0, 0, 0},  // a fan folder stops all three
  };
  // One setup is put to three conditions because their rules differ. Roll 538 to output 268 with
  // the folder allows only the stamp for type 0, but corner, punch and stamp for types 6 and 7.
  // For output 267, type 1 leaves only the stamp and type 5 leaves none of the three.
  for (const Case& c : cases) {
    Source(c.source, c.paperSetting, c.loaded);
    Output(c.output);
    Units(c.folder, c.fan);
    Type(c.type);
    EXPECT_EQ(Eval(788), c.corner) << c.loaded << "->" << c.output << " type " << c.type;
    EXPECT_EQ(Eval(789), c.punch) << c.loaded << "->" << c.output << " type " << c.type;
    EXPECT_EQ(Eval(790), c.stamp) << c.loaded << "->" << c.output << " type " << c.type;
  }
}

// Each condition is tied to one tray and reads it even though the source is Tray 1. The ids do not
// run on with the trays: 802, 803, 813 and 814 read rdmTray17Paper to rdmTray20Paper, and 804 and
// 805 the two cut trays. Equal sizes suffice for a cut tray with 8, but 9 loaded as a roll does
// not feed output 9.
TEST_F(FoldingTest, EachRollAndCutTrayFeedsTheFolderWhateverTheSource) {
  Source(1);
  struct Case {
    WORD condition, paperSetting, loaded, output;
    LONG expected;
  } cases[] = {
      {802, kSetting_rdmTray17Paper, 533, 66, 1},  {803, kSetting_rdmTray18Paper, 533, 8, 0},
      {813, kSetting_rdmTray19Paper, 449, 256, 1}, {813, kSetting_rdmTray19Paper, 449, 8, 0},
      {814, kSetting_rdmTray20Paper, 526, 449, 1}, {814, kSetting_rdmTray20Paper, 9, 9, 0},
      {804, kSetting_rdmTray15Paper, 8, 8, 1},     {804, kSetting_rdmTray15Paper, 9, 8, 0},
      {805, kSetting_rdmTray16Paper, 390, 390, 1}, {805, kSetting_rdmTray16Paper, 390, 9, 0},
  };
  for (const Case& c : cases) {
    Set(c.paperSetting, c.loaded);
    Output(c.output);
    EXPECT_EQ(Eval(c.condition), c.expected) << c.condition << ": " << c.loaded << " -> " << c.output;
  }
}

// ---- Custom sizes and the dispatcher ----------------------------------------------------------

TEST_F(ConditionsTest, CustomLengthsAgainstTheFeederAndTheSideLimit) {
  // These conditions answer 1 when the custom size is too large. Values come in neighbouring pairs
  // around each limit: 94488 passes from tray 4 and 94489 does not. From tray 1 the limit depends
  // on the address type: 708661 for type 0, 1417322 for type 1, and for type 2 even 5000000
  // passes.
  struct Case {
    INT_PTR tray, addressType, length;
    LONG expected;
  } cases[] =
      {
          {4, 0, 94488, 0},       {4, 0, 94489, 1},   {1, 0, 708661, 0},  {1, 0, 708662, 1},
          {1, 1, 708662, 0},      {1, 1, 1417322, 0}, {1, 1, 1417323, 1}, {1, 2, 5000000, 0},
          {0x10004, 0, 94489, 1},  // the tray compares in its low 16 bits (stored as u16)
      };
  const WORD kFeederConditions[][3] = {
      {871, kSetting_rdmPaperFreeSizeLength, kSetting_rdmPaperFreeSizeTray},
      {872, kSetting_rdmPrintFreeSizeLength, kSetting_rdmPrintFreeSizeTray},
      {879, kSetting_wdmFreeSizeLength, kSetting_wdmFreeSizeTray},
  };
  for (const auto& condition : kFeederConditions) {
    // The three conditions share one table and rdmAddressType, but each has its own length and
    // tray setting, so a condition that read another's tray would fail on the tray 4 rows.
    for (const Case& c : cases) {
      Set(condition[2], c.tray);
      Set(kSetting_rdmAddressType, c.addressType);
      SetMappedValue(context_, condition[1], c.length);
      EXPECT_EQ(Eval(condition[0]), c.expected)
          << condition[0] << " " << c.tray << "/" << c.addressType << "/" << c.length;
    }
  }
  const WORD kSideConditions[][2] = {
      {873, kSetting_rdmPaperFreeSizeLength}, {874, kSetting_rdmPrintFreeSizeLength},
      {875, kSetting_rdmPaperFreeSizeWidth},  {876, kSetting_rdmPrintFreeSizeWidth},
      {877, kSetting_rdmPaperFreeSizeWidth},  {878, kSetting_rdmPrintFreeSizeWidth},
      {880, kSetting_wdmFreeSizeLength},      {881, kSetting_wdmFreeSizeWidth},
      {882, kSetting_wdmFreeSizeWidth},
  };
  // Here one limit holds for each side setting, with no tray or address type involved: 154771
  // passes and 154772 does not. Some ids read the same setting, such as 875 and 877, and must then
  // give the same answers.
  for (const auto& condition : kSideConditions) {
    // A negative value reads as a huge unsigned length.
    for (auto [value, expected] : {std::pair{INT_PTR{154771}, 0}, {INT_PTR{154772}, 1}, {INT_PTR{-1}, 1}}) {
      SetMappedValue(context_, condition[1], value);
      EXPECT_EQ(Eval(condition[0]), expected) << condition[0] << " " << value;
    }
    SetMappedValue(context_, condition[1], 0);
  }
}

TEST_F(ConditionsTest, IdsWithoutAConditionAnswerZero) {
  // Make every tray, finisher and fold question true where it can be.
  Set(kSetting_dmOrientation, 2);
  // 885 to 887 belong here although they have numbers among the resolution conditions: the
  // resolution tests expect 0 for them as well.
  for (WORD id :
       {WORD{745}, WORD{934}, WORD{885}, WORD{886}, WORD{887}, WORD{742}, WORD{935}, WORD{0}, WORD{0xFFFF}})
    EXPECT_EQ(Eval(id), 0) << id;
  // A counter-check under the same settings: 839 answers 1, so the zeros above come from the ids
  // themselves and not from a context in which nothing is true.
  EXPECT_EQ(Eval(839), 1);
}

// Runs a condition through the whole rule path, from the text of a description to the judge of a
// choice. It uses SettingsTest because it opens a description of its own, while ConditionsTest
// would already have opened one in SetUp.
TEST_F(SettingsTest, ARuleReadsTheSheetOrientationCondition) {
  ASSERT_TRUE(
      Open("*UIResDLLName: \"QV48L8RS.DLL\"\n*Judge 1=Land: RPD_PrintPaperOrient == 1\n"
           "*Exclusive: { RPD_IDC_PRESET_CHOICE_OUTPUT Land NULL NULL NULL NULL NULL NULL }\n"));
  const ConstraintRow* row = FindConstraintRow(FindRpdName("RPD_IDC_PRESET_CHOICE_OUTPUT")->key, context_);
  ASSERT_NE(row, nullptr);
  // A judge that holds disables the choice. Orientation 2 makes the condition 1, so Land is true
  // and the answer is 1; with orientation 1 Land is false and the choice stays enabled. Index 0
  // picks Land, the first judge of the row.
  for (auto [orientation, disabled] : {std::pair{1, 0}, {2, 1}}) {
    SetItemValue(context_, kSetting_dmOrientation, orientation);
    EXPECT_EQ(EvaluateDisableJudge(row, 0, context_), disabled) << orientation;
  }
}

}  // namespace
