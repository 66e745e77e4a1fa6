// The table of control kinds with each kind's handlers, and the two dispatches the page refresh
// runs through it (initialisation and refresh: control hooks first, then the kind). The kinds
// sit beneath it with the routines they share (kind_support.h); the dispatch of commands and
// messages sits above the page refresh (control_kinds.h), because a kind's answer may ask for
// the page's refresh. The window procedures the rows install are declared here too; they are
// defined with the control procedure's rows (subclass_rows.cpp), which dispatch through both.
//
// Handlers and dispatchers take the context's own page and control records (the run-time
// copies); a control hook answering 1 consumes an event before the kind sees it.
#pragma once
#include <cstdint>

#include "kolt/page_records.h"
#include "winsub/user.h"

struct PrinterContext;

// Advances a control to its next value when a linked picture is clicked; non-zero when the
// value changed.
using ControlStepHandler = int (*)(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                                   UINT message, WPARAM wParam, LPARAM lParam);
// Fills the control from its option item.
using ControlInitHandler = INT_PTR (*)(PrinterContext* context, const PageRecord* page,
                                       ControlRecord* control);
// Re-selects or repaints the control from the current value; the answer is not read.
using ControlRefreshHandler = INT_PTR (*)(PrinterContext* context, const PageRecord* page,
                                          ControlRecord* control);
// WM_COMMAND of the control; non-zero when handled (kind_support.h names the answers that ask
// for the page's refresh).
using ControlCommandHandler = INT_PTR (*)(PrinterContext* context, const PageRecord* page,
                                          ControlRecord* control, WPARAM wParam, LPARAM lParam);
// Any other window message; non-zero when handled, as a command handler answers.
using ControlMessageHandler = INT_PTR (*)(PrinterContext* context, const PageRecord* page,
                                          ControlRecord* control, UINT message, WPARAM wParam, LPARAM lParam);

// One kind: a null slot means the kind has no such handler.
struct ControlKindEntry {
  uint64_t kind;  // the low 16 bits are compared with the control record's kind
  ControlStepHandler step;
  ControlInitHandler init;
  ControlRefreshHandler refresh;
  ControlCommandHandler command;
  ControlMessageHandler message;
  WNDPROC windowProc;  // installed on the control's window at its first initialisation
};
static_assert(sizeof(ControlKindEntry) == 56);

inline constexpr int kControlKindRows = 34;
extern const ControlKindEntry kControlKindTable[kControlKindRows];

// The row whose kind equals the low 16 bits of kind, first match in table order; null when none.
const ControlKindEntry* FindControlKind(uint64_t kind);

// Hooks with WM_INITDIALOG (a consuming hook answers null); subclasses the window once (the
// record's saved procedure, then GWLP_USERDATA = the record); the init handler's answer, or
// null without a kind or handler.
INT_PTR InitControl(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// Hooks with WM_PAINT, then the kind's refresh handler.
void RefreshControl(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// The window procedure of every framework control: the record from GWLP_USERDATA, the
// context from the page's DWLP_USER; without them the saved procedure handles the message.
LRESULT CALLBACK ControlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The picture buttons' window procedure: a window carrying a control record is served by the
// control procedure; any other answers 0.
LRESULT CALLBACK PictureButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
