// Support functions the API's frame, capabilities, status items and procedures share: the node
// and availability tests of settings and controls, settings-image copies for a rollback, job
// credentials, the model INI's API switches, stamp and font checks, and the small settings
// functions over the API's fixed tables.
#pragma once
#include "kolt/description.h"
#include "kolt/option_item.h"
#include "winsub/types.h"

struct PrinterContext;

// The quality-list slot of the quality set the settings API stores.
constexpr int kApiQualitySlot = 128;

// ---- Nodes and availability ------------------------------------------------------------------

// The description node governing a setting: the node of its linked control while that control's
// page is shown and usable, else the setting's own item node; null when it has neither.
const DescItem* FindSettingNode(WORD settingId, PrinterContext* context);
// Tests: 1 refuses a disabled option, 2 a hidden one, 3 both; option code 0 tests the node.
int IsSettingSelectable(PrinterContext* context, WORD settingId, DWORD optionCode, int tests);
int isSettingOnSheet(PrinterContext* context, WORD settingId);
int isSettingOnPage(PrinterContext* context, WORD settingId, WORD pageId);
// A control without a constraint row counts as disabled and as hidden.
int isControlAvailable(PrinterContext* context, WORD pageId, WORD controlId, int tests);
// 0 for a resolution list, 1 for a free numeric resolution, -1 when it cannot be told.
int isResolutionRange(PrinterContext* context);
// The option code (low 16 bits) of a stored value of a pick-one setting; 0 otherwise.
DWORD findOptionCodeByValue(PrinterContext* context, WORD settingId, DWORD value);

// ---- Settings-image copies -------------------------------------------------------------------

// Heap copies owned by the caller until the matching restore frees them; null without memory.
BYTE* CopyDevmodeImage(PrinterContext* context);
void RestoreDevmodeImage(PrinterContext* context, BYTE* copy, DWORD restore);
BYTE* CopySettingsBlock3(PrinterContext* context);
void RestoreSettingsBlock3(PrinterContext* context, BYTE* copy, DWORD restore);
int IsMarginOnForLayoutItem(PrinterContext* context, DWORD id, const BYTE* data);
void ResetShiftIfMarginOff(PrinterContext* context);

// ---- Job credentials and API switches --------------------------------------------------------

DWORD readJobCredentialItems(PrinterContext* context, DWORD mask);
DWORD writeJobCredentialItems(PrinterContext* context, DWORD mask);
// An integer of the model INI in the printer's driver directory (default 0).
int readApiFunc1(HANDLE printer, const WCHAR* section, const WCHAR* key);
int apiFunc1Bit0(PrinterContext* context);
int apiFunc1Bit1(PrinterContext* context);
int apiFunc1Bit2(PrinterContext* context);
int apiFunc1Any(PrinterContext* context, DWORD mask);

// ---- Stamps and fonts --------------------------------------------------------------------------

// 1 when a TrueType family of that ANSI face name is installed (vertical "@" faces never match).
int isFontInstalled(PrinterContext* context, const CHAR* faceName);
// Kind 2: an absolute path to a bitmap with a 40-byte info header; kind 3: an absolute path to
// an existing ".rpo" file. Other kinds 0.
int isUsableStampFile(PrinterContext* context, int kind, const CHAR* path);

// ---- Settings functions over the fixed tables --------------------------------------------------

void bindSettingControlNode(PrinterContext* context, WORD settingId);
// Marks the load-share choices the model offers in the context's API block.
void fillLoadShareChoices(PrinterContext* context);
// 1 when the load-share choice at position index (0 to 5) was marked available for the
// context's printer.
int isLoadShareChoiceAvailable(const PrinterContext* context, int index);
WORD remapAdjustValue(PrinterContext* context, WORD settingId);
WORD remapByAdjustObject(PrinterContext* context, WORD settingId, int object);
void syncByKind(PrinterContext* context, int kind);
int isUnderTerminalServices(PrinterContext* context);
int isRestrictedTsUser(PrinterContext* context);
int isApiQualityMacro(PrinterContext* context);
// Writes the item to its store as the shared job-action word "rdmAction".
int writeItemAsAction(PrinterContext* context, OptionItem* item, const WCHAR* iniPath);
// The item's field in a saved settings image, or null.
const BYTE* savedItemAddress(const OptionItem* item, const BYTE* savedImage);
// The numeric or bit value of item in a saved settings image; 0 without an address.
INT_PTR ReadSavedSettingValue(const OptionItem* item, const BYTE* savedImage);
// dmPaperSize and the DEVMODE's size fields from a paper-size item structure.
void applyCustomPaperSize(PrinterContext* context, const BYTE* paperItem);
int paperCondition883(PrinterContext* context);
int trySetUnlessAlert(PrinterContext* context, WORD settingId, WORD messageKind, DWORD value, int tryValue);
int getCmmCountApi(PrinterContext* context);
int getCmmNameApi(PrinterContext* context, DWORD index, WCHAR* buffer);
