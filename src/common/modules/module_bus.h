// The feature modules as the rest of the common library calls them: the per-context
// instances, events, commands and conditions, and the chapter module's part of a
// settings-file save. The one header of this layer that the layers below may include.
#pragma once
#include "modules/module_events.h"
#include "winsub/windows.h"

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

// The paper a fit output size stands for in the user's region: Letter (1) or Tabloid (3) in
// a Letter region, A4 (9) or A3 (8) elsewhere; small or large as the feature modules say.
int GetRegionFitPaper(PrinterContext* context);
