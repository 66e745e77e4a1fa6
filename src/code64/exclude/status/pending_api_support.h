// The API support functions the status dispatcher calls that the API's support tables will
// provide (node lookup, selectability, sheet and terminal-services tests, the status-key map,
// per-object variants, the DEVMODE re-merge). Until they land these are their least forms.
#pragma once
#include "kolt/description.h"
#include "kolt/option_item.h"
#include "winsub/types.h"

struct PrinterContext;

struct StatusKeyRow {
  int32_t statusId;
  WORD switchSetting;
  WORD zero;
  DWORD flags;
};
// Flag bits of a StatusKeyRow.
constexpr DWORD kStatusKeyIgnoreWhileKeyLocked = 0x1;
constexpr DWORD kStatusKeyIgnoreTypeWhileOff = 0x2;

// The switch setting of a status item (and its row), or 0 when it has none.
WORD findStatusKey(DWORD statusId, const StatusKeyRow** row);
const DescItem* FindSettingNode(WORD settingId, PrinterContext* context);
int IsSettingSelectable(PrinterContext* context, WORD settingId, DWORD optionCode, int tests);
int isSettingOnSheet(PrinterContext* context, WORD settingId);
int isUnderTerminalServices(PrinterContext* context);
int isApiQualityMacro(PrinterContext* context);
WORD remapByAdjustObject(PrinterContext* context, WORD settingId, int object);
int isResolutionRange(PrinterContext* context);
int IsMarginOnForLayoutItem(PrinterContext* context, DWORD id, const BYTE* data);
void ResetShiftIfMarginOff(PrinterContext* context);
void reapplyDevmode(PrinterContext* context, const BYTE* devmode);
// dmPaperSize := 256 and the DEVMODE's size fields from a paper-size item structure.
void applyCustomPaperSize(PrinterContext* context, const BYTE* paperItem);
// Writes the item to its store as the shared job-action word "rdmAction".
int writeItemAsAction(PrinterContext* context, OptionItem* item, const WCHAR* iniPath);
// 1 when any bit of mask is set in the model INI's API function switches.
int apiFunc1Any(PrinterContext* context, DWORD mask);
// Merges the DEVMODE (the current one for null) keeping a user paper size.
void mergeKeepingPaperSize(PrinterContext* context, const BYTE* devmode);
// Re-derives the paper and scale items (kind 1) or sends the kind to the modules.
void syncByKind(PrinterContext* context, int kind);
// The option code (low 16 bits) of a stored value of a setting; 0 without a node.
DWORD findOptionCodeByValue(PrinterContext* context, WORD settingId, DWORD value);
// 1 when the setting's first alert that holds with value tried is of the message kind (with try
// 1 the old value is then put back).
int trySetUnlessAlert(PrinterContext* context, WORD settingId, WORD messageKind, DWORD value, int tryValue);
// 1 when the model refuses the paper the DEVMODE now describes.
int paperCondition883(PrinterContext* context);
// 1 when the file at path can be written; output (260 bytes, optional) receives its full path.
int probeWritableFile(const CHAR* path, CHAR* output);
// 1 when the text is a path with a folder and a file name ending in ".rpo".
int isValidOverlayPath(const CHAR* text);
// 1 when the text holds no character a file name may not.
int isValidFileName(const CHAR* text);
// The setting a colour value of the current adjust object goes to.
WORD remapAdjustValue(PrinterContext* context, WORD settingId);
// The number of colour-profile entries.
int getCmmCountApi(PrinterContext* context);
// Runs the rules of the resolution settings again after rdmDstResolutionBoth changed.
void reapplyResolutionRules(PrinterContext* context);
// 1 when a TrueType face of that ANSI name is installed.
int isFontInstalled(PrinterContext* context, const CHAR* faceName);
// 1 when the control of the page exists with a key and passes the tests (1 not disabled, 2 not
// hidden).
int isControlAvailable(PrinterContext* context, WORD pageId, WORD controlId, int tests);

struct LoadShareChoice {
  DWORD group;
  DWORD stored;  // the rdmLoadShare value
};
// The load-share choices by group, and whether the model offers a choice now.
const LoadShareChoice* LoadShareChoiceTable(int* count);
int IsLoadShareChoiceAvailable(PrinterContext* context, const LoadShareChoice* choice);
