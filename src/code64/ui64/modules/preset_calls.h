// The interface side of the preset feature module: presets applied, found, saved and named,
// and the once-per-printer refresh of the preset lists.
#pragma once
#include "kolt/page_records.h"
#include "winsub/user.h"

struct PrinterContext;

// Who asks for the first-use refresh.
enum : int {
  kPresetRefreshDocumentSheet = 0,
  kPresetRefreshSheetEnd = 1,
  kPresetRefreshDeviceSheet = 2,
};
// Once per printer refreshes the preset lists or shows the options dialog; the answer is not
// used by the callers.
int RefreshPresetsOnFirstUse(PrinterContext* context, int callerKind);
// Applies the preset named by key (PresetKeyName form) and re-validates; the load's answer.
int LoadPresetByKey(PrinterContext* context, const WCHAR* key);
// The preset of list position index (0..15); any other index clears the preset name and
// comment settings. The load's answer.
int LoadPresetByIndex(PrinterContext* context, int index);
// Index of the preset whose Name equals name (the preferred index wins when it matches too);
// -1 when none.
int FindPresetByName(PrinterContext* context, const WCHAR* name, int preferredIndex);
// For index -1, the first preset whose Name another preset shares; below 0 when none.
int PostDuplicatePresetName(PrinterContext* context, HWND dialog, int index);
// Gives preset index its own user settings file before it is overwritten; 1 when it has one.
int EnsurePresetUserFile(PrinterContext* context, int index);
// The first free "\user%04d.rst" of the per-user folder into destination (260 characters);
// 1 when found.
int NextUserSettingsFile(PrinterContext* context, WCHAR* destination);
// Saves the preset items as preset index; 1 when saved.
int SavePresetByIndex(PrinterContext* context, int index);
// 1 when preset index (0..15) has a settings file that is not read-only.
int IsPresetWritable(PrinterContext* context, int index);
// The ANSI wdmPresetName (37 bytes) and wdmPresetComment (513 bytes) of the settings; null
// without settings.
char* GetPresetNameBuffer(PrinterContext* context);
char* GetPresetCommentBuffer(PrinterContext* context);
// What GetPresetRowText reads.
enum : int { kPresetRowName = 1, kPresetRowComment = 2 };
// The Name or Comment of the preset whose key is the text of the list row into destination
// (1025 characters); 1 when read.
int GetPresetRowText(PrinterContext* context, const ControlRecord* control, int row, int which,
                     WCHAR* destination);
