// The set, verify and get handlers of the status items, with the contracts of status_table.h.
// Handlers shared by several items find what differs by the id they are called with.
#pragma once
#include "winsub/types.h"

// A declaration is enough because the handlers take the context by pointer. Set and verify
// handlers share one signature and get handlers another, so a table row can hold them as function
// pointers; a changed parameter list has to change throughout.
struct PrinterContext;

// Verify handler of the items whose set leaves nothing for a later comparison (1, 16, 17, 26,
// 34, 59, 66).
int VerifyAcceptsAll(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// Verify handler of the items with a function switch whose value the rules may change (15, 18,
// 20, 21, 51): the switch field 0 passes, else the switch setting must be on.
int VerifySwitchedFunction(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);

// The single-value items: one value at byte 4 (single_value_items.h names them).
int SetSingleValueItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// One trio serves all the single-value items, so the id is what tells the handler which setting
// the value at byte 4 belongs to.
int VerifySingleValueItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// GetStatusItem calls get handlers through the table row's get pointer and writes the answered
// version to byte 0 afterwards, replacing whatever the handler stored there.
int GetSingleValueItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);

// Settings files (item 1).
int SetSettingsFileItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// Item 1 has no verify handler of its own; it is among the items listed for VerifyAcceptsAll.
int GetSettingsFileItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);

// Paper: size (7), output size (8), scaling (11), paper rotation (28), resolution (34), tray
// information (63).
int SetPaperSizeItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// A verify handler gets the structure as the set handler left it if both are given the same
// buffer. The data is not const: SetHeaderFooterItem, for one, writes its masked flags back.
int VerifyPaperSizeItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// GetStatusItem passes the caller's item pointer on unchanged, so out can be null. A get handler
// has to test it before writing, as GetHeaderFooterItem does.
int GetPaperSizeItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetOutputPaperItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifyOutputPaperItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// Only -1 counts as failure in GetStatusItem. Any other result, 0 included, is returned to the
// caller as a success.
int GetOutputPaperItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetScalingItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifyScalingItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// The version arrives as the caller gave it, so it can be 0. EffectiveVersion turns that into 1
// and lowers a version that is too new to the item's newest.
int GetScalingItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetPaperRotationItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifyPaperRotationItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// A get handler with a more exact reason for failing sets its code before returning -1. Otherwise
// the caller sees KOLTDRV_ERROR_INTERNAL, which GetStatusItem presets before the call.
int GetPaperRotationItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetResolutionItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// Resolution has a set but no verify of its own; item 34 is listed for VerifyAcceptsAll.
int GetResolutionItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
// Tray information has only a get handler here. A handler that asks for capabilities on the way
// should use CapabilityKeepingPrinter, so the call's printer handle stays in the context.
int GetTrayInfoItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);

// Job: job type (10), user id (26), presets (56).
int SetJobTypeItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifyJobTypeItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// A code set here does not survive a success: when the result is not -1, GetStatusItem puts back
// the status it saved before the call.
int GetJobTypeItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetUserIdItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// The user id is not compared after a set: item 26 is listed for VerifyAcceptsAll.
int GetUserIdItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetPresetItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifyPresetItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// The preset's name starts at byte 264 and is 37 bytes wide, so the comment field follows directly
// at 301 and, with 513 bytes, ends before 814. Widening one moves the other.
int GetPresetItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);

