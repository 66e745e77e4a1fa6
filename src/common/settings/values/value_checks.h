// Value validation: a value that reaches an option item from outside is tested against the
// setting's description item before the item keeps it, and repaired when it fails.
//
// Check results: 0 invalid, 1 valid, 4 the option's disable rule holds, 5 its hide rule holds,
// 6 the printer's model offers no such setting, 7 the model names the value only by its number
// and no list offers it (both a change refused before any check).
// Set-with-check results: 1 accepted or repaired, 2 no option item or no RPD key, 3 no
// description item (or one of type TypeUnknown alone).
#pragma once
#include "kolt/description.h"
#include "kolt/option_item.h"
#include "winsub/windows.h"

struct PrinterContext;

enum : int {
  kCheckInvalid = 0,
  kCheckValid = 1,
  kCheckDisabled = 4,
  kCheckHidden = 5,
  kCheckNotOffered = 6,
  kCheckNotListed = 7
};
enum : int { kSetAccepted = 1, kSetNoItem = 2, kSetNoNode = 3 };

// Merge flags that change how a failed value is repaired.
constexpr DWORD kMergeKeepDisabledValues = 0x80000;
constexpr DWORD kMergeClampScales = 0x40000000;
constexpr DWORD kMergeNoResolutionDrop = 0x10000000;
// rdmPresetNo when no preset is selected.
constexpr DWORD kNoPreset = 255;
// The rdmUserPrintMacro value of the quality set the settings API stores.
constexpr LONG kUserMacroCustomQuality = 160;

// ---- Core checks ----------------------------------------------------------------------------

// May adjust the N-up settings even as a test (an N-up type of another kind switches the kind).
int CheckOptionValue(OptionItem* item, WORD settingId, DWORD value, PrinterContext* context,
                     const DescItem* node);
int CheckOptionValueById(OptionItem* item, WORD settingId, DWORD value, PrinterContext* context);
// The same test without special cases, hidden test or state 4: 0 or 1.
int CheckOptionValueLite(OptionItem* item, WORD settingId, DWORD value, PrinterContext* context);
int IsCodeInValueList(const void* values, DWORD optionCode);
int IsBooleanValue(DWORD value);
int IsInNodeRange(const NumericRange* range, LONG value);
// The N-up kind of a stored rdmNUPType value; 0 for an unknown type.
int NupKindOfType(DWORD nupType);

// ---- Set and test by setting id -------------------------------------------------------------

int SetValidatedValue(WORD settingId, DWORD value, PrinterContext* context);
int IsValueAllowed(WORD settingId, DWORD value, PrinterContext* context);
int IsValueAllowedAlt(WORD settingId, DWORD value, PrinterContext* context);
int ValidateOrResetValue(WORD settingId, DWORD value, PrinterContext* context);
int IsValueAllowedByNode(WORD settingId, DWORD value, PrinterContext* context);

// ---- Public-field value tests: 1 valid, 0 invalid --------------------------------------------

int IsValidDmOrientation(WORD settingId, DWORD value, PrinterContext* context);
int IsValidDmPaperSize(WORD settingId, DWORD value, PrinterContext* context);
int IsValidDmDefaultSource(WORD settingId, DWORD value, PrinterContext* context);
int IsValidDmPrintQuality(WORD settingId, DWORD value, PrinterContext* context);
int IsValidDmColor(WORD settingId, DWORD value, PrinterContext* context);
int IsValidDmDuplex(WORD settingId, DWORD value, PrinterContext* context);
int IsValidDmTTOption(WORD settingId, DWORD value, PrinterContext* context);
int IsValidDmICMMethod(WORD settingId, DWORD value, PrinterContext* context);
int IsValidDmICMIntent(WORD settingId, DWORD value, PrinterContext* context);
int IsValidDmMediaType(WORD settingId, DWORD value, PrinterContext* context);
int IsValidDmDitherType(WORD settingId, DWORD value, PrinterContext* context);

int IsKnownTrayCode(LONG value, PrinterContext* context);
int IsKnownPaperCode(LONG value, PrinterContext* context);
int IsModelPrintQuality(LONG value, PrinterContext* context);
int IsDeviceIndependentQuality(LONG value, PrinterContext* context);
int IsValidDmFormName(const WCHAR* formName, PrinterContext* context);
int IsFreeSizeSlotCode(LONG paperCode, PrinterContext* context);
int IsSameAsSourcePaper(LONG paperCode, PrinterContext* context);
int IsUserPaperCode(LONG paperCode, PrinterContext* context);
// Slot of dmPaperSize (rdmOutPaperSize) when it is a custom-size slot code, else -1.
int GetSourceFreeSizeSlot(PrinterContext* context);
int GetOutputFreeSizeSlot(PrinterContext* context);

// ---- Node operations -------------------------------------------------------------------------

const DescItem* FindNodeByKey(PrinterContext* context, WORD key);
int IsNodeDisabledByKey(PrinterContext* context, WORD key);
const DescValue* NextListValue(const DescItem* node, const DescValue* value);
WORD ApplyTransactRulesById(PrinterContext* context, WORD settingId);
// Runs every item's forcing rules in table order; the item count.
int ApplyAllTransactRules(PrinterContext* context);
