// The feature modules as the rest of the common library calls them: the per-context
// instances, event dispatch, the preset-list writer, and the custom-size queries of the
// paper-size module.
#pragma once
#include "kolt/page_records.h"
#include "modules/module_events.h"
#include "winsub/windows.h"

struct FreeSizeLimitRow;
struct IniOutputBuffer;
struct PrinterContext;

// The per-context instances (event 1 once they exist, event 2 before they go).
void CreateModuleInstances(PrinterContext* context);
void DestroyModuleInstances(PrinterContext* context);
// Raises a module event with its parameter record (the record type beside the event's id in
// module_events.h, or null); callers read the record's answer fields afterwards.
void BroadcastModuleEvent(PrinterContext* context, ModuleEvent event, void* params);
// 1 when the context's instances hold the module that keeps items out of the store's
// module-filtered passes (events 4 and 5): the chapter module's row with an event hook.
int HasItemFilterModule(PrinterContext* context);
// Offers a module command to the rows in table order until one handles it; callers read any
// answer from the settings.
void SendModuleCommand(PrinterContext* context, WORD command);
// The value of a module condition item (1302 to 1461).
int EvalModuleCondition(PrinterContext* context, WORD conditionId);
// 1 for feature ids 0 to 5 (every feature the callers guard is built in).
int IsBuildFeatureOn(PrinterContext* context, WORD featureId, int unused);
// The build feature of setting locks.
constexpr WORD kBuildFeatureLocks = 2;

// Appends a preset to the per-user preset list: "PresetList%d" of index "Count" = file, with
// "Name" = name and "Comment" = comment (null texts as empty), then "Count" raised by one;
// drops the preset snapshots. Holds the global mutex from the count's read to its write. 1
// when written; 0 when the list holds 16 entries already (or a negative count), file is
// null, or a write failed (the count then stays).
int AppendPresetEntry(PrinterContext* context, const WCHAR* file, const WCHAR* name, const WCHAR* comment);
// A rebuild of the preset list as one unit: from Begin the appends of this thread for the
// context go to a list drafted in memory (empty at first) while the global mutex is held; End
// writes the whole draft with its count in one section write (with write set, dropping the
// keys of entries beyond it), releases the mutex and drops the snapshots. Begin answers 0
// when a draft is open or the list has no place; End 1 when written.
int BeginPresetListDraft(PrinterContext* context);
int EndPresetListDraft(PrinterContext* context, int write);
// The entries of the preset list, or of the open draft.
int GetPresetListCount(PrinterContext* context);
// Empties the per-user preset list ("Count" = "0" under the global mutex; the entries' keys
// stay) and drops the preset snapshots; 1 when written.
int ResetPresetList(PrinterContext* context);

// The chapter list in a settings-file save: 1 when a save of mask carries it (a plain save,
// or a preset save when wdmChapterNum is a preset item), else 0.
int ChapterListGoesWithFile(PrinterContext* context, DWORD mask);
// Lowers wdmChapterNum to the first empty entry in use, before the walk writes the count;
// the number of entries a save stores.
int EndChapterListAtEmptyEntry(PrinterContext* context);
// Appends the stored entries' keys to the section a settings-file save builds, so that the
// list is written with the count in the file's one section write. 0 when the buffer cannot
// grow.
int AppendChapterFileKeys(PrinterContext* context, IniOutputBuffer* buffer, DWORD* fill);

// The custom-size limits of the model variant into the context's model record copy; 1 when
// a row matched.
int ApplyModelFreeSizeLimits(PrinterContext* context);
// The limit table of the context's model variant (tables/paper_limit_tables.h), or null when
// the driver is the family's first model or none.
const FreeSizeLimitRow* FindModelPaperLimitTable(PrinterContext* context);
// The custom-size limits in 1/1200 inch of a tray and orientation; lengths with flag 1,
// widths with flag 0, the maximum rounded down and the minimum up to whole display units. 1
// when a row matched, else 0 with both outs 0. Either out may be null.
int GetFreeSizeLimits(PrinterContext* context, LONG tray, LONG orientation, LONG* maximum, LONG* minimum,
                      int lengthFlag);
// Custom-size slot n (0-9) of the work area's cache: its 64-byte ANSI name, width and length
// in 1/1200 inch, tray and orientation. 0 when the cache holds no such slot.
int ReadFreeSizeSlot(PrinterContext* context, int slot, char* name64, LONG* width, LONG* length, LONG* tray,
                     LONG* orientation);
// The limits in 1/1200 inch of a custom-size dialog's length or width edit; 0 when the control
// is not one of them.
int GetFreeSizeEditLimits(PrinterContext* context, const ControlRecord* control, LONG* maximum,
                          LONG* minimum);
// The paper a fit output size stands for in the user's region: Letter (1) or Tabloid (3) in
// a Letter region, A4 (9) or A3 (8) elsewhere; small or large as the feature modules say.
int GetRegionFitPaper(PrinterContext* context);
