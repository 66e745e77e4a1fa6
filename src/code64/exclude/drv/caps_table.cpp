#include "drv/caps_table.h"

#include "drv/caps_callbacks.h"
#include "tables/setting_ids.h"

namespace {

using K = CapsKind;

constexpr CapsKindRow Special(DWORD id, CapsCallback callback) {
  return {id, K::kSpecial, 0, 0, 0, callback};
}
constexpr CapsKindRow Kind(DWORD id, CapsKind kind, WORD setting = 0, int32_t a = 0, int32_t b = 0) {
  return {id, kind, setting, a, b, nullptr};
}
constexpr int32_t kTestSelectable = 1;
constexpr int32_t kTestNotHidden = 2;
constexpr int32_t kTestShown = 3;

// Every capability id in table order: basic ids, extended ids, pseudo ids.
constexpr CapsKindRow kCapsKinds[] = {
    Kind(1, K::kConstant, 0, 1),
    Kind(2, K::kCommandValues, kSetting_dmDefaultSource),
    Kind(3, K::kCommandNames, kSetting_dmDefaultSource, 24, kNamesOfBins),
    Kind(4, K::kCommandValues, kSetting_rdmMediaType),
    Kind(5, K::kCommandNames, kSetting_rdmMediaType, 64, kNamesOfValues),
    Kind(6, K::kCommandValues, kSetting_rdmOutputTrayID),
    Kind(7, K::kCommandNames, kSetting_rdmOutputTrayID, 64, kNamesOfValues),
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
    Kind(127, K::kCommandNames, kSetting_rdmMediaType, 260, kNamesOfValues),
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
constexpr int kCapsKindRows = static_cast<int>(sizeof kCapsKinds / sizeof kCapsKinds[0]);
static_assert(kCapsKindRows == kCapsBasicRows + kCapsExtendedRows + 3);

// The setting the dispatcher checks before the callback of some ids.
constexpr WORD AuxSettingOf(DWORD id) {
  switch (id) {
    case 8:
      return kSetting_dmColor;
    case 55:
      return kSetting_rdmPlaneUseCMYKCyan;
    case 61:
      return kSetting_rdmColorMode;
    case 64:
    case 262:
    case 263:
      return kSetting_rdmSaturation;
    case 65:
    case 264:
    case 265:
      return kSetting_rdmColorBalanceR;
    case 70:
      return kSetting_rdmQualityFuncColorRevision;
    case 72:
      return kSetting_rdmExtOutputEMFSpool;
    case 75:
      return kSetting_rdmFuncSelectFold;
    case 76:
      return kSetting_rdmExtOutput2SeparationSheet;
    case 77:
      return kSetting_wdmWMPrinterStamp2PlanePrint;
    case 78:
      return kSetting_wdmWMFuncSelectOrder;
    case 79:
      return kSetting_rdmHFFuncSelectOrder;
    case 80:
      return kSetting_rdmFunc2SelectJobComplete;
    case 81:
      return kSetting_rdmFunc2SelectJobErr;
    case 82:
      return kSetting_rdmPrnFuncAuthenticationMode;
    case 84:
      return kSetting_rdmFuncSelectCopyProtect;
    case 85:
      return kSetting_rdmPresetNo;
    case 101:
      return kSetting_rdmNupLayout;
    case 102:
      return kSetting_rdmBookLayout;
    case 126:
      return kSetting_rdmFunc2SelectFolding;
    case 128:
      return kSetting_rdmFunc2SelectPerfectBind;
    case 145:
      return kSetting_rdmFuncSelectPrinterStamp;
    case 266:
    case 267:
      return kSetting_rdmPrintMacro;
    case 268:
    case 269:
      return kSetting_rdmBalanceMacro;
    case 276:
      return kSetting_rdmColorMatching;
    case 277:
      return kSetting_rdmICMType;
    case 278:
    case 279:
      return kSetting_rdmICMIntent;
    case 280:
      return kSetting_rdmExtOutputprinterSide;
    case 281:
    case 282:
      return kSetting_rdmColorMatchingMode;
    default:
      return 0;
  }
}

constexpr CapsRow MakeRow(int index) {
  const CapsKindRow& kind = kCapsKinds[index];
  if (kind.kind == K::kDisabled) return {kind.id, 0, 1, 0, nullptr};
  CapsCallback callback = kind.kind == K::kSpecial ? kind.special : CapsByKind;
  return {kind.id, 1, 1, AuxSettingOf(kind.id), callback};
}

struct CapsTables {
  CapsRow basic[kCapsBasicRows];
  CapsRow extended[kCapsExtendedRows];
  CapsRow pseudo[3];
};

constexpr CapsTables MakeTables() {
  CapsTables tables{};
  for (int i = 0; i < kCapsBasicRows; ++i) tables.basic[i] = MakeRow(i);
  for (int i = 0; i < kCapsExtendedRows; ++i) tables.extended[i] = MakeRow(kCapsBasicRows + i);
  for (int i = 0; i < 3; ++i) tables.pseudo[i] = MakeRow(kCapsBasicRows + kCapsExtendedRows + i);
  return tables;
}
constexpr CapsTables kTables = MakeTables();

// The basic and extended rows hold ids 1 to 145 and 257 to 282 by position.
constexpr bool RowsInPlace() {
  for (int i = 0; i < kCapsBasicRows; ++i)
    if (kTables.basic[i].id != static_cast<DWORD>(i + 1)) return false;
  for (int i = 0; i < kCapsExtendedRows; ++i)
    if (kTables.extended[i].id != static_cast<DWORD>(257 + i)) return false;
  return true;
}
static_assert(RowsInPlace());

}  // namespace

const CapsRow (&kCapsBasicTable)[kCapsBasicRows] = kTables.basic;
const CapsRow (&kCapsExtendedTable)[kCapsExtendedRows] = kTables.extended;
const CapsRow (&kCapsPseudoTable)[3] = kTables.pseudo;

const CapsKindRow* FindCapsKindRow(DWORD id) {
  int low = 0;
  int high = kCapsKindRows - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    if (kCapsKinds[middle].id == id) return &kCapsKinds[middle];
    if (kCapsKinds[middle].id < id)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return nullptr;
}
