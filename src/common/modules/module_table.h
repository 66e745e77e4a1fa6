// The feature-module table: ten rows, each a private-data size and three hooks, copied into
// every context (the module instances) and dispatched in table order by the module bus. The row and its hooks
// are kolt/feature_modules.h; a deliverable may register its own table (LibraryVariant).
#pragma once
#include "bus/module_bus.h"
#include "kolt/feature_modules.h"
#include "modules/chapter_module.h"
#include "modules/cmm_module.h"
#include "modules/lock_module.h"
#include "modules/paper_size_module.h"
#include "modules/print_type_module.h"
#include "winsub/windows.h"

struct PrinterContext;

// The registered deliverable's table, else the common one; count := 10.
const FeatureModuleEntry* GetFeatureModules(int32_t* count);
// The per-context instances (event 1 once they exist, event 2 before they go).
void CreateModuleInstances(PrinterContext* context);
void DestroyModuleInstances(PrinterContext* context);

// Row 6 (font substitution): event 3 for the device-font check box of the TrueType pages.
int TrueTypeModuleEvent(PrinterContext* context, DWORD event, void* params, void* privateData);
// Row 1 (stamps): command 327 saves the current stamp items as the stamp rdmWmID names.
int StampModuleCommand(PrinterContext* context, WORD command, void* privateData);

// ---- The common rows ------------------------------------------------------------------------
// Shown here so that a deliverable can register a table of the same rows with a hook of its
// own in one of them. Module 4 (chapters) asks for 8 bytes it does not use; the size is kept
// as the table has it.
inline constexpr int64_t kChapterPrivateSize = 8;

inline constexpr FeatureModuleEntry EmptyModuleRow(int64_t privateSize) {
  return {privateSize, nullptr, EmptyCommandHook, EmptyControlHook, EmptyEventHook};
}

inline constexpr FeatureModuleEntry EventModuleRow(ModuleEventHook eventHook) {
  return {0, nullptr, EmptyCommandHook, EmptyControlHook, eventHook};
}

inline constexpr FeatureModuleEntry HookModuleRow(ModuleCommandHook commandHook, ModuleEventHook eventHook) {
  return {0, nullptr, commandHook, EmptyControlHook, eventHook};
}

inline constexpr FeatureModuleEntry CommandModuleRow(ModuleCommandHook commandHook) {
  return {0, nullptr, commandHook, EmptyControlHook, EmptyEventHook};
}

inline constexpr FeatureModuleEntry kChapterModuleEntry = {kChapterPrivateSize, nullptr, ChapterModuleCommand,
                                                           EmptyControlHook, ChapterModuleEvent};

// The order is the dispatch order.
inline constexpr FeatureModuleEntry kCommonFeatureModules[kFeatureModuleCount] = {
    EmptyModuleRow(0),                                            // presets
    CommandModuleRow(StampModuleCommand),                         // stamps
    HookModuleRow(CmmModuleCommand, CmmModuleEvent),              // quality sets and colour profiles
    EventModuleRow(PaperSizeModuleEvent),                         // custom paper sizes
    kChapterModuleEntry,                                          // chapters and covers
    EmptyModuleRow(0),                                            // printer options
    EventModuleRow(TrueTypeModuleEvent),                          // font substitution
    EmptyModuleRow(0),                                            // settings summary
    HookModuleRow(LockModuleCommand, LockModuleEvent),            // setting locks
    HookModuleRow(PrintTypeModuleCommand, PrintTypeModuleEvent),  // print type
};
