// The dispatch of a control's commands and messages: control hooks first, then the kind's
// handler (found in the kind table, kind_table.h); a handler that answers for a page refresh
// gets it here, before the dialog procedure or the control's window procedure hears the answer.
//
// Handlers and dispatchers take the context's own page and control records (the run-time
// copies); a control hook answering 1 consumes an event before the kind sees it.
#pragma once
#include "kolt/page_records.h"
// The callers of this dispatch initialise and refresh controls through the table as well.
#include "ui64/controls/kind_table.h"
#include "winsub/user.h"

struct PrinterContext;

// The kind's command handler's answer, 1 for a refresh it asked for (after the refresh); 0
// without one.
INT_PTR RunKindCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control, WPARAM wParam,
                       LPARAM lParam);
// Hooks, then the kind's command handler when the command is the control's own; a handled
// command posts WM_PAINT to the page.
INT_PTR ControlCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control, WPARAM wParam,
                       LPARAM lParam);
// The kind's message handler's answer as RunKindCommand gives it; 0 without one.
INT_PTR RunKindMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                       WPARAM wParam, LPARAM lParam);
// Hooks, then the kind's message handler; nothing for a hidden control. A handled message
// posts WM_PAINT to the page, but for drawing and colour messages.
INT_PTR ControlMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                       WPARAM wParam, LPARAM lParam);
