// The capability callbacks: most ids are answered by a kind of callback over one setting
// (a row of the kind table), the rest by their own functions.
#pragma once
#include <cstdint>

#include "winsub/types.h"

struct PrinterContext;

// The answer of one capability: (context, id, data) with the two-pass rule for lists.
using CapsCallback = int32_t (*)(PrinterContext* context, DWORD id, void* data);

enum class CapsKind : uint8_t {
  kDisabled,         // the id does not exist in this build
  kConstant,         // a: the answer
  kLevelAtLeast,     // 1 when the current level reaches a
  kAvailable,        // the setting has a node of a known type
  kSelectable,       // IsSettingSelectable with tests a (1 selectable, 2 not hidden, 3 shown)
  kCommandValues,    // capsItemValueList
  kCommandNames,     // capsItemValueNames, width a, enumerations b (CapsNameSource)
  kEnabledValues,    // GetEnabledOptionValues
  kCollectedValues,  // CollectEnabledOptionValues
  kOptionNames,      // names of the collected values, width a, source b (0 map, 1 code)
  kRangeEdge,        // service a (CapsRangeService), edge b (0 first max, 1 first min, 2, 3 second)
  kSignedRange,      // source a (0 adjust-range table, 1 numeric range); odd ids the maximum
  kValueDataWord,    // the second 16-bit word of the setting's value data, 0 without a node
  kNumericEdge,      // a 0: maximum, 1: minimum of the numeric value data (low 16 bits)
  kValueNonZero,     // 1 when the setting's value is not 0
  kApiFunc1,         // 1 when the level reaches b and KOLTAPIFunc1 has a bit of mask a
  kSpecial,          // its own function
};

enum CapsNameSource : int32_t { kNamesOfBins = 0, kNamesOfValues = 1, kNamesOfPapers = 2 };
enum CapsRangeService : int32_t { kMarginRanges = 0, kShiftMarginRanges = 1, kCreepMarginRanges = 2 };

struct CapsKindRow {
  DWORD id;
  CapsKind kind;
  WORD setting;
  int32_t a;
  int32_t b;
  CapsCallback special;
};

// The kind row of a capability id, or null.
const CapsKindRow* FindCapsKindRow(DWORD id);
// The callback of every row of a table kind: answers by the id's kind row.
int32_t CapsByKind(PrinterContext* context, DWORD id, void* data);

// The capabilities with their own answers.
int32_t CapsColorModel(PrinterContext* context, DWORD id, void* data);           // 8
int32_t CapsLandscape(PrinterContext* context, DWORD id, void* data);            // 9
int32_t CapsPaperIds(PrinterContext* context, DWORD id, void* data);             // 10
int32_t CapsPaperNames(PrinterContext* context, DWORD id, void* data);           // 11
int32_t CapsPaperSizes(PrinterContext* context, DWORD id, void* data);           // 12
int32_t CapsCustomExtent(PrinterContext* context, DWORD id, void* data);         // 13, 14
int32_t CapsMaxCopies(PrinterContext* context, DWORD id, void* data);            // 17
int32_t CapsPrintMethods(PrinterContext* context, DWORD id, void* data);         // 18
int32_t CapsScaleTypes(PrinterContext* context, DWORD id, void* data);           // 19
int32_t CapsScaleRange(PrinterContext* context, DWORD id, void* data);           // 20, 21
int32_t CapsCoverSort(PrinterContext* context, DWORD id, void* data);            // 22
int32_t CapsMarkTrays(PrinterContext* context, DWORD id, void* data);            // 23
int32_t CapsDuplex(PrinterContext* context, DWORD id, void* data);               // 25
int32_t CapsWatermarkKinds(PrinterContext* context, DWORD id, void* data);       // 30
int32_t CapsStampIds(PrinterContext* context, DWORD id, void* data);             // 32
int32_t CapsStampNames(PrinterContext* context, DWORD id, void* data);           // 33
int32_t CapsShiftMargin(PrinterContext* context, DWORD id, void* data);          // 34
int32_t CapsCompanionTool(PrinterContext* context, DWORD id, void* data);        // 49
int32_t CapsResolutions(PrinterContext* context, DWORD id, void* data);          // 54
int32_t CapsMarkPaperTypes(PrinterContext* context, DWORD id, void* data);       // 56
int32_t CapsColorModes(PrinterContext* context, DWORD id, void* data);           // 61
int32_t CapsFinisherValues(PrinterContext* context, DWORD id, void* data);       // 66, 67
int32_t CapsFoldKinds(PrinterContext* context, DWORD id, void* data);            // 75
int32_t CapsSeparationCycle(PrinterContext* context, DWORD id, void* data);      // 76
int32_t CapsTwoPlaneStamps(PrinterContext* context, DWORD id, void* data);       // 77
int32_t CapsAuthentication(PrinterContext* context, DWORD id, void* data);       // 82
int32_t CapsPresetNumbers(PrinterContext* context, DWORD id, void* data);        // 85
int32_t CapsPresetNames(PrinterContext* context, DWORD id, void* data);          // 86
int32_t CapsAuthenticationMode(PrinterContext* context, DWORD id, void* data);   // 89
int32_t CapsAuthenticationModes(PrinterContext* context, DWORD id, void* data);  // 92
int32_t CapsLoadShareGroups(PrinterContext* context, DWORD id, void* data);      // 93
int32_t CapsCoverMedia(PrinterContext* context, DWORD id, void* data);           // 98
int32_t CapsChapterMax(PrinterContext* context, DWORD id, void* data);           // 100
int32_t CapsDuplexTypes(PrinterContext* context, DWORD id, void* data);          // 103
int32_t CapsDuplexEnabled(PrinterContext* context, DWORD id, void* data);        // 104
int32_t CapsNupPostKinds(PrinterContext* context, DWORD id, void* data);         // 105
int32_t CapsNupTypes(PrinterContext* context, DWORD id, void* data);             // 106
int32_t CapsColorValues(PrinterContext* context, DWORD id, void* data);          // 107
int32_t CapsCornerPositions(PrinterContext* context, DWORD id, void* data);      // 109
int32_t CapsMarginOverlap(PrinterContext* context, DWORD id, void* data);        // 110
int32_t CapsCustomLimits(PrinterContext* context, DWORD id, void* data);         // 124, 125
int32_t CapsFolding(PrinterContext* context, DWORD id, void* data);              // 126
int32_t CapsUserMacros(PrinterContext* context, DWORD id, void* data);           // 271
int32_t CapsUserMacroNames(PrinterContext* context, DWORD id, void* data);       // 272
int32_t CapsTonerSavePlace(PrinterContext* context, DWORD id, void* data);       // 274
int32_t CapsTonerSaveValues(PrinterContext* context, DWORD id, void* data);      // 275
int32_t CapsColorMatching(PrinterContext* context, DWORD id, void* data);        // 276
int32_t CapsIcmValues(PrinterContext* context, DWORD id, void* data);            // 277, 278, 279
int32_t CapsMatchingModes(PrinterContext* context, DWORD id, void* data);        // 281
int32_t CapsMatchingModeNames(PrinterContext* context, DWORD id, void* data);    // 282
int32_t CapsMachineColor(PrinterContext* context, DWORD id, void* data);         // 0x30000
int32_t CapsHeaderFooterLock(PrinterContext* context, DWORD id, void* data);     // 0x50000
