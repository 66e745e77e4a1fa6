// Roll, cut-sheet and folding conditions: what a roll width delivers, what a cut tray holds,
// and which output papers each folding type accepts from which tray paper.
#include "settings/paper/output_paper.h"
#include "settings/rules/conditions.h"
#include "settings/store/item_cache.h"
#include "tables/setting_ids.h"

namespace {

// Ten consecutive codes, 384 to 393; the eleventh lies apart at 448. The code 449 is kept separate
// because some tests below take it and others do not.
const WORD kPaperFreeSizeFirst = 384;
const WORD kPaperFreeSizeLast = 393;
const WORD kPaperFreeSizeEleventh = 448;
const WORD kPaperTrayFreeSize = 449;

// The output papers a roll width delivers, on its short side and on its long side (0: none).
struct RollWidthFit {
  // Matched against a tray's paper code, so a roll's width is stored in the same setting as a
  // sheet's paper.
  WORD width;
  // Example: width 529 delivers 66 and 8, while 525 delivers 9 alone.
  WORD papers[2];
};
const RollWidthFit kRollWidthFits[] = {
    {538, {267, 268}}, {533, {268, 66}},  {529, {66, 8}},   {527, {8, 9}},  {525, {9, 0}},
    {536, {270, 271}}, {532, {271, 269}}, {528, {269, 12}}, {526, {12, 0}},
};

// Null when the code is no known width, which includes an unset paper of 0 and the free-size
// codes.
const RollWidthFit* FindRollWidth(WORD width) {
  for (const RollWidthFit& fit : kRollWidthFits)
    if (fit.width == width) return &fit;
  return nullptr;
}

// Without the test for 0, an unknown output paper would match the empty second entry of widths 525
// and 526.
bool RollDelivers(const RollWidthFit& fit, WORD paper) {
  return paper != 0 && (fit.papers[0] == paper || fit.papers[1] == paper);
}

// Accepted combinations of output paper g, tray paper r and set orientation o. One mark per
// set (sets 1 to 8): 'A' any o, 'L' o = 1, 'P' o = 0, '-' not in the set. Set 1 takes A0 to A3,
// set 2 the same short-fed, set 3 the wide sizes; sets 4 to 8 serve corner, punch and stamp.
struct FoldPair {
  WORD output;
  WORD tray;
  // Eight marks and the terminator; set n is read at index n - 1. Example: output 8 from tray
  // paper 8 has "APPA-A--", so set 1 takes both orientations, set 2 needs o = 0 and set 5 refuses
  // it.
  char marks[9];
};
// Keep one row per pair of output and tray: the search stops at the first match, so a second row
// would not be read.
const FoldPair kFoldPairs[] = {
    {267, 538, "AAAAAA--"}, {268, 538, "AAA--A--"}, {268, 533, "AAAAAA--"}, {66, 533, "AAAAAA--"},
    {66, 529, "AAAAAA--"},  {8, 529, "A--A-A--"},   {8, 527, "AAAA-A--"},   {66, 66, "LLLLLA--"},
    {8, 8, "APPA-A--"},     {270, 536, "--A-----"}, {271, 536, "--A-----"}, {271, 532, "--A-----"},
    {269, 532, "--A-----"}, {269, 528, "--A-----"}, {12, 526, "--A-----"},  {269, 269, "--L-----"},
    {12, 12, "--P-----"},   {5, 5, "--P-----"},     {3, 3, "--P-----"},     {512, 512, "--P-----"},
    {518, 518, "--L-----"}, {9, 527, "------AA"},   {9, 525, "------AA"},   {9, 9, "------AA"},
    {1, 1, "-------A"},
};
const int kFoldSetWide = 3;  // also takes any free-size output paper from any tray paper

// An orientation other than 0 or 1 passes with an 'A' mark only.
bool MarkAccepts(char mark, INT_PTR setOrientation) {
  switch (mark) {
    case 'A':
      return true;
    case 'L':
      return setOrientation == 1;
    case 'P':
      return setOrientation == 0;
    default:
      return false;
  }
}

// The range test guards the index into marks. Free-size output in the wide set is accepted before
// the search, even with tray paper 0. Example: output 66 from tray paper 66 has 'L' in set 2, so
// it passes with orientation 1 and fails with 0.
bool InFoldSet(int set, WORD output, WORD tray, INT_PTR setOrientation) {
  if (set < 1 || set > 8) return false;
  if (set == kFoldSetWide && IsFreeSizePaper(output)) return true;
  for (const FoldPair& pair : kFoldPairs)
    if (pair.output == output && pair.tray == tray) return MarkAccepts(pair.marks[set - 1], setOrientation);
  return false;
}

struct SourcePaper {
  WORD tray;  // the current source's tray paper, 0 when the source is no roll or cut tray
  INT_PTR setOrientation;
};

bool IsRoll(WORD tray) { return tray >= kTrayCodeRoll1 && tray <= kTrayCodeRoll4; }
bool IsCutTray(WORD tray) { return tray == kTrayCodeCutTray1 || tray == kTrayCodeCutTray2; }

// The caller must have checked IsRoll, as the code is used as an index: 287 gives entry 0 and 290
// gives entry 3.
CachedItem RollPaperSlot(WORD roll) {
  static const CachedItem kSlots[] = {kCachedRoll1Paper, kCachedRoll2Paper, kCachedRoll3Paper,
                                      kCachedRoll4Paper};
  return kSlots[roll - kTrayCodeRoll1];
}

// A roll's paper (set orientation 0), a cut tray's paper and bit, else 0 and 0.
SourcePaper ReadSourcePaper(PrinterContext* context) {
  auto source = static_cast<WORD>(GetCachedItemValue(context, kCachedDefaultSource));
  // As the orientation is fixed at 0, an 'L' mark cannot accept a roll.
  if (IsRoll(source)) return {static_cast<WORD>(GetCachedItemValue(context, RollPaperSlot(source))), 0};
  if (source == kTrayCodeCutTray1)
    return {static_cast<WORD>(GetCachedItemValue(context, kCachedCutTray1Paper)),
            GetCachedItemValue(context, kCachedCutTray1Orient)};
  if (source == kTrayCodeCutTray2)
    return {static_cast<WORD>(GetCachedItemValue(context, kCachedCutTray2Paper)),
            GetCachedItemValue(context, kCachedCutTray2Orient)};
  // No row of kFoldPairs has tray paper 0, so with such a source only free-size output in set 3
  // can pass.
  return {0, 0};
}

// 1 when the output paper and the current source's paper are in fold set `set`.
int SourceInFoldSet(PrinterContext* context, int set) {
  SourcePaper source = ReadSourcePaper(context);
  return InFoldSet(set, GetEffectiveOutputPaper(context), source.tray, source.setOrientation) ? 1 : 0;
}

INT_PTR FoldingType(PrinterContext* context) { return GetCachedItemValue(context, kCachedFoldingType); }
bool HasFoldingFolder(PrinterContext* context) {
  return GetCachedItemValue(context, kCachedFoldingFolder) != 0;
}
bool HasFanFolder(PrinterContext* context) { return GetCachedItemValue(context, kCachedFoldingFan) != 0; }

// Values of the folding type setting. Types 2 and 3 have no name here and end in the default
// branches, which refuse them.
enum : INT_PTR {
  kFoldBinding = 0,
  kFoldFan = 1,
  kFoldWrap = 4,
  kFoldLongFan = 5,
  kFoldCustom = 6,
  kFoldProgram = 7,
  kFoldNone = 8,
};

// Sizes a cut tray must hold exactly, unless it is loaded with a free-size slot paper.
bool IsPlainCutSize(WORD paper) {
  static const WORD kSizes[] = {1, 3, 5, 8, 9, 12, 66, 269, 512, 518};
  for (WORD size : kSizes)
    if (size == paper) return true;
  return false;
}

// Leaves out 449, which IsFreeSizePaper adds. A roll or cut tray thus accepts the entered sizes as
// a request but not 449.
bool IsEnteredFreeSize(WORD paper) {
  return paper == kValue_dmPaperSize_UserSize ||
         (paper >= kPaperFreeSizeFirst && paper <= kPaperFreeSizeLast) || paper == kPaperFreeSizeEleventh;
}

}  // namespace

