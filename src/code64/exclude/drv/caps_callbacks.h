// The capability callbacks: most ids are answered by a kind of callback over one setting
// (a row of the kind table), the rest by their own functions.
#pragma once
#include <cstdint>

#include "tables/setting_ids.h"
#include "winsub/types.h"

// The header passes the context only by pointer, so this forward declaration is enough and users
// of the table need not include the full definition.
struct PrinterContext;

// The answer of one capability: (context, id, data) with the two-pass rule for lists.
using CapsCallback = int32_t (*)(PrinterContext* context, DWORD id, void* data);

// The kind decides how the setting, a and b of a row are read, so the same number means different
// things in different rows. In row 5 an a of 64 is a name width, while in row 57 an a of 0x4 is a
// bit mask. Changing a row's kind therefore means checking its other fields again.
enum class CapsKind : uint8_t {
  // Ids 58, 59 and 68 keep rows of this kind. The id stays in the table, but its setting, a and b
  // are all left at 0.
  kDisabled,         // the id does not exist in this build
  kConstant,         // a: the answer
  // Row 74 asks for level 10 and row 95 for level 13, so at level 12 the first answers 1 and the
  // second 0.
  kLevelAtLeast,     // 1 when the current level reaches a
  kAvailable,        // the setting has a node of a known type
  // The value of a is a bit mask in the form IsSettingSelectable takes: bit 1 refuses a disabled
  // option and bit 2 a hidden one. With 3 both must pass, so a setting that is enabled but hidden
  // passes under 1 and fails under 2 or 3.
  kSelectable,       // IsSettingSelectable with tests a (1 selectable, 2 not hidden, 3 shown)
  kCommandValues,    // capsItemValueList
  // The width is the size of one name slot, and entry i starts at i times the width. Callers lay
  // out their buffers by this number, so changing it in a row changes the layout they must expect.
  kCommandNames,     // capsItemValueNames, width a, enumerations b (CapsNameSource)
  kOfferedValues,    // capsOfferedValueList, enumerations b (CapsNameSource)
  // Rows 5 and 127 both name the offered values of rdmMediaType and differ only in width, 64
  // against 260. A name too long for the first can still fit the second.
  kOfferedNames,     // capsItemValueNames of the offered values, width a, enumerations b
  kEnabledValues,    // GetEnabledOptionValues
  kCollectedValues,  // CollectEnabledOptionValues
  kOptionNames,      // names of the collected values, width a, source b (0 map, 1 code)
  // Four rows in a row make one set, with b running from 0 to 3. Ids 26 to 29 read the margin
  // ranges, 35 to 38 the shift margin ranges and 113 to 116 the creep margin ranges.
  kRangeEdge,        // service a (CapsRangeService), edge b (0 first max, 1 first min, 2, 3 second)
  // The two rows of a pair are alike except for the id, so the id's parity alone picks the end of
  // the range. Id 131 gives the maximum for rdmAjstPosVer and 132 its minimum. A new pair must
  // start on an odd id to keep the maximum first.
  kSignedRange,      // source a (0 adjust-range table, 1 numeric range); odd ids the maximum
  kValueDataWord,    // the second 16-bit word of the setting's value data, 0 without a node
  // Here a picks the edge, not the id's parity as in the signed ranges: id 258 is the maximum of
  // rdmBrightness and 259 its minimum. Only 16 bits are kept, so a minimum of -50 leaves 0xFFCE,
  // which reads as -50 only when taken as a signed 16-bit number.
  kNumericEdge,      // a 0: maximum, 1: minimum of the numeric value data (low 16 bits)
  // Ids 50 and 51 both use this kind on the same setting, so they give the same answer.
  kValueNonZero,     // 1 when the setting's value is not 0
  // Both conditions must hold. Row 118 needs level 15 and bit 0x200, row 0x40000 needs level 17
  // and bit 0x400, and row 57 has a level of 0, so for it the bit 0x4 decides.
  kApiFunc1,         // 1 when the level reaches b and KOLTAPIFunc1 has a bit of mask a
  // Rows of this kind carry the function in the special field; setting, a and b are 0 and mean
  // nothing.
  kSpecial,          // its own function
};

// These values go into b, whose default in Kind is 0, the same number as kNamesOfBins. A name or
// offered-value row that leaves b out would therefore silently take the bin enumerations, so each
// such row states its source.
enum CapsNameSource : int32_t { kNamesOfBins = 0, kNamesOfValues = 1, kNamesOfPapers = 2 };
// These values go into a of the kRangeEdge rows. The setting of those rows is 0, because the
// service, not a setting id, says which ranges are read.
enum CapsRangeService : int32_t { kMarginRanges = 0, kShiftMarginRanges = 1, kCreepMarginRanges = 2 };

