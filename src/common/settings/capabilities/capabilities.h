// The capability questions of the device-capabilities call and of the settings API: which
// bins, papers and resolutions the printer offers under the current rules, their names and
// sizes, the custom-size extents, and the ranges of numeric settings.
//
// Every list is built in two passes: a null output asks for the count, and the fill pass
// writes exactly that many entries into a buffer sized by it. A list that is unavailable
// answers -1; an unavailable range answers 0.
#pragma once
#include "kolt/model_records.h"
#include "settings/paper/paper_geometry.h"
#include "winsub/windows.h"

struct PrinterContext;

// ---- Enumerators ---------------------------------------------------------------------------

// The bin numbers of dmDefaultSource's slot list that the rules allow (all of them when a
// feature module says so); -1 when a bin has no value symbol or none is left.
LONG GetBins(PrinterContext* context, WORD* bins, DWORD unused);
// The names of the same bins, charsPerName characters a slot (a name longer than the slot is
// cut at charsPerName - 1 characters and terminated); bins without a value symbol included.
LONG GetBinNames(PrinterContext* context, WCHAR* names, int charsPerName, DWORD unused);
// dmPaperSize (8): the paper codes the rules allow; any other pick-one setting: every stored
// value. -1 when a value has no value symbol or the setting's item is not of the list type.
LONG GetPapers(PrinterContext* context, WORD* papers, WORD settingId);
// The names of GetPapers' values: a custom size's own name, else the value's resource string.
LONG GetPaperNames(PrinterContext* context, WCHAR* names, int charsPerName, WORD settingId);
// The sizes in 0.1 mm of the papers dmPaperSize allows: custom and user sizes from the
// custom-size cache, every other paper as the description gives it. -1 for an empty list
// and for any setting but dmPaperSize (no other list carries sizes).
LONG GetPaperSizes(PrinterContext* context, PaperSizePair* sizes, WORD settingId);
// The stored values of a pick-one setting's options that the rules allow, 32 bits each; -1
// when the setting is not a pick-one list, a value has no value symbol, or none is allowed.
// Every deliverable answers the common form here.
LONG GetEnabledOptionValues(PrinterContext* context, DWORD* values, WORD settingId);
// The same walk in the registered deliverable's form: in the interface DLL's, id names an
// option item and each value takes 16 bits; in the others id is a setting id and each value
// takes 32 bits. EnabledOptionValueBytes gives the size of one value for sizing the buffer.
LONG CollectEnabledOptionValues(PrinterContext* context, void* values, WORD id);
int EnabledOptionValueBytes();

// Resolution modes: pairs {x dpi, y dpi} (two LONGs an entry), or resolution ids (one LONG).
enum : int { kResolutionPairs = 0, kResolutionIds = 1 };
// The resolutions the rules allow, from rdmDstResolutionW's list or, when that is numeric,
// rdmDstResolutionBoth's list of resolution ids. Never empty: when neither gives a list the
// answer is one entry, the model's default resolution.
LONG GetResolutions(PrinterContext* context, LONG* out, int mode);
LONG GetResolutionIds(PrinterContext* context, LONG* ids);

// ---- Ranges and model constants ------------------------------------------------------------

LONG GetLandscapeAngle(PrinterContext* context);
// dmCopies' numeric maximum, else the model's maximum copies.
LONG GetMaxCopies(PrinterContext* context);
// {rdmScaleH, rdmScaleV} minimum and maximum as 16-bit pairs; 1, or 0 when either setting has
// no numeric range or both outputs are null.
int GetScaleRanges(PrinterContext* context, SHORT* minimum, SHORT* maximum);
// The ranges of two settings: the first into min1/max1, the second into min2/max2. A setting
// is needed only when one of its outputs is given; 0 when a needed one has no numeric range
// (the first pair may already be written) or all four outputs are null.
int GetMarginRanges(PrinterContext* context, LONG* min1, LONG* max1, LONG* min2, LONG* max2);
int GetShiftMarginRanges(PrinterContext* context, LONG* min1, LONG* max1, LONG* min2, LONG* max2);
int GetCreepMarginRanges(PrinterContext* context, LONG* min1, LONG* max1, LONG* min2, LONG* max2);
// 1, or 0 when both outputs are null or the setting has no numeric range.
int GetNumericRange(PrinterContext* context, WORD settingId, LONG* minimum, LONG* maximum);
int IsDuplexUnitInstalled(PrinterContext* context);
// 1 when the setting has an item whose type word is not TypeUnknown alone.
int IsSettingAvailable(PrinterContext* context, DWORD unused, WORD settingId);

// The model's custom-size limits in 1/1200 inch; nothing is written unless both outputs are
// given (1 when written).
int GetModelCustomSizeLimits(PrinterContext* context, PaperSizePair* minimum, PaperSizePair* maximum);
LONG GetModelMinWidth(PrinterContext* context);
LONG GetModelMinLength(PrinterContext* context);
LONG GetModelMaxWidth(PrinterContext* context);
LONG GetModelMaxLength(PrinterContext* context);
// The model's custom-size minimum (flag 0) or maximum in 0.1 mm, kept inside the custom-size
// edits' metric range; 1.
int GetCustomSizeLimits(PrinterContext* context, PaperSizePair* size, int flag);
enum : int { kCustomExtentMinimum = 4, kCustomExtentMaximum = 5 };
// The same minimum (which 4) or maximum (any other which) as 16-bit {width, length}, each
// saturated at 32767; answers length << 16 | width. The output may be null.
DWORD GetCustomSizeExtent(PrinterContext* context, SHORT* extent, int which);

// The value symbol of a setting's option code when it is marked as a value of the setting;
// null otherwise. A list value without one makes most lists unavailable.
const ValueSymbol* FindCapabilityValueSymbol(WORD settingId, WORD optionCode);
// Test seam: rows searched before the model's value symbols (a row of setting id 0 ends
// them); null leaves the model's alone.
void OverrideCapabilitySymbols(const ValueSymbol* rows);

// ---- Resolution table ----------------------------------------------------------------------

// FindResolutionRow (resolution.h) gives a row by id.
// The id of the first row with both dpi; 0 when none or either is 0.
WORD FindResolutionIdByDpi(WORD xDpi, WORD yDpi);
WORD FindResolutionIdByXDpi(WORD xDpi);
// The id of the first row after the row of id whose x dpi matches; 0 when none, for x dpi
// 0, or when id has no row.
WORD FindNextResolutionIdByXDpi(WORD xDpi, WORD id);