int IsFreeSizePaper(WORD paper) { return IsEnteredFreeSize(paper) || paper == kPaperTrayFreeSize ? 1 : 0; }

// Used for what a tray is loaded with. Unlike IsFreeSizePaper it has no test for the user size or
// for 448.
int IsFreeSizeSlotPaper(WORD paper) {
  return (paper >= kPaperFreeSizeFirst && paper <= kPaperFreeSizeLast) || paper == kPaperTrayFreeSize ? 1 : 0;
}

// Looks at size alone, not at set orientation or folding. Example: a roll of width 527 delivers 8
// and 9 and refuses 12.
int IsRollSizeSupported(PrinterContext* context, WORD paper) {
  auto source = static_cast<WORD>(GetCachedItemValue(context, kCachedDefaultSource));
  if (IsRoll(source)) {
    const RollWidthFit* fit = FindRollWidth(ReadSourcePaper(context).tray);
    // An entered free size passes on any roll, even one whose width is not in the table.
    return (fit && RollDelivers(*fit, paper)) || IsEnteredFreeSize(paper) ? 1 : 0;
  }
  if (IsCutTray(source)) {
    WORD loaded = ReadSourcePaper(context).tray;
    if (IsPlainCutSize(paper)) return loaded == paper || IsFreeSizeSlotPaper(loaded) ? 1 : 0;
    // Any loaded paper will do for an entered free size; just an empty setting refuses it.
    if (IsEnteredFreeSize(paper)) return loaded != 0 ? 1 : 0;
    return 0;
  }
  // Sources other than rolls and cut trays set no limit here.
  return 1;
}

