// The module bus: how the common library reaches a context's feature-module instances, by
// events, commands and the build's features. It only carries calls: the rows come from the
// modules layer, which makes each context's instances, so every layer from settings up may
// raise an event without depending on the modules that answer it.
#pragma once
#include "bus/module_events.h"
#include "winsub/windows.h"

struct PrinterContext;

// A context's module instances: its own copy of the rows, behind the work area's
// moduleInstances.
struct ModuleInstances {
  FeatureModuleEntry* rows;
  int32_t count;
};

// The context's instance rows (count written), or null when it has none.
FeatureModuleEntry* GetModuleInstanceRows(PrinterContext* context, int32_t* count);
// Raises a module event with its parameter record (the record type beside the event's id in
// module_events.h, or null); callers read the record's answer fields afterwards.
void BroadcastModuleEvent(PrinterContext* context, ModuleEvent event, void* params);
// 1 when the context's instances hold the module that keeps items out of the store's
// module-filtered passes (events 4 and 5): the chapter module's row with an event hook.
int HasItemFilterModule(PrinterContext* context);
// Offers a module command to the rows in table order until one handles it; callers read any
// answer from the settings.
void SendModuleCommand(PrinterContext* context, WORD command);
// 1 for feature ids 0 to 5 (every feature the callers guard is built in).
int IsBuildFeatureOn(PrinterContext* context, WORD featureId, int unused);
// The build feature of setting locks.
constexpr WORD kBuildFeatureLocks = 2;

// The hooks of a row that answers nothing.
int EmptyCommandHook(PrinterContext* context, WORD command, void* privateData);
int EmptyControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                     uint64_t wParam, uint64_t lParam, void* privateData);
int EmptyEventHook(PrinterContext* context, DWORD event, void* params, void* privateData);
