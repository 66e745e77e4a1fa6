// The built-in command-base tables.
#include "tables/pjl_tables.h"

namespace {

constexpr uint64_t F = kPjlValueFallback;
constexpr uint64_t A = kPjlValueAlias;

// Implied settings and availability chains.
constinit const PjlConditionChain kSortOn = {nullptr, 0, 61, 1};
constinit const PjlConditionChain kSortOff = {nullptr, 0, 61, 0};
constinit const PjlConditionChain kFoldFanOff = {nullptr, 0, 10296, 0};
constinit const PjlConditionChain kNoFolding = {&kFoldFanOff, 1, 10297, 0};
constinit const PjlConditionChain kFoldFanOn = {nullptr, 0, 10296, 1};
constinit const PjlConditionChain kFolding = {&kFoldFanOn, 0, 10297, 1};
constinit const PjlConditionChain kRollTray = {nullptr, 0, 10034, 1};
constinit const PjlConditionChain kCutTray = {nullptr, 0, 10035, 1};
constinit const PjlConditionChain kScaleOn = {nullptr, 0, 55, 1};
constinit const PjlConditionChain kScaleOff = {nullptr, 0, 55, 0};
constinit const PjlConditionChain kNupOn = {nullptr, 0, 56, 1};
constinit const PjlConditionChain kNupOff = {nullptr, 0, 56, 0};
constinit const PjlConditionChain kNup2 = {&kNupOn, 0, 91, 1};
constinit const PjlConditionChain kNup4 = {&kNupOn, 0, 91, 2};
constinit const PjlConditionChain kNup9 = {&kNupOn, 0, 91, 3};
constinit const PjlConditionChain kNup16 = {&kNupOn, 0, 91, 4};
constinit const PjlConditionChain kNoUserMacro = {nullptr, 0, 176, 0};
constinit const PjlConditionChain kBalance18 = {&kNoUserMacro, 0, 178, 18};
constinit const PjlConditionChain kBalance17 = {&kNoUserMacro, 0, 178, 17};
constinit const PjlConditionChain kScaleTypeOne = {nullptr, 0, 87, 1};

constexpr PjlValueRow V(const char* word, int64_t value, uint64_t flags = 0,
                        const PjlConditionChain* implied = nullptr,
                        const PjlConditionChain* available = nullptr) {
  return PjlValueRow{flags, value, word, nullptr, implied, available, nullptr};
}

constinit const PjlValueRow kL1[] = {V("SORT", 1, 0, &kSortOn), V("ROTATEALL", 6, 0, &kSortOn),
                                     V("OFF", 0, F, &kSortOff)};
constinit const PjlValueRow kL2[] = {V("UPPER", 47), V("LOWER", 48, 0, nullptr, &kNoFolding),
                                     V("LOWER", 49, 0, nullptr, &kFolding), V("UPPER", 0, A)};
constinit const PjlValueRow kL3[] = {V("ALL", 7),
                                     V("ROLL1", 287, 0, nullptr, &kRollTray),
                                     V("ROLL2", 288, 0, nullptr, &kRollTray),
                                     V("ROLL3", 289, 0, nullptr, &kRollTray),
                                     V("ROLL4", 290, 0, nullptr, &kRollTray),
                                     V("CUTTRAY1", 295, 0, nullptr, &kCutTray),
                                     V("CUTTRAY2", 296, 0, nullptr, &kCutTray),
                                     V("MANUAL", 4)};
constinit const PjlValueRow kL4[] = {V("NONE", 0),    V("A0", 538),    V("A1", 533),    V("A2", 529),
                                     V("A3", 527),    V("A4", 525),    V("JISB1", 536), V("JISB2", 532),
                                     V("JISB3", 528), V("JISB4", 526), V("CUSTOM", 256)};
constinit const PjlValueRow kL5[] = {V("NONE", 0),    V("A2", 66),      V("A3", 8),      V("A4", 9),
                                     V("JISB3", 269), V("JISB4", 12),   V("LETTER", 1),  V("LEGAL", 5),
                                     V("LEDGER", 3),  V("A3WIDE", 512), V("ANSIC", 518), V("CUSTOM", 256)};
constinit const PjlValueRow kL6[] = {V("NONE", 0),    V("A0", 267),     V("A1", 268),    V("A2", 66),
                                     V("A3", 8),      V("A4", 9),       V("JISB1", 270), V("JISB2", 271),
                                     V("JISB3", 269), V("JISB4", 12),   V("LETTER", 1),  V("LEGAL", 5),
                                     V("LEDGER", 3),  V("A3WIDE", 512), V("ANSIC", 518), V("CUSTOM", 256)};
constinit const PjlValueRow kL7[] = {V("PORTRAIT", 0), V("LANDSCAPE", 1)};
constinit const PjlValueRow kL8[] = {V("PLAINORRECYCLED", 300), V("AUTO", 301), V("PLAIN", 1),
                                     V("RECYCLED", 260),        V("FILM", 294), V("TRANSLUCENT", 263)};
constinit const PjlValueRow kL9[] = {V("A0", 267),     V("A1", 268),    V("A2", 66),     V("A3", 8),
                                     V("A4", 9),       V("JISB1", 270), V("JISB2", 271), V("JISB3", 269),
                                     V("JISB4", 12),   V("LETTER", 1),  V("LEGAL", 5),   V("LEDGER", 3),
                                     V("A3WIDE", 512), V("ANSIC", 518), V("CUSTOM", 256)};
constinit const PjlValueRow kL10[] = {V("PORTRAIT", 1), V("LANDSCAPE", 2)};
constinit const PjlValueRow kL11[] = {
    V("SAME", 1024),     V("A0", 267),        V("A1", 268),        V("A2", 66),         V("A3", 8),
    V("A4", 9),          V("JISB1", 270),     V("JISB2", 271),     V("JISB3", 269),     V("JISB4", 12),
    V("LETTER", 1),      V("LEGAL", 5),       V("LEDGER", 3),      V("A3WIDE", 512),    V("ANSIC", 518),
    V("CUSTOM", 448),    V("CUSTOM", 384, A), V("CUSTOM", 385, A), V("CUSTOM", 386, A), V("CUSTOM", 387, A),
    V("CUSTOM", 388, A), V("CUSTOM", 389, A), V("CUSTOM", 390, A), V("CUSTOM", 391, A), V("CUSTOM", 392, A),
    V("CUSTOM", 393, A)};
constinit const PjlValueRow kL12[] = {V("PAPERDEFSCALE", 2, 0, &kScaleOn), V("PAPERSCALE", 1, 0, &kScaleOn),
                                      V("OFF", 0, F, &kScaleOff)};
constinit const PjlValueRow kL13[] = {
    V("2IN1P1", 1, 0, &kNup2),     V("2IN1P2", 2, 0, &kNup2),    V("2IN1P1", 3, A, &kNup2),
    V("4IN1P1", 33, 0, &kNup4),    V("4IN1P2", 37, 0, &kNup4),   V("4IN1P3", 34, 0, &kNup4),
    V("4IN1P4", 38, 0, &kNup4),    V("9IN1P1", 65, 0, &kNup9),   V("9IN1P2", 69, 0, &kNup9),
    V("9IN1P3", 66, 0, &kNup9),    V("9IN1P4", 70, 0, &kNup9),   V("16IN1P1", 97, 0, &kNup16),
    V("16IN1P2", 101, 0, &kNup16), V("16IN1P3", 98, 0, &kNup16), V("16IN1P4", 102, 0, &kNup16),
    V("OFF", 0, F, &kNupOff)};
constinit const PjlValueRow kL14[] = {V("CHAINSTITCH", 1, 0, nullptr, &kNupOn),
                                      V("OFF", 0, 0, nullptr, &kNupOn)};
constinit const PjlValueRow kL15[] = {V("300", 300, 0, &kBalance18), V("600", 600, 0, &kBalance17)};
constinit const PjlValueRow kL15b[] = {V("300", 300, 0, &kBalance18), V("600", 600, 0, &kBalance17)};
constinit const PjlValueRow kL16[] = {V("MONO", 1)};

template <DWORD N>
constexpr PjlValueList List(const PjlValueRow (&rows)[N]) {
  return PjlValueList{N, rows};
}

// The 17 value lists in the order their counts are known by.
constinit const PjlValueList kLists[] = {
    List(kL1),  List(kL2),  List(kL3),  List(kL4),  List(kL5), List(kL6),  List(kL7),   List(kL9), List(kL10),
    List(kL11), List(kL12), List(kL13), List(kL14), List(kL8), List(kL15), List(kL15b), List(kL16)};
constexpr int kListL1 = 0, kListL2 = 1, kListL3 = 2, kListL4 = 3, kListL5 = 4, kListL6 = 5, kListL7 = 6,
              kListL9 = 7, kListL10 = 8, kListL11 = 9, kListL12 = 10, kListL13 = 11, kListL14 = 12,
              kListL8 = 13, kListL15 = 14, kListL15b = 15, kListL16 = 16;

constinit const PjlRangeHeader kScaleRange = {0, 0, 1, 1, &kScaleTypeOne};

constexpr uint64_t Job = kPjlJobCommand, Opt = kPjlOptionList, Prn = kPjlPrinterValue;

constexpr PjlCommandRow Own(const char* name, uint64_t setting, uint64_t cls, int list) {
  return PjlCommandRow{setting, 0, kPjlOwnList, cls, kPjlPickOne, name, nullptr, &kLists[list], nullptr};
}
constexpr PjlCommandRow Desc(const char* name, uint64_t setting, uint64_t cls, uint64_t type,
                             const void* values = nullptr) {
  return PjlCommandRow{setting, 0, kPjlDescItem, cls, type, name, nullptr, values, nullptr};
}

constinit const PjlCommandRow kPjlCommands[PjlCommandCount] = {
    Own("COLLATE", 119, Job | Opt, kListL1),
    Own("OUTBIN", 53, Job | Opt, kListL2),
    Own("TRAY", 13, Job | Opt, kListL3),
    Desc("MEMORYSIZE", 10012, Prn, kPjlPickOne),
    Desc("USERCODE", 203, Prn, kPjlString),
    Own("ROLLPAPER1", 10191, Prn, kListL4),
    Own("ROLLPAPER2", 10192, Prn, kListL4),
    Own("ROLLPAPER3", 10193, Prn, kListL4),
    Own("ROLLPAPER4", 10194, Prn, kListL4),
    Own("TRAYPAPER2", 10189, Prn, kListL5),
    Own("TRAYPAPER3", 10190, Prn, kListL5),
    Own("MANUALPAPER", 10202, Prn, kListL6),
    Own("ROLLPAPERORIENT1", 10159, Prn, kListL7),
    Own("ROLLPAPERORIENT2", 10160, Prn, kListL7),
    Own("ROLLPAPERORIENT3", 10161, Prn, kListL7),
    Own("ROLLPAPERORIENT4", 10162, Prn, kListL7),
    Own("TRAYPAPERORIENT1", 10157, Prn, kListL7),
    Own("TRAYPAPERORIENT2", 10158, Prn, kListL7),
    Own("MANUALPAPERORIENT", 10170, Prn, kListL7),
    Own("ROLLPAPERMEDIA1", 10223, Prn, kListL8),
    Own("ROLLPAPERMEDIA2", 10224, Prn, kListL8),
    Own("ROLLPAPERMEDIA3", 10225, Prn, kListL8),
    Own("ROLLPAPERMEDIA4", 10226, Prn, kListL8),
    Own("TRAYPAPERMEDIA1", 10221, Prn, kListL8),
    Own("TRAYPAPERMEDIA2", 10222, Prn, kListL8),
    Own("MANUALPAPERMEDIA", 10234, Prn, kListL8),
    Own("APLPAGESIZE", 8, Job, kListL9),
    Own("APLPAGELAYOUT", 7, Job, kListL10),
    Own("PAPER", 46, Job | Opt, kListL11),
    Desc("COPIES", 12, Job, kPjlNumeric),
    Own("SCALETYPE", 87, Job, kListL12),
    Desc("PAPERSCALEH", 90, Job, kPjlNumeric, &kScaleRange),
    Desc("PAPERSCALEW", 89, Job, kPjlNumeric, &kScaleRange),
    Desc("MARGINODD", 98, Job, kPjlNumeric),
    Desc("MARGINEVEN", 99, Job, kPjlNumeric),
    Own("NUP", 92, Job, kListL13),
    Own("NUPENCLOSURE", 93, Job, kListL14),
    Own("MEDIATYPE", 54, Job, kListL8),
    Own("DSTRESOLUTIONH", 39, Job, kListL15),
    Own("DSTRESOLUTIONW", 38, Job, kListL15b),
    Own("SRCRESOLUTIONH", 17, Job, kListL15),
    Own("SRCRESOLUTIONW", 14, Job, kListL15),
    Own("COLORSELECT", 15, Job, kListL16),
};
constinit const TableVector<PjlCommandRow> kPjlCommandTable = {PjlCommandCount, kPjlCommands};

constinit const DWORD kRequired[RequiredCommandSettingCount] = {8, 7, 46, 13};
constinit const CommandSubstituteRow kSubstitutes[CommandSubstituteCount] = {{61, 119}};

constinit const WatermarkCommandRow kWatermarkRows[WatermarkCommandRowCount] = {
    {0, 0, 16, 949}, {1, 0, 16, 950}, {16, 2, 4, 961}, {16, 0, 8, 962}, {16, 0, 8, 963}, {16, 0, 256, 0},
    {16, 0, 1, 959}, {16, 0, 4, 955}, {0, 0, 8, 957},  {1, 0, 8, 972},  {0, 0, 1, 958},  {0, 0, 8, 964},
    {0, 0, 16, 965}, {0, 0, 8, 966},  {0, 0, 1, 971},  {0, 0, 8, 968},  {0, 0, 8, 969},  {0, 0, 8, 970}};

constinit const RequiredSettingList kRequiredList = {RequiredCommandSettingCount, kRequired};
constinit const CommandSubstituteTable kSubstituteTable = {CommandSubstituteCount, kSubstitutes};
constinit const WatermarkCommandTable kWatermarkTable = {WatermarkCommandRowCount, kWatermarkRows};

}  // namespace

const TableVector<PjlCommandRow>* GetPjlCommandTable() { return &kPjlCommandTable; }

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
