// Finisher groups, the papers each finisher accepts, and the feed direction that staple and
// punch positions require.
#include "settings/paper/output_paper.h"
#include "settings/rules/conditions.h"
#include "settings/store/item_cache.h"

namespace {

// Walks the cache slots from first to last inclusive, so a group's members must stay consecutive
// and in order in CachedItem. A slot inserted between two members would be counted as part of the
// group. Passing the same slot twice tests that single option.
bool AnyInstalled(PrinterContext* context, CachedItem first, CachedItem last) {
  for (int slot = first; slot <= last; ++slot)
    if (GetCachedItemValue(context, static_cast<CachedItem>(slot)) != 0) return true;
  return false;
}

// Gives the Zambezi row a function to call, because a null takesHLT means the paper is refused.
int Always(PrinterContext*) { return 1; }

// Paper lists end with 0.
const WORD kPapersCommon[] = {1, 3, 5, 7, 8, 9, 12, 13, 14, 93, 513, 514, 517, 0};
// The shortest of the finisher lists: it drops 7, 13, 93, 513, 514 and 517 from the common one.
const WORD kPapersFinBF[] = {1, 3, 5, 8, 9, 12, 14, 0};
// The common list without 513 and 514.
const WORD kPapersOutput14[] = {1, 3, 5, 7, 8, 9, 12, 13, 14, 93, 517, 0};
// The common list plus 512.
const WORD kPapersOutput15[] = {1, 3, 5, 7, 8, 9, 12, 13, 14, 93, 512, 513, 514, 517, 0};
const WORD kPapersFinDom[] = {1, 3, 5, 8, 9, 12, 13, 0};
// Differs from the common list by taking 512 and leaving out 93 and 517.
const WORD kPapersZambezi[] = {1, 3, 5, 7, 8, 9, 12, 13, 14, 512, 513, 514, 0};
// Papers refused landscape-set whatever the finisher. The list is applied on top of the finisher's
// own list, not instead of it.
const WORD kPapersLandscapeExcluded[] = {3, 5, 8, 12, 14, 512, 513, 514, 517, 0};

// This code and the next are in none of the lists above, so the flags in FinisherPapers decide
// them.
const WORD kPaperA5 = 11;
const WORD kPaperHLT = 6;

struct FinisherPapers {
  const WORD* list;
  bool takesA5;
  // A function rather than a flag, because the answer can depend on the option installed. In the
  // first row, Fin3000 alone does not take this paper; a Fin2000 option must be present.
  int (*takesHLT)(PrinterContext*);  // nullptr: never
};
// In the order of FinisherGroup.
const FinisherPapers kFinisherPapers[kFinisherGroupCount] = {
    {kPapersCommon, true, HasFin2000Group},  // Fin2000 or Fin3000
    {kPapersCommon, false, nullptr},         // Fin1000
    {kPapersFinBF, false, nullptr},          // FinBF
    {kPapersOutput14, false, nullptr},       // output type 14
    {kPapersOutput15, false, nullptr},       // output type 15
    {kPapersCommon, true, HasFinMFGroup},    // FinMF
    {kPapersCommon, true, HasFin2Group},     // Fin2
    {kPapersCommon, true, HasFin50Group},    // Fin50
    {kPapersCommon, true, HasFin3Group},     // Fin3
    {kPapersFinDom, false, HasFinDomGroup},  // FinDom
    {kPapersZambezi, true, Always},          // Zambezi
};

// The terminator doubles as "no paper", so looking up 0 finds nothing.
bool InList(const WORD* list, WORD paper) {
  for (; *list; ++list)
    if (*list == paper) return true;
  return false;
}

}  // namespace

