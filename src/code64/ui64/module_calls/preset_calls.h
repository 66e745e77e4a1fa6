// The interface side of the preset feature module: presets applied, found, saved and named.
#pragma once
#include "kolt/feature_modules.h"
#include "kolt/page_records.h"
#include "winsub/user.h"

struct PrinterContext;

// Applies the preset named by key (PresetKeyName form) and re-validates; the load's answer.
int LoadPresetByKey(PrinterContext* context, const WCHAR* key);
// The preset of list position index (0..15); any other index clears the preset name and
// comment settings. The load's answer.
int LoadPresetByIndex(PrinterContext* context, int index);
// Index of the preset whose Name equals name (the preferred index wins when it matches too);
// -1 when none.
int FindPresetByName(PrinterContext* context, const WCHAR* name, int preferredIndex);
// Gives preset index its own user settings file before it is overwritten; 1 when it has one.
int EnsurePresetUserFile(PrinterContext* context, int index);
// The first free "\user%04d.rst" of the user settings folder into destination (260
// characters): a missing file, or one whose printer section holds no "RstMachine". 1 when
// found; 0 with an empty destination when all 10000 names are taken.
int NextUserSettingsFile(PrinterContext* context, WCHAR* destination);
// 1 when path names a file directly in the user settings folder (the folder the files of
// NextUserSettingsFile go to), compared without regard to case.
int IsInUserSettingsFolder(PrinterContext* context, const WCHAR* path);
// Saves the preset items into the file of the preset under key (PresetKeyName form), writes
// its Name and Comment from the settings' preset name and comment, and drops the preset
// snapshots; the save's answer (0 when nothing was saved).
int SavePresetByKey(PrinterContext* context, const WCHAR* key);
// SavePresetByKey with preset index's key (0..15); 0 for any other index.
int SavePresetByIndex(PrinterContext* context, int index);
// The same saves without the Name and Comment.
int SavePresetSettingsByKey(PrinterContext* context, const WCHAR* key);
int SavePresetSettingsByIndex(PrinterContext* context, int index);
// The upgrade load of preset index (0..15): its installed companion ("rsd" of the same file
// name in the data folder) applied and kept as the preset's snapshot; 1 when one was applied.
int LoadPresetCompanionDefaults(PrinterContext* context, int index);
// Rewrites every preset file in the current format (its Readonly kept), the settings unchanged
// afterwards; 1 when the settings could be kept aside.
int ResavePresets(PrinterContext* context);
// 1 when preset index (0..15) has a settings file that is not read-only.
int IsPresetWritable(PrinterContext* context, int index);
// 0 when the selected preset's file holds other values of the settings a preset carries (its
// preset items) than the current ones, so that the sheet must not show it as current; else 1,
// also without a selected preset or a file to compare.
int SelectedPresetHolds(PrinterContext* context);
// The ANSI wdmPresetName (37 bytes) and wdmPresetComment (513 bytes) of the settings; null
// without settings.
char* GetPresetNameBuffer(PrinterContext* context);
char* GetPresetCommentBuffer(PrinterContext* context);

// The preset-edit sheet's save buttons, beside or in place of OK.
enum : UINT {
  kCommandSaveNewPreset = 11111,    // save the settings as a new preset, then press OK
  kCommandOverwritePreset = 22222,  // save over the preset named by wdmPresetName, then press OK
};
// Whether the page window stands in the preset-edit sheet that the preset page's Change opens:
// the sheet holds its save buttons, or the change state still asks for them before they are put in.
bool IsInPresetEditSheet(PrinterContext* context, HWND page);
// The control-state judge of the preset-name edits: while no listed preset is chosen they rest,
// their mark saying why (the current settings have no name), except in the preset-edit sheet,
// where the edit names the preset the settings are saved as; 1 when it judged the control.
int PresetNameEditState(PrinterContext* context, ControlStateEventParams* query);
// Whether a preset-name edit rests for want of a chosen preset: it then shows no name, on every
// page alike, whatever name the settings still hold from an earlier preset or save.
bool PresetNameWithheld(const ControlRecord* control);
// The control-state judge of the maintenance buttons: one the model gives no node opens no
// maintenance dialog, so it rests (its mark says the window is not offered here); 1 when judged.
int MaintenanceButtonState(PrinterContext* context, ControlStateEventParams* query);
// Whether the model has a place where a saved preset is chosen: the preset page's list or a
// document page's preset-name choice.
bool ModelOffersPresetChoice(PrinterContext* context);
// The control-state judge of the buttons that save a preset (the pages' save buttons and the
// preset page's Change): on a model with no place to choose a preset they rest, their mark
// saying why, since what they save could never be chosen; 1 when it judged the control.
int PresetSaveState(PrinterContext* context, ControlStateEventParams* query);
