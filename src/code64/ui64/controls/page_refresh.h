// Brings one page's windows in line with the settings after a change: hidden and disabled
// states by the node judges (the first judge hides, the second disables), information and
// lock marks, choice lists rebuilt when their classes or judges call for it, each control's
// refresh handler, the focus off a control that became disabled, and the deselection of a
// preset changed by hand. A non-forced refresh skips every control a change cannot affect.
#pragma once
#include "kolt/description.h"
#include "kolt/page_records.h"
#include "ui64/change/control_values.h"
#include "winsub/windows.h"

struct PrinterContext;

// Nothing for a null page, while the page initialises or while a refresh runs (re-entry).
void RefreshPage(PrinterContext* context, PageRecord* page, int force);

// 1 hidden: 2478 always when bound, else the node's own first judge, then for a list node the
// first judge of the option rule whose code is the control id. 0 without a node.
int ControlIsHidden(PrinterContext* context, const DescItem* node, WORD controlId);
// 1 disabled: a feature module's answer to event 3, else the node's second judges as above.
// The control's stored disabled bits are as they were afterwards.
int ControlIsDisabled(PrinterContext* context, const PageRecord* page, ControlRecord* control);
int HiddenStateMayChange(PrinterContext* context, const ControlRecord* control);
int DisabledStateMayChange(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// 1 when the compiled judge reads a setting whose item is marked changed (change bits 1).
int DependsOnChangedItem(PrinterContext* context, const RuleCell* cells);
int AnyItemChanged(PrinterContext* context);
// A window without control records of its own (a file dialog) shows the reason mark of its
// control record->controlId beside that control while disabled says 1, and takes it away
// otherwise; record (its infoTextId the reason) must outlive the window.
void ShowReasonMark(PrinterContext* context, HWND window, ControlRecord* record, int disabled);
void ClearItemChangeBits(PrinterContext* context);
