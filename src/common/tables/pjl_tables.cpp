// The built-in command-base tables.
#include "tables/pjl_tables.h"

#include "tables/setting_ids.h"

namespace {

// F stands on the OFF rows of kL1, kL12 and kL13. A stands on further rows of a word that already
// has a plain row in the same list, such as UPPER or CUSTOM.
constexpr uint64_t F = kPjlValueFallback;
constexpr uint64_t A = kPjlValueAlias;

// Implied settings and availability chains.
constinit const PjlConditionChain kSortOn = {nullptr, 0, kSetting_rdmFuncSelectSort, 1};
constinit const PjlConditionChain kSortOff = {nullptr, 0, kSetting_rdmFuncSelectSort, 0};
constinit const PjlConditionChain kFoldFanOff = {nullptr, 0, kSetting_rdmOutputOption3TypeFoldingFan, 0};
// A chain links to its next condition through the first field: here the head asks for folder 0 and
// the link for fan 0. The second field is 1 in this chain and 0 in all the others, so keep it when
// copying a row.
constinit const PjlConditionChain kNoFolding = {&kFoldFanOff, 1, kSetting_rdmOutputOption3TypeFoldingFolder,
                                                0};
constinit const PjlConditionChain kFoldFanOn = {nullptr, 0, kSetting_rdmOutputOption3TypeFoldingFan, 1};
constinit const PjlConditionChain kFolding = {&kFoldFanOn, 0, kSetting_rdmOutputOption3TypeFoldingFolder, 1};
constinit const PjlConditionChain kRollTray = {nullptr, 0, kSetting_rdmSourceOptionTypeRoll, 1};
constinit const PjlConditionChain kCutTray = {nullptr, 0, kSetting_rdmSourceOptionTypeCut, 1};
constinit const PjlConditionChain kScaleOn = {nullptr, 0, kSetting_rdmFuncSelectScale, 1};
constinit const PjlConditionChain kScaleOff = {nullptr, 0, kSetting_rdmFuncSelectScale, 0};
constinit const PjlConditionChain kNupOn = {nullptr, 0, kSetting_rdmFuncSelectNup, 1};
constinit const PjlConditionChain kNupOff = {nullptr, 0, kSetting_rdmFuncSelectNup, 0};
// The four N-up kinds link to kNupOn, so a 2IN1 value carries kind 1 together with the N-up switch
// at 1. The 4IN1, 9IN1 and 16IN1 values carry kinds 2, 3 and 4 in the same way.
constinit const PjlConditionChain kNup2 = {&kNupOn, 0, kSetting_rdmNUPPOSTKind, 1};
constinit const PjlConditionChain kNup4 = {&kNupOn, 0, kSetting_rdmNUPPOSTKind, 2};
constinit const PjlConditionChain kNup9 = {&kNupOn, 0, kSetting_rdmNUPPOSTKind, 3};
constinit const PjlConditionChain kNup16 = {&kNupOn, 0, kSetting_rdmNUPPOSTKind, 4};
constinit const PjlConditionChain kNoUserMacro = {nullptr, 0, kSetting_rdmUseUserMacro, 0};
// Both balance chains link to kNoUserMacro, so a balance macro number is paired with user macros
// switched off.
constinit const PjlConditionChain kBalance18 = {&kNoUserMacro, 0, kSetting_rdmBalanceMacro, 18};
constinit const PjlConditionChain kBalance17 = {&kNoUserMacro, 0, kSetting_rdmBalanceMacro, 17};
constinit const PjlConditionChain kScaleTypeOne = {nullptr, 0, kSetting_rdmScaleType, 1};

// The parameters run in another order than the record's fields, with the two rarest last so that
// most rows can leave them out. V("OFF", 0, F, &kSortOff) becomes {F, 0, "OFF", nullptr,
// &kSortOff, nullptr, nullptr}; a chain meant as an availability condition therefore needs a
// nullptr in the implied place before it.
constexpr PjlValueRow V(const char* word, int64_t value, uint64_t flags = 0,
                        const PjlConditionChain* implied = nullptr,
                        const PjlConditionChain* available = nullptr) {
  return PjlValueRow{flags, value, word, nullptr, implied, available, nullptr};
}

// SORT and ROTATEALL carry the sort switch at 1 and OFF carries it at 0, so the sort type and its
// switch agree whichever word is used.
constinit const PjlValueRow kL1[] = {V("SORT", 1, 0, &kSortOn), V("ROTATEALL", 6, 0, &kSortOn),
                                     V("OFF", 0, F, &kSortOff)};
// The output trays by the values the model's trays store, so that a tray set through the command
// base is one the sheets show and the job prints: UPPER the upper bin (its own job command says
// UPPER), LOWER the standard tray below it, or the folding unit's output when one is installed.
constexpr int64_t kTrayStandard = 6, kTrayUpperBin = 7, kTrayFolding = 5;
// LOWER has two rows with different values, told apart by their availability chains alone. UPPER
// also has a second row, for the value 0, which the alias flag sets apart from the row for 7.
constinit const PjlValueRow kL2[] = {V("UPPER", kTrayUpperBin),
                                     V("LOWER", kTrayStandard, 0, nullptr, &kNoFolding),
                                     V("LOWER", kTrayFolding, 0, nullptr, &kFolding), V("UPPER", 0, A)};
constinit const PjlValueRow kL3[] = {V("ALL", 7),
                                     V("ROLL1", 287, 0, nullptr, &kRollTray),
                                     V("ROLL2", 288, 0, nullptr, &kRollTray),
                                     V("ROLL3", 289, 0, nullptr, &kRollTray),
                                     V("ROLL4", 290, 0, nullptr, &kRollTray),
                                     V("CUTTRAY1", 295, 0, nullptr, &kCutTray),
                                     V("CUTTRAY2", 296, 0, nullptr, &kCutTray),
                                     V("MANUAL", 4)};
// Roll paper has value numbers of its own: A4 is 525 here but 9 in kL5, kL6, kL9 and kL11. A
// stored value can therefore be turned into a word only through the list of its own command.
constinit const PjlValueRow kL4[] = {V("NONE", 0),    V("A0", 538),    V("A1", 533),    V("A2", 529),
                                     V("A3", 527),    V("A4", 525),    V("JISB1", 536), V("JISB2", 532),
                                     V("JISB3", 528), V("JISB4", 526), V("CUSTOM", 256)};
constinit const PjlValueRow kL5[] = {V("NONE", 0),    V("A2", 66),      V("A3", 8),      V("A4", 9),
                                     V("JISB3", 269), V("JISB4", 12),   V("LETTER", 1),  V("LEGAL", 5),
                                     V("LEDGER", 3),  V("A3WIDE", 512), V("ANSIC", 518), V("CUSTOM", 256)};
// The words and values of kL5 with A0, A1, JISB1 and JISB2 added, for the manual tray. A size word
// shared by the two lists has the same value in both.
constinit const PjlValueRow kL6[] = {V("NONE", 0),    V("A0", 267),     V("A1", 268),    V("A2", 66),
                                     V("A3", 8),      V("A4", 9),       V("JISB1", 270), V("JISB2", 271),
                                     V("JISB3", 269), V("JISB4", 12),   V("LETTER", 1),  V("LEGAL", 5),
                                     V("LEDGER", 3),  V("A3WIDE", 512), V("ANSIC", 518), V("CUSTOM", 256)};
// These orientations count from 0, unlike those of kL10, so the two lists cannot stand in for each
// other.
constinit const PjlValueRow kL7[] = {V("PORTRAIT", 0), V("LANDSCAPE", 1)};
// The media the model's sheets offer are named by their own job-command words, so that thick
// paper, transparencies and letterhead can be set and read through the command base as well.
constexpr int64_t kMediaTransparency = 1103, kMediaLetterhead = 1104, kMediaThick = 1106;
constinit const PjlValueRow kL8[] = {V("PLAINORRECYCLED", 300),
                                     V("AUTO", 301),
                                     V("PLAIN", 1),
                                     V("RECYCLED", 260),
                                     V("FILM", 294),
                                     V("TRANSLUCENT", 263),
                                     V("THICK", kMediaThick),
                                     V("TRANSPARENCY", kMediaTransparency),
                                     V("LETTERHEAD", kMediaLetterhead)};
// The sizes of kL6 without NONE, since a document page must have some size.
constinit const PjlValueRow kL9[] = {V("A0", 267),     V("A1", 268),    V("A2", 66),     V("A3", 8),
                                     V("A4", 9),       V("JISB1", 270), V("JISB2", 271), V("JISB3", 269),
                                     V("JISB4", 12),   V("LETTER", 1),  V("LEGAL", 5),   V("LEDGER", 3),
                                     V("A3WIDE", 512), V("ANSIC", 518), V("CUSTOM", 256)};
// The values are those of the Windows dmOrientation field, where portrait is 1 and landscape 2.
constinit const PjlValueRow kL10[] = {V("PORTRAIT", 1), V("LANDSCAPE", 2)};
// CUSTOM is 448 in this list, not 256 as in the other paper lists. The values 384 to 393 also have
// CUSTOM rows, flagged as aliases, so ten more stored values have a word while the plain row keeps
// 448 as the word's main value. SAME, 1024, occurs in no other list.
constinit const PjlValueRow kL11[] = {
    V("SAME", 1024),     V("A0", 267),        V("A1", 268),        V("A2", 66),         V("A3", 8),
    V("A4", 9),          V("JISB1", 270),     V("JISB2", 271),     V("JISB3", 269),     V("JISB4", 12),
    V("LETTER", 1),      V("LEGAL", 5),       V("LEDGER", 3),      V("A3WIDE", 512),    V("ANSIC", 518),
    V("CUSTOM", 448),    V("CUSTOM", 384, A), V("CUSTOM", 385, A), V("CUSTOM", 386, A), V("CUSTOM", 387, A),
    V("CUSTOM", 388, A), V("CUSTOM", 389, A), V("CUSTOM", 390, A), V("CUSTOM", 391, A), V("CUSTOM", 392, A),
    V("CUSTOM", 393, A)};
// Both scaling words carry the scale switch at 1, and OFF carries it at 0 along with the type 0.
constinit const PjlValueRow kL12[] = {V("PAPERDEFSCALE", 2, 0, &kScaleOn), V("PAPERSCALE", 1, 0, &kScaleOn),
                                      V("OFF", 0, F, &kScaleOff)};
// The 4IN1, 9IN1 and 16IN1 blocks start at 33, 65 and 97, a step of 32. Inside a block P1 to P4
// are the start plus 0, 4, 1 and 5, so 4IN1P1 to P4 are 33, 37, 34 and 38: the values do not rise
// with the P number. The value 3 is a second value of 2IN1P1, flagged as an alias.
constinit const PjlValueRow kL13[] = {
    V("2IN1P1", 1, 0, &kNup2),     V("2IN1P2", 2, 0, &kNup2),    V("2IN1P1", 3, A, &kNup2),
    V("4IN1P1", 33, 0, &kNup4),    V("4IN1P2", 37, 0, &kNup4),   V("4IN1P3", 34, 0, &kNup4),
    V("4IN1P4", 38, 0, &kNup4),    V("9IN1P1", 65, 0, &kNup9),   V("9IN1P2", 69, 0, &kNup9),
    V("9IN1P3", 66, 0, &kNup9),    V("9IN1P4", 70, 0, &kNup9),   V("16IN1P1", 97, 0, &kNup16),
    V("16IN1P2", 101, 0, &kNup16), V("16IN1P3", 98, 0, &kNup16), V("16IN1P4", 102, 0, &kNup16),
    V("OFF", 0, F, &kNupOff)};
// Here kNupOn is the availability condition and not an implied setting, so choosing a border does
// not carry the N-up switch with it. This OFF is a plain value without the fallback flag.
constinit const PjlValueRow kL14[] = {V("CHAINSTITCH", 1, 0, nullptr, &kNupOn),
                                      V("OFF", 0, 0, nullptr, &kNupOn)};
// A resolution carries a balance macro with it: 300 goes with macro 18 and 600 with macro 17, each
// with user macros off.
constinit const PjlValueRow kL15[] = {V("300", 300, 0, &kBalance18), V("600", 600, 0, &kBalance17)};
// The same rows as kL15 under an address of their own; DSTRESOLUTIONW uses this list and the other
// three resolution commands use kL15. A change to one list has to be repeated in the other to keep
// the two directions alike.
constinit const PjlValueRow kL15b[] = {V("300", 300, 0, &kBalance18), V("600", 600, 0, &kBalance17)};
// Mono is the one choice; 1 is the Windows dmColor value for monochrome.
constinit const PjlValueRow kL16[] = {V("MONO", 1)};

// Taking the array by reference lets the compiler deduce N, so a list's count follows its rows
// when some are added or removed.
template <DWORD N>
constexpr PjlValueList List(const PjlValueRow (&rows)[N]) {
  return PjlValueList{N, rows};
}

// The 17 value lists in the order their counts are known by.
constinit const PjlValueList kLists[] = {
    List(kL1),  List(kL2),  List(kL3),  List(kL4),  List(kL5), List(kL6),  List(kL7),   List(kL9), List(kL10),
    List(kL11), List(kL12), List(kL13), List(kL14), List(kL8), List(kL15), List(kL15b), List(kL16)};
// These are places in kLists and must change along with it, as nothing checks the pairing.
// List(kL8) stands after List(kL14), so kListL8 is 13 while kListL9 is 7. A wrong index would
// still compile and give a command the words of another one.
constexpr int kListL1 = 0, kListL2 = 1, kListL3 = 2, kListL4 = 3, kListL5 = 4, kListL6 = 5, kListL7 = 6,
              kListL9 = 7, kListL10 = 8, kListL11 = 9, kListL12 = 10, kListL13 = 11, kListL14 = 12,
              kListL8 = 13, kListL15 = 14, kListL15b = 15, kListL16 = 16;

// Shared by both PAPERSCALE commands. Its chain names scale type 1, which is the value of
// PAPERSCALE in kL12.
constinit const PjlRangeHeader kScaleRange = {0, 0, 1, 1, &kScaleTypeOne};

// The classes are flags: COLLATE, OUTBIN, TRAY and PAPER are both job commands and option list
// entries. Rows with the printer class carry that class alone.
constexpr uint64_t Job = kPjlJobCommand, Opt = kPjlOptionList, Prn = kPjlPrinterValue;

// A row for a command whose words are listed here. It points at the entry inside kLists, not at
// the bare value rows, because CommandValueCount knows a list by that address.
constexpr PjlCommandRow Own(const char* name, uint64_t setting, uint64_t cls, int list) {
  return PjlCommandRow{setting, 0, kPjlOwnList, cls, kPjlPickOne, name, nullptr, &kLists[list], nullptr};
}
// A row without a word list of its own. The values pointer is null or, for the two PAPERSCALE
// commands, a range header, so its target has to be told from the row's kind and type before it is
// read.
constexpr PjlCommandRow Desc(const char* name, uint64_t setting, uint64_t cls, uint64_t type,
                             const void* values = nullptr) {
  return PjlCommandRow{setting, 0, kPjlDescItem, cls, type, name, nullptr, values, nullptr};
}

// Orientation settings count trays from 0 and paper and media settings from 1. The first roll is
// thus rdmTrayOrient16 but rdmTray17Paper and rdmTray17Media, all three with device code 51 in
// shared_tables.cpp. The array size is fixed by PjlCommandCount: a row too many does not compile,
// but a row too few leaves a zeroed row at the end, so change the count with the rows.
constinit const PjlCommandRow kPjlCommands[PjlCommandCount] = {
    Own("COLLATE", kSetting_rdmSortType, Job | Opt, kListL1),
    Own("OUTBIN", kSetting_rdmOutputTrayID, Job | Opt, kListL2),
    Own("TRAY", kSetting_dmDefaultSource, Job | Opt, kListL3),
    Desc("MEMORYSIZE", kSetting_rdmPrinterMemory, Prn, kPjlPickOne),
    Desc("USERCODE", kSetting_rdmUserCode, Prn, kPjlString),
    Own("ROLLPAPER1", kSetting_rdmTray17Paper, Prn, kListL4),
    Own("ROLLPAPER2", kSetting_rdmTray18Paper, Prn, kListL4),
    Own("ROLLPAPER3", kSetting_rdmTray19Paper, Prn, kListL4),
    Own("ROLLPAPER4", kSetting_rdmTray20Paper, Prn, kListL4),
    Own("TRAYPAPER2", kSetting_rdmTray15Paper, Prn, kListL5),
    Own("TRAYPAPER3", kSetting_rdmTray16Paper, Prn, kListL5),
    Own("MANUALPAPER", kSetting_rdmTray28PaperManual, Prn, kListL6),
    Own("ROLLPAPERORIENT1", kSetting_rdmTrayOrient16, Prn, kListL7),
    Own("ROLLPAPERORIENT2", kSetting_rdmTrayOrient17, Prn, kListL7),
    Own("ROLLPAPERORIENT3", kSetting_rdmTrayOrient18, Prn, kListL7),
    Own("ROLLPAPERORIENT4", kSetting_rdmTrayOrient19, Prn, kListL7),
    Own("TRAYPAPERORIENT1", kSetting_rdmTrayOrient14, Prn, kListL7),
    Own("TRAYPAPERORIENT2", kSetting_rdmTrayOrient15, Prn, kListL7),
    Own("MANUALPAPERORIENT", kSetting_rdmTrayOrient27, Prn, kListL7),
    Own("ROLLPAPERMEDIA1", kSetting_rdmTray17Media, Prn, kListL8),
    Own("ROLLPAPERMEDIA2", kSetting_rdmTray18Media, Prn, kListL8),
    Own("ROLLPAPERMEDIA3", kSetting_rdmTray19Media, Prn, kListL8),
    Own("ROLLPAPERMEDIA4", kSetting_rdmTray20Media, Prn, kListL8),
    Own("TRAYPAPERMEDIA1", kSetting_rdmTray15Media, Prn, kListL8),
    Own("TRAYPAPERMEDIA2", kSetting_rdmTray16Media, Prn, kListL8),
    Own("MANUALPAPERMEDIA", kSetting_rdmTray28MediaManual, Prn, kListL8),
    Own("APLPAGESIZE", kSetting_dmPaperSize, Job, kListL9),
    Own("APLPAGELAYOUT", kSetting_dmOrientation, Job, kListL10),
    Own("PAPER", kSetting_rdmOutPaperSize, Job | Opt, kListL11),
    Desc("COPIES", kSetting_dmCopies, Job, kPjlNumeric),
    Own("SCALETYPE", kSetting_rdmScaleType, Job, kListL12),
    Desc("PAPERSCALEH", kSetting_rdmScaleV, Job, kPjlNumeric, &kScaleRange),
    Desc("PAPERSCALEW", kSetting_rdmScaleH, Job, kPjlNumeric, &kScaleRange),
    Desc("MARGINODD", kSetting_rdmMarginOdd, Job, kPjlNumeric),
    Desc("MARGINEVEN", kSetting_rdmMarginEven, Job, kPjlNumeric),
    Own("NUP", kSetting_rdmNUPType, Job, kListL13),
    Own("NUPENCLOSURE", kSetting_rdmNUPLine, Job, kListL14),
    Own("MEDIATYPE", kSetting_rdmMediaType, Job, kListL8),
    Own("DSTRESOLUTIONH", kSetting_rdmDstResolutionH, Job, kListL15),
    Own("DSTRESOLUTIONW", kSetting_rdmDstResolutionW, Job, kListL15b),
    Own("SRCRESOLUTIONH", kSetting_dmYResolution, Job, kListL15),
    Own("SRCRESOLUTIONW", kSetting_dmPrintQuality, Job, kListL15),
    Own("COLORSELECT", kSetting_dmColor, Job, kListL16),
};
constinit const TableVector<PjlCommandRow> kPjlCommandTable = {PjlCommandCount, kPjlCommands};

// Each of these has a command above that sets it: APLPAGESIZE, APLPAGELAYOUT, PAPER and TRAY, in
// this order.
constinit const DWORD kRequired[RequiredCommandSettingCount] = {
    kSetting_dmPaperSize, kSetting_dmOrientation, kSetting_rdmOutPaperSize, kSetting_dmDefaultSource};
// The sort switch has no command in kPjlCommands. The pair leads from it to rdmSortType, which
// COLLATE sets and whose values carry the switch through kSortOn and kSortOff.
constinit const CommandSubstituteRow kSubstitutes[CommandSubstituteCount] = {
    {kSetting_rdmFuncSelectSort, kSetting_rdmSortType}};

// The row after kSetting_wdmWmEndPage has 0 in place of a setting id, so a reader must not take
// each row for a catalogued setting, nor stop at the first 0.
constinit const WatermarkCommandRow kWatermarkRows[WatermarkCommandRowCount] = {
    {0, 0, 16, kSetting_wdmWmChar},     {1, 0, 16, kSetting_wdmWmImage},
    {16, 2, 4, kSetting_wdmWmPage},     {16, 0, 8, kSetting_wdmWmStartPage},
    {16, 0, 8, kSetting_wdmWmEndPage},  {16, 0, 256, 0},
    {16, 0, 1, kSetting_wdmWmPosi},     {16, 0, 4, kSetting_wdmWmOpaque},
    {0, 0, 8, kSetting_wdmWmDensity},   {1, 0, 8, kSetting_wdmWmFontScale},
    {0, 0, 1, kSetting_wdmWmEffect},    {0, 0, 8, kSetting_wdmWmAngle},
    {0, 0, 16, kSetting_wdmWmFontName}, {0, 0, 8, kSetting_wdmWmFontPoint},
    {0, 0, 1, kSetting_wdmWmFontStyle}, {0, 0, 8, kSetting_wdmWmColorR},
    {0, 0, 8, kSetting_wdmWmColorG},    {0, 0, 8, kSetting_wdmWmColorB},
};

constinit const RequiredSettingList kRequiredList = {RequiredCommandSettingCount, kRequired};
constinit const CommandSubstituteTable kSubstituteTable = {CommandSubstituteCount, kSubstitutes};
constinit const WatermarkCommandTable kWatermarkTable = {WatermarkCommandRowCount, kWatermarkRows};

}  // namespace

const TableVector<PjlCommandRow>* GetPjlCommandTable() { return &kPjlCommandTable; }

// The pointer is compared and never read, so a row's values pointer can be passed in whatever it
// points at. The list of COLLATE gives 3, while null, a range header or a copy of a list gives 0.
DWORD CommandValueCount(const void* valueList) {
  for (const PjlValueList& l : kLists) {
    if (&l == valueList) return l.count;
  }
  return 0;
}

const RequiredSettingList* GetRequiredCommandSettings() { return &kRequiredList; }
const CommandSubstituteTable* GetCommandSubstituteTable() { return &kSubstituteTable; }
const WatermarkCommandTable* GetWatermarkCommandRows() { return &kWatermarkTable; }

const char* WatermarkLiteralText(DWORD index) {
  if (index == 0) return "WMKORDER";
  if (index == 1) return "PAPER";
  return nullptr;
}