// The folding type picks the fold set, and the folding folder's rules go before the fan folder's.
// Example: output 8 from width 529 passes for type 0, as set 1 has 'A', but fails for type 7, as
// set 2 has '-'.
int IsFoldingFolderSizeSupported(PrinterContext* context) {
  WORD output = GetEffectiveOutputPaper(context);
  SourcePaper source = ReadSourcePaper(context);
  INT_PTR type = FoldingType(context);
  if (HasFoldingFolder(context)) {
    switch (type) {
      case kFoldNone:
        return 1;
      case kFoldLongFan:
        return InFoldSet(3, output, source.tray, source.setOrientation) ? 1 : 0;
      case kFoldBinding:
      case kFoldFan:
      case kFoldWrap:
      case kFoldCustom:
        return InFoldSet(1, output, source.tray, source.setOrientation) ? 1 : 0;
      case kFoldProgram:
        return InFoldSet(2, output, source.tray, source.setOrientation) ? 1 : 0;
      default:
        break;
    }
  }
  // Reached without a folding folder, or with a type its switch does not name. The fan folder
  // refuses custom and program folds.
  if (!HasFanFolder(context)) return 0;
  switch (type) {
    case kFoldNone:
      return 1;
    case kFoldLongFan:
      return InFoldSet(3, output, source.tray, source.setOrientation) ? 1 : 0;
    case kFoldBinding:
    case kFoldFan:
    case kFoldWrap:
      return InFoldSet(1, output, source.tray, source.setOrientation) ? 1 : 0;
    default:
      return 0;
  }
}

