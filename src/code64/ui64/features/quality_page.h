// The quality row's interface half: the user quality list of the print-quality page, the
// user quality dialogs whose adjustment controls follow the adjust target, the colour-profile
// list commands with their messages and refreshes, the colour-matching choice and the density
// dialog's reset. The row's event hook stays the common one.
#pragma once
#include <cstdint>

#include "kolt/option_item.h"
#include "kolt/page_records.h"
#include "winsub/types.h"

struct PrinterContext;

// The row's control hook (the module table's form): 1 when the message is consumed.
int QualityControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                       uint64_t wParam, uint64_t lParam, void* privateData);
// The row's command hook: commands 100 to 124, 308, 310, 311 and 325 answer 1, others 0.
int QualityCommandHook(PrinterContext* context, WORD command, void* privateData);
// The row's event hook: the profile entry buttons of the ICM mode dialog rest while no entry is
// chosen; every other event is the common module's.
int QualityEventHook(PrinterContext* context, DWORD event, void* params, void* privateData);
// The user-set check box, the owner-drawn user list and the user-settings button of the
// print-quality page; 1 when consumed.
int PrintQualityUserListHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                             DWORD message, uint64_t wParam, uint64_t lParam);
// The ICM mode dialog's choice set to profile entry n (200 + n) when the list holds it, else to
// the item data of the choice's first row; 0 when the dialog has no such choice.
int SelectCmmEntryInChoice(PrinterContext* context, int n);
// The option item a control of the context's pages is bound to (the variant's
// linkedControlItem slot); null for a null control.
OptionItem* LinkedControlItem(PrinterContext* context, const ControlRecord* control);
