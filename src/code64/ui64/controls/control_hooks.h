// The control-hook chain that sees every control event first (the built-in hook, then each
// feature module's hook), and the per-context set-up of the option items' interface words,
// control flags, shared bindings and parameter blocks.
#pragma once
#include "kolt/page_records.h"
#include "winsub/user.h"

// Control flags the set-up adds that the sheet's dialog procedure reads: the control's command
// is the save-preset command; the control is a target of the hidden functions.
constexpr DWORD kSavesPreset = 0x02000000;
constexpr DWORD kHiddenFunctionTarget = 0x20000000;

struct PrinterContext;

// The built-in hook, then each feature module's control hook in table order until one
// answers non-zero; that answer (a non-zero answer consumes the event). Without a context or
// module instances only the built-in hook runs. Any of context, page and control may be null.
INT_PTR RunControlHooks(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                        WPARAM wParam, LPARAM lParam);
// Relabels a few controls when their page opens; never consumes (always 0).
INT_PTR BuiltinControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                           UINT message, WPARAM wParam, LPARAM lParam);
// Run by each page session's start on the context's own items and control records: the items'
// interface words, the control flags, the preset-number values, controls bound to another
// control's item, items sharing storage and the two parameter blocks (per-context copies kept
// in the interface session).
void SetUiAttributeFlags(PrinterContext* context);