// Depends on the paper sizes only: neither the folding type nor the installed folder is read, and
// the fold sets are not used.
int IsFoldingSizeSupported(PrinterContext* context) {
  WORD output = GetEffectiveOutputPaper(context);
  SourcePaper source = ReadSourcePaper(context);
  if (const RollWidthFit* fit = FindRollWidth(source.tray))
    if (RollDelivers(*fit, output) || IsFreeSizePaper(output)) return 1;
  // Uncut sheets: the output must equal the loaded paper. 66, 269 and 518 must also be
  // landscape-set, while the smaller group passes in both orientations.
  if (output == source.tray && output != 0) {
    switch (output) {
      case 66:
      case 269:
      case 518:
        return source.setOrientation == 1 ? 1 : 0;
      case 8:
      case 9:
      case 12:
      case 1:
      case 5:
      case 3:
      case 512:
        return 1;
      default:
        break;
    }
  }
  // The remaining case is a free-size request on a tray loaded with a free-size slot paper.
  return IsFreeSizeSlotPaper(source.tray) && IsFreeSizePaper(output) ? 1 : 0;
}

// Fan, wrap, long fan and no folding have no corner rule and answer 0, as does any device with a
// fan folder.
int IsFoldingCornerSupported(PrinterContext* context) {
  if (HasFanFolder(context)) return 0;
  int set = 0;
  switch (FoldingType(context)) {
    case kFoldBinding:
      set = 5;
      break;
    case kFoldCustom:
      set = 6;
      break;
    case kFoldProgram:
      set = 2;
      break;
    default:
      return 0;
  }
  return SourceInFoldSet(context, set);
}

// Needs the folding folder and no fan folder. Without folding, set 7 applies, which accepts just
// output 9 from widths 527 and 525 or from sheets of 9.
int IsFoldingPunchSupported(PrinterContext* context) {
  if (HasFanFolder(context) || !HasFoldingFolder(context)) return 0;
  int set = 0;
  switch (FoldingType(context)) {
    case kFoldBinding:
      set = 4;
      break;
    case kFoldCustom:
      set = 1;
      break;
    case kFoldProgram:
      set = 2;
      break;
    case kFoldNone:
      set = 7;
      break;
    default:
      return 0;
  }
  return SourceInFoldSet(context, set);
}

// Same device test as for punch, but the five named folds share set 1. Set 8, used without
// folding, is set 7 plus output 1 from tray paper 1. Long fan answers 0.
int IsFoldingStampSupported(PrinterContext* context) {
  if (HasFanFolder(context) || !HasFoldingFolder(context)) return 0;
  int set = 0;
  switch (FoldingType(context)) {
    case kFoldBinding:
    case kFoldFan:
    case kFoldWrap:
    case kFoldCustom:
    case kFoldProgram:
      set = 1;
      break;
    case kFoldNone:
      set = 8;
      break;
    default:
      return 0;
  }
  return SourceInFoldSet(context, set);
}

// Reads the tray passed in, not dmDefaultSource, so a rule can ask about each tray in turn.
// Folding type and set orientation play no part.
int IsTrayFoldingSupported(PrinterContext* context, WORD tray) {
  WORD output = GetEffectiveOutputPaper(context);
  if (IsRoll(tray)) {
    auto loaded = static_cast<WORD>(GetCachedItemValue(context, RollPaperSlot(tray)));
    // A known width settles the answer here; the free-size test below is for rolls whose code is
    // not in the width table.
    if (const RollWidthFit* fit = FindRollWidth(loaded))
      return RollDelivers(*fit, output) || IsFreeSizePaper(output) ? 1 : 0;
    return IsFreeSizeSlotPaper(loaded) && IsFreeSizePaper(output) ? 1 : 0;
  }
  // A cut tray must hold exactly the output paper.
  if (tray == kTrayCodeCutTray1)
    return static_cast<WORD>(GetCachedItemValue(context, kCachedCutTray1Paper)) == output ? 1 : 0;
  if (tray == kTrayCodeCutTray2)
    return static_cast<WORD>(GetCachedItemValue(context, kCachedCutTray2Paper)) == output ? 1 : 0;
  // Any other tray cannot feed the folding unit, in contrast to IsRollSizeSupported, which answers
  // 1 for such sources.
  return 0;
}
