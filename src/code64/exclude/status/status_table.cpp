/*
 * Turns a status id into its table row, which ties the id to its main setting, its set, verify and
 * get handlers and the settings it reports as changed. A row's place is worked out from its id, so
 * the rows must stay in id order without gaps inside each run. One lookup goes by the table alone;
 * the other two also apply the row counts of an API level, given or current. Ids that share a
 * handler differ only in their row: SetSingleValueItem serves many of them and receives the id to
 * tell them apart. The table is constant, so lookups change no state.
 */
#include "status/status_table.h"

#include "drv/api_frame.h"
#include "status/item_handlers.h"
#include "tables/setting_ids.h"

// Items whose structure has only a set, verify or get side leave the other handlers null; row 36
// is enabled without handlers, rows 37 and 44 are disabled. Rows 258 to 261 name the four
// user-macro settings as main settings only: item 262 exchanges them together.
// clang-format off
const StatusItem StatusItemTable[kStatusBasicCount + kStatusExtendedCount] = {
    {1, 1, 1, 0, {}, SetSettingsFileItem, VerifyAcceptsAll, GetSettingsFileItem, {}},
    {2, 1, 1, kSetting_dmDefaultSource, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_dmDefaultSource}},
    {3, 1, 1, kSetting_rdmMediaType, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmMediaType}},
    {4, 1, 1, kSetting_rdmOutputTrayID, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmOutputTrayID}},
    {5, 1, 1, kSetting_dmColor, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_dmColor}},
    {6, 1, 1, kSetting_dmOrientation, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_dmOrientation}},
    {7, 1, 2, kSetting_dmPaperSize, {}, SetPaperSizeItem, VerifyPaperSizeItem, GetPaperSizeItem, {kSetting_dmPaperSize, kSetting_dmPaperWidth, kSetting_dmPaperLength}},
    {8, 1, 3, kSetting_rdmOutPaperSize, {}, SetOutputPaperItem, VerifyOutputPaperItem, GetOutputPaperItem, {kSetting_rdmOutPaperSize}},
    {9, 1, 1, kSetting_dmCopies, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_dmCopies}},
    {10, 1, 3, kSetting_rdmPrnMethod, {}, SetJobTypeItem, VerifyJobTypeItem, GetJobTypeItem, {kSetting_rdmPrnMethod, kSetting_rdmUserID, kSetting_rdmJOBPassword, kSetting_rdmStoredPassword, kSetting_rdmOwnerName, kSetting_rdmDocumentName, kSetting_rdmMergeFileName, kSetting_wdmOvlPath}},
    {11, 1, 2, kSetting_rdmFuncSelectScale, {}, SetScalingItem, VerifyScalingItem, GetScalingItem, {kSetting_rdmFuncSelectScale, kSetting_rdmScaleType, kSetting_rdmScaleH, kSetting_rdmScaleV}},
    {12, 1, 1, kSetting_rdmFuncSelectCover, {}, SetFrontCoverItem, VerifySheetInsertItem, GetSheetInsertItem, {kSetting_rdmFuncSelectCover, kSetting_rdmCoverType, kSetting_rdmCoverInputTray}},
    {13, 1, 1, kSetting_rdmFuncSelectMark, {}, SetMarkSheetItem, VerifySheetInsertItem, GetSheetInsertItem, {kSetting_rdmFuncSelectMark, kSetting_rdmMarkPaperType, kSetting_rdmMPInputTray}},
    {14, 1, 2, kSetting_rdmFuncSelectNup, {}, SetNupItem, VerifyNupItem, GetNupItem, {kSetting_rdmFuncSelectNup, kSetting_rdmNUPPOSTKind, kSetting_rdmNUPType}},
    {15, 1, 1, kSetting_rdmFuncSelectDuplex, {}, SetDuplexItem, VerifySwitchedFunction, GetDuplexItem, {kSetting_rdmFuncSelectDuplex, kSetting_rdmDuplexType}},
    {16, 1, 3, kSetting_rdmWmKind, {}, SetStampItem, VerifyAcceptsAll, GetStampItem, {}},
    {17, 1, 1, kSetting_rdmFuncSelectWaterMark, {}, SetWatermarkItem, VerifyAcceptsAll, GetWatermarkItem, {kSetting_rdmFuncSelectWaterMark, kSetting_rdmWmID}},
    {18, 1, 1, kSetting_rdmFuncSelectMargin, {}, SetShiftMarginItem, VerifySwitchedFunction, GetShiftMarginItem, {kSetting_rdmFuncSelectMargin, kSetting_rdmShiftDir}},
    {19, 1, 2, kSetting_rdmFuncSelectSort, {}, SetSortItem, VerifySortItem, GetSortItem, {kSetting_rdmFuncSelectSort, kSetting_rdmSortType, kSetting_rdmExtOutput2SeparationSheet, kSetting_rdmSeparationSheetCycle}},
    {20, 1, 1, kSetting_rdmFuncSelectStaple, {}, SetFinishingTypeItem, VerifySwitchedFunction, GetFinishingTypeItem, {kSetting_rdmFuncSelectStaple, kSetting_rdmStapleType}},
    {21, 1, 1, kSetting_rdmFuncSelectPunch, {}, SetFinishingTypeItem, VerifySwitchedFunction, GetFinishingTypeItem, {kSetting_rdmFuncSelectPunch, kSetting_rdmPunchType}},
    {22, 1, 1, kSetting_rdmExtOutputDirection, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmExtOutputDirection}},
    {23, 1, 1, kSetting_rdmExtOutputOrderly, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmExtOutputOrderly}},
    {24, 1, 1, kSetting_rdmExtOutputWhitePaper, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmExtOutputWhitePaper}},
    {25, 1, 1, kSetting_rdmEmulation, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmEmulation}},
    {26, 1, 1, kSetting_rdmUserID, {}, SetUserIdItem, VerifyAcceptsAll, GetUserIdItem, {kSetting_rdmUserID}},
    {27, 1, 1, kSetting_rdmExtPrintArea, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmExtPrintArea}},
    {28, 1, 3, kSetting_rdmExtOutputPaperRotation, {}, SetPaperRotationItem, VerifyPaperRotationItem, GetPaperRotationItem, {kSetting_rdmExtOutputPaperRotation, kSetting_rdmRotationMode, kSetting_rdmNupLayout, kSetting_rdmBookLayout}},
    {29, 1, 1, kSetting_rdmActionMarge, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmActionMarge}},
    {30, 1, 1, kSetting_rdmActionProof, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmActionProof}},
    {31, 1, 1, kSetting_rdmActionSecurity, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmActionSecurity}},
    {32, 1, 1, kSetting_rdmActionStored, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmActionStored}},
    {33, 1, 1, kSetting_rdmActionOverlay, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmActionOverlay}},
    {34, 1, 1, kSetting_rdmDstResolutionW, {}, SetResolutionItem, VerifyAcceptsAll, GetResolutionItem, {kSetting_rdmDstResolutionW, kSetting_rdmDstResolutionBoth}},
    {35, 1, 1, kSetting_rdmPlaneUseCMYKCyan, {}, SetCmykPlanesItem, VerifyCmykPlanesItem, GetCmykPlanesItem, {kSetting_rdmPlaneUseCMYKCyan, kSetting_rdmPlaneUseCMYKMagenta, kSetting_rdmPlaneUseCMYKYellow, kSetting_rdmPlaneUseCMYKBlack}},
    {36, 1, 1, 0, {}, nullptr, nullptr, nullptr, {}},
    {37, 0, 1, 0, {}, nullptr, nullptr, nullptr, {}},
    {38, 1, 1, kSetting_rdmAdjustMode, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmAdjustMode}},
    {39, 1, 1, kSetting_rdmColorMode, {}, SetColorAdjustItem, VerifyColorAdjustItem, GetColorAdjustItem, {kSetting_rdmColorMode}},
    {40, 1, 1, kSetting_rdmBrightness, {}, SetColorAdjustItem, VerifyColorAdjustItem, GetColorAdjustItem, {kSetting_rdmBrightness}},
    {41, 1, 1, kSetting_rdmContrast, {}, SetColorAdjustItem, VerifyColorAdjustItem, GetColorAdjustItem, {kSetting_rdmContrast}},
    {42, 1, 1, kSetting_rdmSaturation, {}, SetColorAdjustItem, VerifyColorAdjustItem, GetColorAdjustItem, {kSetting_rdmSaturation}},
    {43, 1, 1, kSetting_rdmColorBalanceR, {}, SetColorBalanceItem, VerifyColorBalanceItem, GetColorBalanceItem, {kSetting_rdmColorBalanceR, kSetting_rdmColorBalanceG, kSetting_rdmColorBalanceB}},
    {44, 0, 1, 0, {}, nullptr, nullptr, nullptr, {}},
    {45, 1, 1, kSetting_rdmExtOutput2A4Fit, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmExtOutput2A4Fit}},
    {46, 1, 1, kSetting_rdmQualityFuncColorRevision, {}, SetColorAdjustItem, VerifyColorAdjustItem, GetColorAdjustItem, {kSetting_rdmQualityFuncColorRevision}},
    {47, 1, 2, kSetting_rdmHFFuncSelectDate, {}, SetHeaderFooterItem, VerifyHeaderFooterItem, GetHeaderFooterItem, {kSetting_rdmHFFuncSelectDate, kSetting_rdmHFFuncSelectPage, kSetting_rdmHFFuncSelectString, kSetting_rdmHFDatePosi, kSetting_rdmHFPagePosi, kSetting_rdmHFStrPosi, kSetting_rdmHFFuncSelectOrder, kSetting_rdmHFString}},
    {48, 1, 1, kSetting_rdmExtOutputEMFSpool, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmExtOutputEMFSpool}},
    {49, 1, 1, kSetting_rdmImagePrint, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmImagePrint}},
    {50, 1, 1, 0, {}, SetDriverInfoItem, VerifyDriverInfoItem, GetDriverInfoItem, {}},
    {51, 1, 1, kSetting_rdmFuncSelectFold, {}, SetFinishingTypeItem, VerifySwitchedFunction, GetFinishingTypeItem, {kSetting_rdmFuncSelectFold, kSetting_rdmFoldType}},
    {52, 1, 1, kSetting_rdmFunc2SelectJobComplete, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmFunc2SelectJobComplete}},
    {53, 1, 1, kSetting_rdmFunc2SelectJobErr, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmFunc2SelectJobErr}},
    {54, 1, 1, kSetting_rdmPrnFuncAuthenticationMode, {}, nullptr, nullptr, GetAuthenticationModeItem, {kSetting_rdmPrnFuncAuthenticationMode, kSetting_rdmPrnFuncAuthenticationSecureMode}},
    {55, 1, 1, kSetting_rdmFuncSelectCopyProtect, {}, SetCopyProtectItem, VerifyCopyProtectItem, GetCopyProtectItem, {kSetting_rdmFuncSelectCopyProtect}},
    {56, 1, 2, kSetting_rdmPresetNo, {}, SetPresetItem, VerifyPresetItem, GetPresetItem, {kSetting_rdmPresetNo}},
    {57, 1, 1, kSetting_rdmPreviewPrint, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmPreviewPrint}},
    {58, 1, 1, kSetting_rdmExtOutput2OrientationManualTray, {}, SetManualTrayItem, VerifyManualTrayItem, GetManualTrayItem, {kSetting_rdmExtOutput2OrientationManualTray, kSetting_rdmOrientationManualTray}},
    {59, 1, 1, kSetting_rdmPrnFuncAuthenticationMode, {}, SetAuthenticationItem, VerifyAcceptsAll, GetAuthenticationItem, {kSetting_rdmPrnFuncAuthenticationMode, kSetting_rdmPrnFuncAuthenticationSecureMode, kSetting_wdmAuthenticationUserName, kSetting_wdmAuthenticationPassword}},
    {60, 1, 1, kSetting_rdmPrnFuncAuthenticationMode, {}, SetNetworkKeyItem, VerifyNetworkKeyItem, GetNetworkKeyItem, {kSetting_rdmPrnFuncAuthenticationMode, kSetting_rdmPrnFuncAuthenticationSecureMode, kSetting_wdmAuthenticationNetworkKey}},
    {61, 1, 1, kSetting_rdmLoadShare, {}, SetLoadShareItem, VerifyLoadShareItem, GetLoadShareItem, {kSetting_rdmLoadShare}},
    {62, 1, 1, kSetting_rdmExtOutputIndexRotation, {}, SetIndexRotationItem, VerifyIndexRotationItem, GetIndexRotationItem, {kSetting_rdmExtOutputIndexRotation, kSetting_rdmExtOutputShiftPrint}},
    {63, 1, 1, 0, {}, nullptr, nullptr, GetTrayInfoItem, {}},
    {64, 1, 1, kSetting_rdmFuncSelectBack, {}, SetCoverItem, VerifyCoverItem, GetCoverItem, {kSetting_rdmFuncSelectBack, kSetting_rdmBackCoverType, kSetting_rdmBackCoverInputTray}},
    {65, 1, 1, kSetting_rdmFuncSelectReverseCover, {}, SetCoverItem, VerifyCoverItem, GetCoverItem, {kSetting_rdmFuncSelectReverseCover, kSetting_rdmReverseCoverType, kSetting_rdmReverseCoverInputTray}},
    {66, 1, 1, 0, {}, SetCoverMediaItem, VerifyAcceptsAll, GetCoverMediaItem, {kSetting_rdmCoverMediaType, kSetting_rdmBackCoverMediaType, kSetting_rdmMPInputMediaType, kSetting_rdmChapterMediaType, kSetting_rdmReverseCoverMediaType}},
    {67, 1, 2, kSetting_rdmFuncSelectChapter, {}, SetChaptersItem, VerifyChaptersItem, GetChaptersItem, {kSetting_rdmFuncSelectChapter, kSetting_wdmChapterUseTray1, kSetting_wdmChapterUseTray2, kSetting_wdmChapterUseTray3, kSetting_wdmChapterUseTray4, kSetting_wdmChapterUseTray5, kSetting_wdmChapterUseTray6, kSetting_wdmChapterUseTray7}},
    {68, 1, 1, kSetting_rdmFunc2SelectEdgeCorner, {}, SetEdgeCornerItem, VerifyEdgeCornerItem, GetEdgeCornerItem, {kSetting_rdmFunc2SelectEdgeCorner, kSetting_rdmCornerPosi}},
    {69, 1, 1, kSetting_rdmFuncSelectMarginOverlap, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmFuncSelectMarginOverlap}},
    {70, 1, 1, kSetting_rdmFuncSelectCrops, {}, SetCropsItem, VerifyCropsItem, GetCropsItem, {kSetting_rdmFuncSelectCrops, kSetting_rdmFuncSelectCropsFirst}},
    {71, 1, 1, kSetting_rdmCreepMarginInside, {}, SetCreepMarginItem, VerifyCreepMarginItem, GetCreepMarginItem, {kSetting_rdmCreepMarginInside, kSetting_rdmCreepMarginOutside}},
    {72, 1, 1, kSetting_rdmExtOutput2PaperFace, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmExtOutput2PaperFace}},
    {73, 1, 1, kSetting_rdmFunc2SelectPageSeparation, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmFunc2SelectPageSeparation}},
    {74, 1, 1, kSetting_rdmExtOutput2NearStandard, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmExtOutput2NearStandard}},
    {75, 1, 1, kSetting_rdmPrnFuncReduceFont, {}, nullptr, nullptr, GetReduceFontItem, {kSetting_rdmPrnFuncReduceFont}},
    {76, 1, 1, kSetting_rdmActionPause, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmActionPause}},
    {77, 1, 1, kSetting_rdmActionSave, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmActionSave}},
    {78, 1, 1, kSetting_rdmActionPrintAndSave, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmActionPrintAndSave}},
    {79, 1, 1, kSetting_rdmFunc2SelectFolding, {}, SetFoldingItem, VerifyFoldingItem, GetFoldingItem, {kSetting_rdmFunc2SelectFolding, kSetting_rdmFunc2SelectFoldingPunch, kSetting_rdmFunc2SelectFoldingCorner, kSetting_rdmFoldingType, kSetting_rdmFoldingLongFanType, kSetting_rdmFoldingCustomType, kSetting_rdmFoldingProgramType, kSetting_rdmFunc2SelectFoldingStamp}},
    {80, 1, 1, kSetting_rdmFunc2SelectPerfectBind, {}, SetPerfectBindItem, VerifyPerfectBindItem, GetPerfectBindItem, {kSetting_rdmFunc2SelectPerfectBind, kSetting_rdmPerfectBindPos}},
    {81, 1, 1, kSetting_rdmFuncSelectPrinterStamp, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmFuncSelectPrinterStamp}},
    {257, 1, 1, kSetting_rdmAdjustObject, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmAdjustObject}},
    {258, 1, 1, kSetting_rdmUseUserMacro, {}, nullptr, nullptr, nullptr, {}},
    {259, 1, 1, kSetting_rdmPrintMacro, {}, nullptr, nullptr, nullptr, {}},
    {260, 1, 1, kSetting_rdmBalanceMacro, {}, nullptr, nullptr, nullptr, {}},
    {261, 1, 1, kSetting_rdmUserPrintMacro, {}, nullptr, nullptr, nullptr, {}},
    {262, 1, 1, 0, {}, SetQualityMacroItem, VerifyQualityMacroItem, GetQualityMacroItem, {kSetting_rdmUseUserMacro, kSetting_rdmPrintMacro, kSetting_rdmBalanceMacro, kSetting_rdmUserPrintMacro}},
    {263, 1, 1, kSetting_rdmQualityFuncEcoColor, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmQualityFuncEcoColor}},
    {264, 1, 1, kSetting_rdmFuncSelectTonerSave, {}, SetTonerSaveItem, VerifyTonerSaveItem, GetTonerSaveItem, {kSetting_rdmFuncSelectTonerSave, kSetting_rdmTonerSave}},
    {265, 1, 1, kSetting_rdmColorMatching, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmColorMatching}},
    {266, 1, 1, kSetting_rdmICMType, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmICMType}},
    {267, 1, 1, kSetting_rdmICMIntent, {}, SetColorMatchingVariantItem, VerifyColorMatchingVariantItem, GetColorMatchingVariantItem, {kSetting_rdmICMIntent}},
    {268, 1, 1, kSetting_rdmExtOutputprinterSide, {}, SetSingleValueItem, VerifySingleValueItem, GetSingleValueItem, {kSetting_rdmExtOutputprinterSide}},
    {269, 1, 1, kSetting_rdmColorMatchingMode, {}, SetColorMatchingVariantItem, VerifyColorMatchingVariantItem, GetColorMatchingVariantItem, {kSetting_rdmColorMatchingMode}},
};
// clang-format on

