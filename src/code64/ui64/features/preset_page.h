// The presets row's control hook: the preset page's icon list and buttons, the preset-name
// choices, name edits and maintenance buttons of the document pages, and the save-preset
// dialog. The maintenance dialog's messages go on to its own hook.
#pragma once
#include <cstdint>

#include "kolt/page_records.h"
#include "winsub/types.h"

struct PrinterContext;

// The presets row's control hook (the module table's control-hook form): 1 when the message
// was the hook's and is consumed, else 0.
int PresetControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                      uint64_t wParam, uint64_t lParam, void* privateData);
// The save-preset dialog's start: when the document's preset name already names a preset,
// the dialog's name edit is offered that name after string 564 (a copy's name).
void InitSavePresetDialog(PrinterContext* context);