int HasFin2000Group(PrinterContext* context) {
  return AnyInstalled(context, kCachedFin2000Member0, kCachedFin2000Member4) ? 1 : 0;
}
int HasFin3000Group(PrinterContext* context) {
  return AnyInstalled(context, kCachedFin3000Member0, kCachedFin3000Member4) ? 1 : 0;
}
// The conditional binds more loosely than ||, so the 1 or 0 covers both groups together.
int HasFin2000Or3000(PrinterContext* context) {
  return HasFin2000Group(context) || HasFin3000Group(context) ? 1 : 0;
}
int HasFinMFGroup(PrinterContext* context) {
  return AnyInstalled(context, kCachedFinMFMember0, kCachedFinMFMember4) ? 1 : 0;
}
int HasFin2Group(PrinterContext* context) {
  return AnyInstalled(context, kCachedFin2Member0, kCachedFin2Member3) ? 1 : 0;
}
int HasFin50Group(PrinterContext* context) {
  return AnyInstalled(context, kCachedFin50Member0, kCachedFin50Member4) ? 1 : 0;
}
int HasFin3Group(PrinterContext* context) {
  return AnyInstalled(context, kCachedFin3Member0, kCachedFin3Member4) ? 1 : 0;
}
int HasFinDomGroup(PrinterContext* context) {
  return AnyInstalled(context, kCachedFinDomMember0, kCachedFinDomMember5) ? 1 : 0;
}
int HasZambeziGroup(PrinterContext* context) {
  return AnyInstalled(context, kCachedZambeziMember0, kCachedZambeziMember4) ? 1 : 0;
}

// Groups with a single option pass the same slot as both ends of the range. The count value and
// anything outside the enum answer 0.
int IsFinisherGroupInstalled(PrinterContext* context, FinisherGroup group) {
  switch (group) {
    case kFinisherFin2000Or3000:
      return HasFin2000Or3000(context);
    case kFinisherFin1000:
      return AnyInstalled(context, kCachedFin1000Member0, kCachedFin1000Member0) ? 1 : 0;
    case kFinisherFinBF:
      return AnyInstalled(context, kCachedFinBFMember0, kCachedFinBFMember0) ? 1 : 0;
    case kFinisherOutput14:
      return AnyInstalled(context, kCachedOutput14Member0, kCachedOutput14Member0) ? 1 : 0;
    case kFinisherOutput15:
      return AnyInstalled(context, kCachedOutput15Member0, kCachedOutput15Member0) ? 1 : 0;
    case kFinisherFinMF:
      return HasFinMFGroup(context);
    case kFinisherFin2:
      return HasFin2Group(context);
    case kFinisherFin50:
      return HasFin50Group(context);
    case kFinisherFin3:
      return HasFin3Group(context);
    case kFinisherFinDom:
      return HasFinDomGroup(context);
    case kFinisherZambezi:
      return HasZambeziGroup(context);
    case kFinisherGroupCount:
      break;
  }
  return 0;
}

// Checks the range before group is used as an index into kFinisherPapers. Example: paper 6 with
// Fin2 is in no list and is not 11, so HasFin2Group decides; with Fin1000 the null takesHLT leads
// to 0.
int IsFinisherPaper(PrinterContext* context, FinisherGroup group, WORD paper) {
  if (group < 0 || group >= kFinisherGroupCount || paper == 0) return 0;
  const FinisherPapers& papers = kFinisherPapers[group];
  if (InList(papers.list, paper)) return 1;
  if (paper == kPaperA5) return papers.takesA5 ? 1 : 0;
  if (paper == kPaperHLT && papers.takesHLT) return papers.takesHLT(context);
  return 0;
}

int IsLandscapeExcludedPaper(PrinterContext*, WORD paper) {
  return paper != 0 && InList(kPapersLandscapeExcluded, paper) ? 1 : 0;
}

// Three tests must pass: the group is installed, its finisher accepts the effective output paper,
// and the tray in dmDefaultSource holds that paper with set orientation 0.
int IsFinisherPortraitSet(PrinterContext* context, FinisherGroup group) {
  if (!IsFinisherGroupInstalled(context, group)) return 0;
  WORD paper = GetEffectiveOutputPaper(context);
  if (!IsFinisherPaper(context, group, paper)) return 0;
  return TrayHoldsPaper(context, paper, 0);
}

// Works like the portrait test but also drops the excluded papers. Example: paper 8 is in the
// common list, yet it answers 0 here even when the tray holds it landscape-set, while paper 9 goes
// on to the tray test.
int IsFinisherLandscapeSet(PrinterContext* context, FinisherGroup group) {
  if (!IsFinisherGroupInstalled(context, group)) return 0;
  WORD paper = GetEffectiveOutputPaper(context);
  if (!IsFinisherPaper(context, group, paper) || IsLandscapeExcludedPaper(context, paper)) return 0;
  return TrayHoldsPaper(context, paper, 1);
}

// ---- Feed direction -------------------------------------------------------------------------