// Finishing: N-up (14), duplex (15), shift margin (18), sort (19), staple, punch and fold (20,
// 21, 51), header and footer (47), manual-tray orientation (58), load share (61), index
// rotation (62), edge corner (68), crops (70), creep margins (71), folding (79), perfect
// binding (80).
int SetNupItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifyNupItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetNupItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetDuplexItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// Duplex is verified by VerifySwitchedFunction, which looks at the function switch and not at each
// field, since the rules may change the value.
int GetDuplexItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetShiftMarginItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// This item's switch also decides MarginRuleHolds, which looks up the key of
// kStatusItem_ShiftMargin. Lengths in status items are in 1/1200 inch, so 600 stands for half an
// inch.
int GetShiftMarginItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetSortItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// Sort has its own verify, unlike its neighbours 18, 20, 21 and 51, which share
// VerifySwitchedFunction.
int VerifySortItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetSortItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetFinishingTypeItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// One pair of handlers covers staple, punch and fold. The id (20, 21 or 51) selects among them, so
// a change for one has to be tried with the other two.
int GetFinishingTypeItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
// Ignores changed and mode. Returns 1 when the settings are stored and -1 when the item is refused
// before any was written.
int SetHeaderFooterItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// Meant to run after SetHeaderFooterItem on the same structure. It masks the flags itself, so
// unknown bits make no difference to the result.
int VerifyHeaderFooterItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// Checks the version a second time through UsableVersionRow, because a version can have a row and
// still need a higher API level than the current one.
int GetHeaderFooterItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetManualTrayItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifyManualTrayItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetManualTrayItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetLoadShareItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifyLoadShareItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// The printer is opened before a get handler runs and closed after it returns, both by
// GetStatusItem, so closing it is not the handler's task.
int GetLoadShareItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetIndexRotationItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifyIndexRotationItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetIndexRotationItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetEdgeCornerItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifyEdgeCornerItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetEdgeCornerItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetCropsItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifyCropsItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetCropsItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetCreepMarginItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifyCreepMarginItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetCreepMarginItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetFoldingItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifyFoldingItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// A field that came with a later version may be written only for a caller whose effective version
// has it. GetHeaderFooterItem shows the pattern with its order field, written from version 2 on.
int GetFoldingItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetPerfectBindItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifyPerfectBindItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetPerfectBindItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);

// Stamps: the API's own stamp (16), watermark selection (17), copy protection (55).
int SetStampItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// The API's own stamp has no verify of its own; item 16 is listed for VerifyAcceptsAll.
int GetStampItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetWatermarkItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// Watermark selection, item 17, is in the same list as the stamp and so has only set and get here.
int GetWatermarkItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetCopyProtectItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// Copy protection does have its own verify, unlike the two stamp items above.
int VerifyCopyProtectItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetCopyProtectItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);

// Colour: CMYK planes (35), colour adjustment (39 to 42, 46), colour balance (43), quality
// macros (262), toner save (264), ICM intent and colour-matching mode (267, 269), reduced
// font (75).
int SetCmykPlanesItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifyCmykPlanesItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetCmykPlanesItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetColorAdjustItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// Serves items 39 to 42 and 46, told apart by the id. Item 43 lies inside that span of numbers but
// belongs to the colour balance handlers.
int VerifyColorAdjustItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetColorAdjustItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetColorBalanceItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifyColorBalanceItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetColorBalanceItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetQualityMacroItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifyQualityMacroItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetQualityMacroItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetTonerSaveItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifyTonerSaveItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetTonerSaveItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetColorMatchingVariantItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// Items 267 and 269 share these three handlers, so set, verify and get must all map the id to the
// same setting.
int VerifyColorMatchingVariantItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetColorMatchingVariantItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
// Reduced font, item 75, can only be read through these handlers: there is no set and therefore no
// verify.
int GetReduceFontItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);

// Driver information (50).
int SetDriverInfoItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// The structure carries a mask, in which kMaskUserCode (bit value 1) stands for the user code.
int VerifyDriverInfoItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetDriverInfoItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);

// Authentication: mode (54), user name and password (59), mode and network key (60).
int GetAuthenticationModeItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetAuthenticationItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// Item 59 has no verify here and is listed for VerifyAcceptsAll; the authentication mode, item 54,
// has a get handler alone.
int GetAuthenticationItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetNetworkKeyItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// The network key item, in contrast to 59, is verified by a handler of its own.
int VerifyNetworkKeyItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetNetworkKeyItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);

// Covers and chapters: front cover and mark sheet (12, 13), back and reverse cover (64, 65),
// cover media types (66), chapters (67).
int SetFrontCoverItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// Front cover and mark sheet are set by separate handlers but share the verify and get below, so a
// field changed in one set handler must still suit both shared ones.
int SetMarkSheetItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifySheetInsertItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetSheetInsertItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetCoverItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// Back and reverse cover share set, verify and get; the id, 64 or 65, is what separates them.
int VerifyCoverItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetCoverItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetCoverMediaItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
// Cover media types, item 66, are listed for VerifyAcceptsAll, hence the set and get without a
// verify between them.
int GetCoverMediaItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
int SetChaptersItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int VerifyChaptersItem(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
int GetChaptersItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version);