// Special and Kind fill this struct by position, so reordering or inserting a field means changing
// both of them. With 8-byte pointers and the usual alignment a row takes 24 bytes.
struct CapsKindRow {
  // Full 32 bits are needed: the last ids, 0x30000 to 0x50000, would all be cut to 0 in a 16-bit
  // field.
  DWORD id;
  CapsKind kind;
  // It is 0 for rows that use no setting, such as constants, level tests, range edges and special
  // rows.
  WORD setting;
  // Depending on the kind this is an answer, a level, a test mask, a name width, a service, a
  // source or an edge. Kinds that need no number leave it at 0.
  int32_t a;
  int32_t b;
  // Set only by rows built with Special and null in rows built with Kind, so it may be called only
  // after the kind has been found to be kSpecial.
  CapsCallback special;
};

// The callback of every row of a table kind: answers by the id's kind row.
int32_t CapsByKind(PrinterContext* context, DWORD id, void* data);

// The capabilities with their own answers.
int32_t CapsColorModel(PrinterContext* context, DWORD id, void* data);           // 8
int32_t CapsLandscape(PrinterContext* context, DWORD id, void* data);            // 9
int32_t CapsPaperIds(PrinterContext* context, DWORD id, void* data);             // 10
int32_t CapsPaperNames(PrinterContext* context, DWORD id, void* data);           // 11
int32_t CapsPaperSizes(PrinterContext* context, DWORD id, void* data);           // 12
// Rows 13 and 14 both point here and carry no setting or numbers, so the id argument is all that
// tells the two questions apart.
int32_t CapsCustomExtent(PrinterContext* context, DWORD id, void* data);         // 13, 14
int32_t CapsMaxCopies(PrinterContext* context, DWORD id, void* data);            // 17
int32_t CapsPrintMethods(PrinterContext* context, DWORD id, void* data);         // 18
int32_t CapsScaleTypes(PrinterContext* context, DWORD id, void* data);           // 19
// Ids 20 and 21 share this function, so it must be called with the id that was asked, not with a
// fixed one.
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
// The rows of 66 and 67 differ only in their id, which is why the id has to reach this function
// unchanged.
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
// Three ids, 277, 278 and 279, lead here, and the id argument is what separates them.
int32_t CapsIcmValues(PrinterContext* context, DWORD id, void* data);            // 277, 278, 279
int32_t CapsMatchingModes(PrinterContext* context, DWORD id, void* data);        // 281
int32_t CapsMatchingModeNames(PrinterContext* context, DWORD id, void* data);    // 282
// The large ids stand at the end of the table. Of the three, 0x30000 and 0x50000 have functions of
// their own, while 0x40000 between them is answered by the kApiFunc1 kind.
int32_t CapsMachineColor(PrinterContext* context, DWORD id, void* data);         // 0x30000
int32_t CapsHeaderFooterLock(PrinterContext* context, DWORD id, void* data);     // 0x50000