namespace {

// Code lists end with 0. "v-first" answers long edge when the page lies landscape, short edge
// otherwise; "v-second" the other way round.
struct PunchTable {
  // Searched before vSecond and fixedCode, so a code entered in two places takes the first
  // meaning.
  const WORD* vFirst;
  const WORD* vSecond;
  WORD fixedCode;  // 0: none
  // Returned as it stands, whatever the page orientation.
  int fixedAnswer;
};
// Same scheme as PunchTable, with one more list for positions that either edge can reach. A code
// found nowhere in the table gives kFeedNoAnswer.
struct StapleTable {
  const WORD* vFirst;
  const WORD* vSecond;
  const WORD* either;
  WORD fixedCode;  // 0: none
  int fixedAnswer;
};

// Holds just the terminator, so HasCode finds nothing in it. It fills a column without codes,
// since HasCode reads the list without testing for null.
const WORD kNone[] = {0};
const WORD kPunchFirstP1[] = {1, 17, 33, 49, 0};
const WORD kPunchSecondP1[] = {2, 3, 18, 19, 34, 35, 50, 51, 0};
// The P2 lists are the P1 lists without 49, 50 and 51. With P2 those codes fall through to the
// staple rule.
const WORD kPunchFirstP2[] = {1, 17, 33, 0};
const WORD kPunchSecondP2[] = {2, 3, 18, 19, 34, 35, 0};
const PunchTable kPunchP1 = {kPunchFirstP1, kPunchSecondP1, 0, 0};
const PunchTable kPunchP2 = {kPunchFirstP2, kPunchSecondP2, 0, 0};
// P1 plus code 66, which demands the short edge in both page orientations.
const PunchTable kPunchP3 = {kPunchFirstP1, kPunchSecondP1, 66, kFeedShortEdge};

// The names of the staple lists spell out their codes. The same code can sit in different columns
// per finisher: 34 is v-second for Fin2000 or Fin3000 but "either" for FinBF.
const WORD kStaple33_65[] = {33, 65, 0};
const WORD kStaple34_66_67[] = {34, 66, 67, 0};
const WORD kStaple49_50[] = {49, 50, 0};
const WORD kStaple33[] = {33, 0};
const WORD kStaple34[] = {34, 0};
const WORD kStaple65[] = {65, 0};
const WORD kStaple66_67[] = {66, 67, 0};
const WORD kStaple33_34[] = {33, 34, 0};
const WORD kStaple49[] = {49, 0};
const WORD kStaple50[] = {50, 0};

struct FeedBranch {
  // Zambezi has no branch in the table, so a device with that group alone gets kFeedNoAnswer.
  FinisherGroup group;      // installed test and paper list
  const PunchTable* punch;  // nullptr: no punch rule
  CachedItem noPunch[2];    // the punch rule applies only when these are 0; kCachedItemCount: unused
  StapleTable staple;
};

// The first installed branch decides. Branch Fin2 tests 10097 (a Fin3 option) and branch Fin50
// tests 10093 (a Fin2 option) as their no-punch options: that is how the device table reads, so
// it is kept.
const FeedBranch kFeedBranches[] = {
    {kFinisherFin2000Or3000,
     &kPunchP1,
     {kCachedFin2000Member4, kCachedFin3000Member4},
     {kStaple33_65, kStaple34_66_67, kStaple49_50, 0, 0}},
    {kFinisherFin1000, nullptr, {kCachedItemCount, kCachedItemCount}, {kStaple33, kStaple34, kNone, 0, 0}},
    {kFinisherFinBF,
     nullptr,
     {kCachedItemCount, kCachedItemCount},
     {kStaple65, kStaple66_67, kStaple33_34, 68, kFeedShortEdge}},
    {kFinisherOutput14, nullptr, {kCachedItemCount, kCachedItemCount}, {kStaple49, kStaple50, kNone, 0, 0}},
    {kFinisherOutput15,
     nullptr,
     {kCachedItemCount, kCachedItemCount},
     {kStaple65, kStaple66_67, kStaple49_50, 0, 0}},
    {kFinisherFinMF,
     &kPunchP1,
     {kCachedFinMFMember4, kCachedItemCount},
     {kStaple33_65, kStaple34_66_67, kStaple49_50, 68, kFeedShortEdge}},
    {kFinisherFin2,
     &kPunchP2,
     {kCachedFin3Member4, kCachedItemCount},
     {kStaple33_65, kStaple34_66_67, kStaple49_50, 68, kFeedShortEdge}},
    {kFinisherFin50,
     &kPunchP1,
     {kCachedFin50Member4, kCachedItemCount},
     {kStaple33_65, kStaple34_66_67, kStaple49_50, 0, 0}},
    {kFinisherFin3,
     &kPunchP3,
     {kCachedFin3Member4, kCachedItemCount},
     {kStaple33_65, kStaple34_66_67, kStaple49_50, 68, kFeedShortEdge}},
    {kFinisherFinDom,
     &kPunchP1,
     {kCachedFinDomMember4, kCachedItemCount},
     {kStaple33_65, kStaple34_66_67, kStaple49_50, 68, kFeedShortEdge}},
};

// Compares the setting at full width, without cutting it to 16 bits first. A setting of 0 matches
// nothing, as 0 ends the list.
bool HasCode(const WORD* list, INT_PTR code) {
  for (; *list; ++list)
    if (*list == code) return true;
  return false;
}

// Example: staple code 33 in a v-first list gives the long edge on a landscape page and the short
// edge on a portrait one; a v-second code gives the reverse.
int ByOrientation(bool first, int landscape) {
  if (first) return landscape ? kFeedLongEdge : kFeedShortEdge;
  return landscape ? kFeedShortEdge : kFeedLongEdge;
}

// kFeedNoAnswer here means "go on to the staple rule".
int PunchRule(PrinterContext* context, const FeedBranch& branch, int landscape) {
  if (!branch.punch) return kFeedNoAnswer;
  // One installed option from this pair is enough to skip the punch rule. The filler value must be
  // tested first, since it is the count and not a real cache slot.
  for (CachedItem slot : branch.noPunch)
    if (slot != kCachedItemCount && GetCachedItemValue(context, slot) != 0) return kFeedNoAnswer;
  // The punch type counts only while punching is switched on.
  if (GetCachedItemValue(context, kCachedFuncSelectPunch) == 0) return kFeedNoAnswer;
  INT_PTR type = GetCachedItemValue(context, kCachedPunchType);
  if (HasCode(branch.punch->vFirst, type)) return ByOrientation(true, landscape);
  if (HasCode(branch.punch->vSecond, type)) return ByOrientation(false, landscape);
  // The test against 0 keeps a punch type of 0 from matching a table that has no fixed code.
  if (branch.punch->fixedCode != 0 && type == branch.punch->fixedCode) return branch.punch->fixedAnswer;
  return kFeedNoAnswer;
}

// With stapling off the answer is kFeedEither, not kFeedNoAnswer: the paper suits the finisher and
// nothing restricts the edge. An unlisted staple code does give kFeedNoAnswer.
int StapleRule(PrinterContext* context, const StapleTable& table, int landscape) {
  if (GetCachedItemValue(context, kCachedFuncSelectStaple) == 0) return kFeedEither;
  INT_PTR type = GetCachedItemValue(context, kCachedStapleType);
  if (HasCode(table.vFirst, type)) return ByOrientation(true, landscape);
  if (HasCode(table.vSecond, type)) return ByOrientation(false, landscape);
  if (HasCode(table.either, type)) return kFeedEither;
  if (table.fixedCode != 0 && type == table.fixedCode) return table.fixedAnswer;
  return kFeedNoAnswer;
}

}  // namespace

