// Small answers about settings that other parts of the library ask for: which settings are
// trays (and so pass through the model's remap table), the setting users of the environment
// services, the charsets of the authentication texts, the installation's driver id, typed
// characters, the stamp and user print macro, and the module notifications.
#pragma once
#include "kolt/model_records.h"
#include "winsub/windows.h"

struct PrinterContext;

// 1 for the tray settings whose option codes pass through the model's remap table.
int IsRemappedItem(WORD settingId);
// Stores a tray value read from the device; the device code does not change what is stored.
DWORD StoreTrayValue(LONG deviceCode, WORD settingId, INT_PTR value, PrinterContext* context);
// The value of wdmCustomFunc0 to wdmCustomFunc31; 0 for any other id.
INT_PTR GetCustomFuncValue(PrinterContext* context, WORD settingId);
// Build feature bit 15 (off in this build): the remap rows of the custom-size limits.
int IsRemapFeatureOn();

// ---- Character sets of the authentication texts ------------------------------------------------

// The code of a code page's Windows charset in the charset table; 0 when the page has no
// charset or the charset is not listed.
int GetAcpCharset(UINT codePage);
// The same for the system ANSI code page (GetACP).
int GetAcpCharset();
void SetItemToAcpCharset(PrinterContext* context, WORD settingId);
// Bit 0: rdmAuthUserNameCharSet, bit 1: rdmAuthPasswordCharSet := GetAcpCharset().
void SetCharsetItems(PrinterContext* context, DWORD flags);

// ---- Installation, text input and controls -----------------------------------------------------

// rdmDriverID := "DriverID" of the driver's section in the driver-directory INI; 0 when the
// INI path is not a drive path or the key is missing.
void LoadDriverId(PrinterContext* context);
// 1 when the character may be typed into a text of kind 1 or 2: backspace, or 32 to 126 (255
// with build feature bit 2); kind 1 also refuses '"', and ':' unless the bit is on. Other
// kinds: 0.
constexpr int kTextKindName = 1;
constexpr int kTextKindPassword = 2;
int IsValidTextChar(WCHAR character, int kind);
// The row linking a setting to the page and control that show it, or null.
const SettingControlLink* FindSettingControlLink(WORD settingId);

// ---- Stamps and user print macros --------------------------------------------------------------

// rdmWmID while rdmFuncSelectWaterMark is on, else -1.
LONG GetActiveWatermarkId(PrinterContext* context);
// The user quality set selected by rdmUserPrintMacro while rdmUseUserMacro is 1, else -1.
LONG GetUserMacroIndex(PrinterContext* context);
// Loads the quality set the stored user print macro names from the per-user lists.
void LoadUserMacroPreset(PrinterContext* context);
// A user print macro that an earlier release wrote in another form (the set's option code 135 to
// 142, or the set's number 0 to 7) becomes the stored value of that set.
void NormaliseUserMacroForm(PrinterContext* context);

// ---- Module notifications ----------------------------------------------------------------------

// Tells the feature modules that the settings were replaced (event 11).
void RefreshModules(PrinterContext* context);
// Tells the feature modules that a merge ended (event 13).
void RefreshModulesAfterMerge(PrinterContext* context);