const StatusItem* StatusItemRowOfId(DWORD id) {
  // Basic ids start at 1 and the array at 0, so id 1 gives index 0, id 19 index 18 and id 81 index
  // 80. The lower bound matters because DWORD is unsigned: id 0 would wrap to 4294967295 in the
  // subtraction. The row's own id field is not compared, so removing or reordering a row would
  // silently hand out a neighbour's handlers. That is why the disabled ids 37 and 44 still take up
  // a row. kStatusBasicCount also sizes the array and marks where the extended run starts, so a
  // new basic row and the count must change together.
  if (id >= 1 && id <= kStatusBasicCount) return &StatusItemTable[id - 1];
  // The extended run follows the basic one directly in the array although the ids jump from 81 to
  // 257. Id 257 gives index 81 + 0, id 262 index 81 + 5 = 86 and id 269 index 81 + 12 = 93, the
  // last row. The range test comes first, so the unsigned subtraction cannot wrap. The last id is
  // derived from kStatusExtendedCount: a row for id 270 needs that count raised to 14. Raising it
  // without adding the row still compiles, but leaves a zero-filled row with id 0 and null
  // handlers at the end of the array.
  if (id >= kStatusExtendedFirst && id <= kStatusExtendedLast)
    return &StatusItemTable[kStatusBasicCount + (id - kStatusExtendedFirst)];
  // Reached by 0, by 82 to 256 and by anything from 270 up. A row that is found is not yet one
  // that can be used: 37 and 44 come back with enabled 0, 36 and 258 to 261 have no handlers, and
  // 54, 63 and 75 have only a get handler. Callers therefore need to test the enabled word and the
  // handler pointer before a call. When walking the associated settings, stop at 8 slots as well
  // as at the first 0, because rows 10, 47, 67 and 79 fill all the slots and have no closing 0.
  return nullptr;
}

