// Handlers not built yet: each refuses, so a set fails and rolls back and a get reports nothing.
#include "status/item_handlers.h"

int VerifySwitchedFunction(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int SetSingleValueItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifySingleValueItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetSingleValueItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetSettingsFileItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetSettingsFileItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetPaperSizeItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyPaperSizeItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetPaperSizeItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetOutputPaperItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyOutputPaperItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetOutputPaperItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetScalingItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyScalingItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetScalingItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetPaperRotationItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyPaperRotationItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetPaperRotationItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetResolutionItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetResolutionItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int GetTrayInfoItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetJobTypeItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyJobTypeItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetJobTypeItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetUserIdItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetUserIdItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetPresetItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyPresetItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetPresetItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetNupItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyNupItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetNupItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetDuplexItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetDuplexItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetShiftMarginItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetShiftMarginItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetSortItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifySortItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetSortItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetFinishingTypeItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetFinishingTypeItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetHeaderFooterItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyHeaderFooterItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetHeaderFooterItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetManualTrayItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyManualTrayItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetManualTrayItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetLoadShareItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyLoadShareItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetLoadShareItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetIndexRotationItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyIndexRotationItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetIndexRotationItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetEdgeCornerItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyEdgeCornerItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetEdgeCornerItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetCropsItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyCropsItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetCropsItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetCreepMarginItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyCreepMarginItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetCreepMarginItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetFoldingItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyFoldingItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetFoldingItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetPerfectBindItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyPerfectBindItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetPerfectBindItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetStampItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetStampItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetWatermarkItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetWatermarkItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetCopyProtectItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyCopyProtectItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetCopyProtectItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetCmykPlanesItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyCmykPlanesItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetCmykPlanesItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetColorAdjustItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyColorAdjustItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetColorAdjustItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetColorBalanceItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyColorBalanceItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetColorBalanceItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetQualityMacroItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyQualityMacroItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetQualityMacroItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetTonerSaveItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyTonerSaveItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetTonerSaveItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetColorMatchingVariantItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyColorMatchingVariantItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetColorMatchingVariantItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int GetReduceFontItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetDriverInfoItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyDriverInfoItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetDriverInfoItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int GetAuthenticationModeItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetAuthenticationItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetAuthenticationItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetNetworkKeyItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyNetworkKeyItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetNetworkKeyItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetFrontCoverItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int SetMarkSheetItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifySheetInsertItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetSheetInsertItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetCoverItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyCoverItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetCoverItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetCoverMediaItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetCoverMediaItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetChaptersItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int VerifyChaptersItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetChaptersItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
