// The colour-profile list of the per-user INI (row 2 of the feature-module table): entries
// pairing a colour-matching mode name with a profile path, selected by 200 + the entry's
// index in rdmColorMatchingMode and the three object kinds' settings. The list lives only in
// the INI's language section and the entries' own sections; the module keeps nothing in
// memory but the work area's remembered selections.
#pragma once
#include "kolt/feature_modules.h"
#include "winsub/windows.h"

struct PrinterContext;

// A selecting setting's value of entry n is this plus n.
constexpr int kCmmSelectionBase = 200;
// Selections are one byte, so no entry past 255 - 200 can ever be selected; the list is never
// taken as longer, whatever a damaged "CmmCount" or "CmmMax" says.
constexpr int kCmmSelectableEntries = 256 - kCmmSelectionBase;

// "CmmCount", "CmmDefault" and "CmmMax" of the language section (defaults 0, 4 and 16).
// Count and maximum are read within 0 .. kCmmSelectableEntries.
int GetCmmCount(PrinterContext* context);
int GetCmmDefault(PrinterContext* context);
int GetCmmMax(PrinterContext* context);
// Writes "CmmCount" as decimal text; 1 when written.
int SetCmmCount(PrinterContext* context, int count);
// "ColorMatching%d%s" of entry n and the language code into buffer (capacity characters); the
// buffer, or null when the name does not fit.
WCHAR* CmmEntrySection(PrinterContext* context, WCHAR* buffer, DWORD capacity, int n);

// The name and file edits of the add-profile dialog and the choice of the ICM mode dialog in
// the context's pages; null when the context has no such control.
const ControlRecord* FindCmmNameControl(PrinterContext* context);
const ControlRecord* FindCmmFileControl(PrinterContext* context);
const ControlRecord* FindIcmModeControl(PrinterContext* context);

// Entry n (0 when n is past the list; empty texts for n < 0) into the items linked to the two
// edits; an edit without a linked item takes nothing.
void LoadCmmEntryIntoControls(PrinterContext* context, int n);
// The same into the items whose keys are the edits' RPD keys.
void LoadCmmEntry(PrinterContext* context, int n);
// The linked items' texts into entry n; nothing for n outside the list.
void SaveCmmEntry(PrinterContext* context, int n);
// Removes entry n, moving the later ones down through the linked items; the old last section
// stays in the file. An n outside the list changes nothing. The count after it.
int DeleteCmmEntry(PrinterContext* context, int n);

// value - 200 when that is an entry of the list, else -1.
int CmmValueToEntryIndex(PrinterContext* context, INT_PTR value);
// The entry a selecting setting's stored value selects, or -1.
int GetCmmEntryOfSetting(PrinterContext* context, WORD settingId);
// The entry the item linked to the ICM mode choice selects; -1 without the control or a link.
int GetSelectedCmmEntry(PrinterContext* context);
// Selects an entry in the ICM mode choice: the interface's own business, nothing here.
void SelectCmmEntryInControl(PrinterContext* context, int n);
// Any text may name a profile file here; the interface checks the file itself.
int IsProfilePathUsable(const WCHAR* text);

// The selecting setting being edited keeps its value in the work area (flag bit per setting).
void RememberCmmSelection(PrinterContext* context);
// Selections of entries the list no longer holds take the current user quality set's values.
void RefreshCmmSelections(PrinterContext* context);
// A sub-dialog of the colour-matching pages (flag 0x20) closed without being accepted: the
// remembered selections come back and the user quality set in use is saved.
void RestoreCmmSelectionOnClose(PrinterContext* context, const PageRecord* page);
// Such a sub-dialog was accepted: the remembered selections are forgotten.
void ClearCmmSelectionOnCancel(PrinterContext* context, const PageRecord* page);

// Row 2's hooks: commands 111 to 124, events 15, 16, 36, 56 and 58.
int CmmModuleCommand(PrinterContext* context, WORD command, void* privateData);
int CmmModuleEvent(PrinterContext* context, DWORD event, void* params, void* privateData);
// Condition items 1334 (selected entry below "CmmDefault"), 1335 (list full) and 1336 (the
// file edit exists); 0 for any other id.
int EvalCmmCondition(PrinterContext* context, WORD conditionId);