// Takes the level as an argument, so a caller can ask what another level would offer without
// touching the current one. Unlike StatusItemRowOfId, it can answer null for an id that has a row,
// when the counts of that level do not reach it. A null here therefore does not prove that the id
// is unknown, and the two lookups are not interchangeable. The enabled word is not looked at in
// this function. The row belongs to the constant table: it stays valid for the life of the module
// and must not be freed or written to.
const StatusItem* findStatusEntryAt(int level, DWORD id) {
  // The level is not itself an index: ApiLevelRow turns it into the row of kStatusLevelCounts
  // whose limits apply, so indexing that table with the raw level would pick the wrong limits. The
  // item table goes in as two runs, each with its own length, because the ids are not continuous:
  // StatusItemTable begins at id 1 with 81 rows, and StatusItemTable + 81 begins at id 257 with 13
  // rows. Both lengths and the start of the second run come from the same constants that
  // StatusItemRowOfId uses, so the two lookups agree on where a row lies. The casts are there
  // because the constants are DWORD.
  return FindLevelRow(kStatusLevelCounts[ApiLevelRow(level)], id, StatusItemTable,
                      static_cast<int>(kStatusBasicCount), StatusItemTable + kStatusBasicCount,
                      static_cast<int>(kStatusExtendedCount));
}

// The level is read afresh on each call and nothing is cached, so the same id may give a row at
// one time and null at another if the current level changes in between. Code that needs one
// consistent view over several lookups should read the level once and pass it to
// findStatusEntryAt. A row pointer already obtained stays valid after such a change, since it
// points into the constant table. Use StatusItemRowOfId instead where the answer must not depend
// on the level.
const StatusItem* findStatusEntry(DWORD id) { return findStatusEntryAt(currentApiLevel(), id); }