// The kind row of every capability id, in table order (basic ids, extended ids, pseudo ids).
// A constant, so that the capability table is built from it when it is compiled.
namespace caps_kinds {

using K = CapsKind;

// Takes only an id and a function, so a special row cannot carry a setting or numbers that its
// callback would never be given.
constexpr CapsKindRow Special(DWORD id, CapsCallback callback) {
  return {id, K::kSpecial, 0, 0, 0, callback};
}
// The defaults let a row state just what its kind reads: Kind(58, K::kDisabled) needs nothing
// more, and Kind(1, K::kConstant, 0, 1) must write the setting 0 only to reach a. Passing kSpecial
// here would give a row with a null function.
constexpr CapsKindRow Kind(DWORD id, CapsKind kind, WORD setting = 0, int32_t a = 0, int32_t b = 0) {
  return {id, kind, setting, a, b, nullptr};
}
// The three test values are masks, not a sequence: 1 is the disabled test, 2 the hidden test, and
// 3 is both bits together.
constexpr int32_t kTestSelectable = 1;
constexpr int32_t kTestNotHidden = 2;
constexpr int32_t kTestShown = 3;

// Ids rise strictly through the table but not without gaps: 1 to 145, then 257 to 282, then
// 0x30000, 0x40000 and 0x50000, which makes 174 rows. The index is id minus 1 only in the first
// block; id 257 sits at index 145 and 0x30000 at index 171, so rows have to be found by their id.
// Every entry must stay a constant expression, which function addresses are, or the array no
// longer compiles. Being inline, it is one array shared by all sources that include the header.
inline constexpr CapsKindRow kRows[] = {
    Kind(1, K::kConstant, 0, 1),
    Kind(2, K::kOfferedValues, kSetting_dmDefaultSource, 0, kNamesOfBins),
    Kind(3, K::kOfferedNames, kSetting_dmDefaultSource, 24, kNamesOfBins),
    Kind(4, K::kOfferedValues, kSetting_rdmMediaType, 0, kNamesOfValues),
    Kind(5, K::kOfferedNames, kSetting_rdmMediaType, 64, kNamesOfValues),
    Kind(6, K::kOfferedValues, kSetting_rdmOutputTrayID, 0, kNamesOfValues),
    Kind(7, K::kOfferedNames, kSetting_rdmOutputTrayID, 64, kNamesOfValues),
    Special(8, CapsColorModel),
    Special(9, CapsLandscape),
    Special(10, CapsPaperIds),
    Special(11, CapsPaperNames),
    Special(12, CapsPaperSizes),
    Special(13, CapsCustomExtent),
    Special(14, CapsCustomExtent),
    Kind(15, K::kCommandValues, kSetting_rdmOutPaperSize),
    Kind(16, K::kCommandNames, kSetting_rdmOutPaperSize, 64, kNamesOfPapers),
    Special(17, CapsMaxCopies),
    Special(18, CapsPrintMethods),
    Special(19, CapsScaleTypes),
    Special(20, CapsScaleRange),
    Special(21, CapsScaleRange),
    Special(22, CapsCoverSort),
    Special(23, CapsMarkTrays),
    Kind(24, K::kConstant, 0, 1),
    Special(25, CapsDuplex),
    Kind(26, K::kRangeEdge, 0, kMarginRanges, 0),
    Kind(27, K::kRangeEdge, 0, kMarginRanges, 1),
    Kind(28, K::kRangeEdge, 0, kMarginRanges, 2),
    Kind(29, K::kRangeEdge, 0, kMarginRanges, 3),
    Special(30, CapsWatermarkKinds),
    Kind(31, K::kSelectable, kSetting_rdmFuncSelectWaterMark, kTestSelectable),
    Special(32, CapsStampIds),
    Special(33, CapsStampNames),
    Special(34, CapsShiftMargin),
    Kind(35, K::kRangeEdge, 0, kShiftMarginRanges, 0),
    Kind(36, K::kRangeEdge, 0, kShiftMarginRanges, 1),
    Kind(37, K::kRangeEdge, 0, kShiftMarginRanges, 2),
    Kind(38, K::kRangeEdge, 0, kShiftMarginRanges, 3),
    Kind(39, K::kCommandValues, kSetting_rdmSortType),
    Kind(40, K::kCommandValues, kSetting_rdmStapleType),
    Kind(41, K::kCommandValues, kSetting_rdmPunchType),
    Kind(42, K::kAvailable, kSetting_rdmExtOutputDirection),
    Kind(43, K::kSelectable, kSetting_rdmExtOutputOrderly, kTestSelectable),
    Kind(44, K::kAvailable, kSetting_rdmExtOutputWhitePaper),
    Kind(45, K::kEnabledValues, kSetting_rdmEmulation),
    Kind(46, K::kAvailable, kSetting_rdmUserID),
    Kind(47, K::kEnabledValues, kSetting_rdmExtPrintArea),
    Kind(48, K::kAvailable, kSetting_rdmExtOutputPaperRotation),
    Special(49, CapsCompanionTool),
    Kind(50, K::kValueNonZero, kSetting_rdmOutputOptionTypeHDD),
    Kind(51, K::kValueNonZero, kSetting_rdmOutputOptionTypeHDD),
    Kind(52, K::kSelectable, kSetting_rdmActionStored, kTestShown),
    Kind(53, K::kSelectable, kSetting_rdmActionOverlay, kTestSelectable),
    Special(54, CapsResolutions),
    Kind(55, K::kAvailable, kSetting_rdmPlaneUseCMYKCyan),
    Special(56, CapsMarkPaperTypes),
    Kind(57, K::kApiFunc1, 0, 0x4, 0),
    Kind(58, K::kDisabled),
    Kind(59, K::kDisabled),
    Kind(60, K::kAvailable, kSetting_rdmAdjustMode),
    Special(61, CapsColorModes),
    Kind(62, K::kAvailable, kSetting_rdmBrightness),
    Kind(63, K::kAvailable, kSetting_rdmContrast),
    Kind(64, K::kAvailable, kSetting_rdmSaturation),
    Kind(65, K::kAvailable, kSetting_rdmColorBalanceR),
    Special(66, CapsFinisherValues),
    Special(67, CapsFinisherValues),
    Kind(68, K::kDisabled),
    Kind(69, K::kAvailable, kSetting_rdmExtOutput2A4Fit),
    Kind(70, K::kAvailable, kSetting_rdmQualityFuncColorRevision),
    Kind(71, K::kAvailable, kSetting_rdmHFFuncSelectDate),
    Kind(72, K::kAvailable, kSetting_rdmExtOutputEMFSpool),
    Kind(73, K::kAvailable, kSetting_rdmImagePrint),
    Kind(74, K::kLevelAtLeast, 0, 10),
    Special(75, CapsFoldKinds),
    Special(76, CapsSeparationCycle),
    Special(77, CapsTwoPlaneStamps),
    Kind(78, K::kSelectable, kSetting_wdmWMFuncSelectOrder, kTestSelectable),
    Kind(79, K::kSelectable, kSetting_rdmHFFuncSelectOrder, kTestSelectable),
    Kind(80, K::kSelectable, kSetting_rdmFunc2SelectJobComplete, kTestShown),
    Kind(81, K::kSelectable, kSetting_rdmFunc2SelectJobErr, kTestShown),
    Special(82, CapsAuthentication),
    Kind(83, K::kValueDataWord, kSetting_rdmJOBPassword),
    Kind(84, K::kSelectable, kSetting_rdmFuncSelectCopyProtect, kTestSelectable),
    Special(85, CapsPresetNumbers),
    Special(86, CapsPresetNames),
    Kind(87, K::kSelectable, kSetting_rdmPreviewPrint, kTestSelectable),
    Kind(88, K::kSelectable, kSetting_rdmExtOutput2OrientationManualTray, kTestSelectable),
    Special(89, CapsAuthenticationMode),
    Kind(90, K::kValueDataWord, kSetting_wdmAuthenticationUserName),
    Kind(91, K::kValueDataWord, kSetting_wdmAuthenticationPassword),
    Special(92, CapsAuthenticationModes),
    Special(93, CapsLoadShareGroups),
    Kind(94, K::kSelectable, kSetting_rdmExtOutputIndexRotation, kTestSelectable),
    Kind(95, K::kLevelAtLeast, 0, 13),
    Kind(96, K::kSelectable, kSetting_rdmFuncSelectBack, kTestSelectable),
    Kind(97, K::kSelectable, kSetting_rdmFuncSelectReverseCover, kTestSelectable),
    Special(98, CapsCoverMedia),
    Kind(99, K::kSelectable, kSetting_rdmFuncSelectChapter, kTestSelectable),
    Special(100, CapsChapterMax),
    Kind(101, K::kSelectable, kSetting_rdmNupLayout, kTestSelectable),
    Kind(102, K::kSelectable, kSetting_rdmBookLayout, kTestSelectable),
    Special(103, CapsDuplexTypes),
    Special(104, CapsDuplexEnabled),
    Special(105, CapsNupPostKinds),
    Special(106, CapsNupTypes),
    Special(107, CapsColorValues),
    Kind(108, K::kSelectable, kSetting_rdmFunc2SelectEdgeCorner, kTestSelectable),
    Special(109, CapsCornerPositions),
    Special(110, CapsMarginOverlap),
    Kind(111, K::kSelectable, kSetting_rdmFuncSelectCrops, kTestSelectable),
    Kind(112, K::kSelectable, kSetting_rdmCreepMarginInside, kTestSelectable),
    Kind(113, K::kRangeEdge, 0, kCreepMarginRanges, 0),
    Kind(114, K::kRangeEdge, 0, kCreepMarginRanges, 1),
    Kind(115, K::kRangeEdge, 0, kCreepMarginRanges, 2),
    Kind(116, K::kRangeEdge, 0, kCreepMarginRanges, 3),
    Kind(117, K::kSelectable, kSetting_rdmExtOutput2PaperFace, kTestSelectable),
    Kind(118, K::kApiFunc1, 0, 0x200, 15),
    Kind(119, K::kSelectable, kSetting_rdmExtOutput2NearStandard, kTestSelectable),
    Kind(120, K::kSelectable, kSetting_rdmPrnFuncReduceFont, kTestSelectable),
    Kind(121, K::kSelectable, kSetting_rdmActionPause, kTestShown),
    Kind(122, K::kSelectable, kSetting_rdmActionSave, kTestShown),
    Kind(123, K::kSelectable, kSetting_rdmActionPrintAndSave, kTestShown),
    Special(124, CapsCustomLimits),
    Special(125, CapsCustomLimits),
    Special(126, CapsFolding),
    Kind(127, K::kOfferedNames, kSetting_rdmMediaType, 260, kNamesOfValues),
    Kind(128, K::kSelectable, kSetting_rdmFunc2SelectPerfectBind, kTestNotHidden),
    Kind(129, K::kCommandValues, kSetting_rdmBodyPrint),
    Kind(130, K::kCommandValues, kSetting_rdmPerfectBindTray),
    Kind(131, K::kSignedRange, kSetting_rdmAjstPosVer, 0),
    Kind(132, K::kSignedRange, kSetting_rdmAjstPosVer, 0),
    Kind(133, K::kSignedRange, kSetting_rdmAjstPosHor, 0),
    Kind(134, K::kSignedRange, kSetting_rdmAjstPosHor, 0),
    Kind(135, K::kSignedRange, kSetting_rdmCutPosHead, 1),
    Kind(136, K::kSignedRange, kSetting_rdmCutPosHead, 1),
    Kind(137, K::kSignedRange, kSetting_rdmCutPosTail, 1),
    Kind(138, K::kSignedRange, kSetting_rdmCutPosTail, 1),
    Kind(139, K::kSignedRange, kSetting_rdmCutPosFore, 1),
    Kind(140, K::kSignedRange, kSetting_rdmCutPosFore, 1),
    Kind(141, K::kSignedRange, kSetting_rdmCutPosWidth, 1),
    Kind(142, K::kSignedRange, kSetting_rdmCutPosWidth, 1),
    Kind(143, K::kSignedRange, kSetting_rdmCutPosAdjst, 0),
    Kind(144, K::kSignedRange, kSetting_rdmCutPosAdjst, 0),
    Kind(145, K::kSelectable, kSetting_rdmFuncSelectPrinterStamp, kTestShown),
    Kind(257, K::kAvailable, kSetting_rdmAdjustObject),
    Kind(258, K::kNumericEdge, kSetting_rdmBrightness, 0),
    Kind(259, K::kNumericEdge, kSetting_rdmBrightness, 1),
    Kind(260, K::kNumericEdge, kSetting_rdmContrast, 0),
    Kind(261, K::kNumericEdge, kSetting_rdmContrast, 1),
    Kind(262, K::kNumericEdge, kSetting_rdmSaturation, 0),
    Kind(263, K::kNumericEdge, kSetting_rdmSaturation, 1),
    Kind(264, K::kNumericEdge, kSetting_rdmColorBalanceR, 0),
    Kind(265, K::kNumericEdge, kSetting_rdmColorBalanceR, 1),
    Kind(266, K::kCollectedValues, kSetting_rdmPrintMacro),
    Kind(267, K::kOptionNames, kSetting_rdmPrintMacro, 64, 0),
    Kind(268, K::kCollectedValues, kSetting_rdmBalanceMacro),
    Kind(269, K::kOptionNames, kSetting_rdmBalanceMacro, 64, 0),
    Kind(270, K::kAvailable, kSetting_rdmUseUserMacro),
    Special(271, CapsUserMacros),
    Special(272, CapsUserMacroNames),
    Kind(273, K::kAvailable, kSetting_rdmQualityFuncEcoColor),
    Special(274, CapsTonerSavePlace),
    Special(275, CapsTonerSaveValues),
    Special(276, CapsColorMatching),
    Special(277, CapsIcmValues),
    Special(278, CapsIcmValues),
    Special(279, CapsIcmValues),
    Kind(280, K::kAvailable, kSetting_rdmExtOutputprinterSide),
    Special(281, CapsMatchingModes),
    Special(282, CapsMatchingModeNames),
    Special(0x30000, CapsMachineColor),
    Kind(0x40000, K::kApiFunc1, 0, 0x400, 17),
    Special(0x50000, CapsHeaderFooterLock),
};

}  // namespace caps_kinds

// A reference to the array, not a copy or a pointer. The array type with its length is kept, and
// the row count on the next line depends on that.
inline constexpr auto& kCapsKinds = caps_kinds::kRows;
// The count follows the table by itself when rows are added: the size of the whole array divided
// by the size of one row, 174 for the rows above.
constexpr int kCapsKindRows = static_cast<int>(sizeof kCapsKinds / sizeof kCapsKinds[0]);

// The kind row of a capability id, or null.
const CapsKindRow* FindCapsKindRow(DWORD id);