// Order of decision: first installed branch, then paper, then punch, then staple. Example: Fin2
// with punch on, type 1 and a landscape page answers long edge, and the staple setting is not
// read.
int GetFinishingFeedDirection(PrinterContext* context) {
  for (const FeedBranch& branch : kFeedBranches) {
    if (!IsFinisherGroupInstalled(context, branch.group)) continue;
    int landscape = GetPrintPaperOrient(context);
    // Returns instead of trying the next branch, so the order of kFeedBranches matters when
    // several groups are installed.
    if (!IsFinisherPaper(context, branch.group, GetEffectiveOutputPaper(context))) return kFeedNoAnswer;
    int punch = PunchRule(context, branch, landscape);
    if (punch != kFeedNoAnswer) return punch;
    return StapleRule(context, branch.staple, landscape);
  }
  return kFeedNoAnswer;
}

// Tests for equality and not for a bit: kFeedEither is 3, but it requires neither edge, so this
// function and the next both answer 0 for it.
int RequiresShortEdgeFeed(PrinterContext* context) {
  return GetFinishingFeedDirection(context) == kFeedShortEdge ? 1 : 0;
}

int RequiresLongEdgeFeed(PrinterContext* context) {
  return GetFinishingFeedDirection(context) == kFeedLongEdge ? 1 : 0;
}
