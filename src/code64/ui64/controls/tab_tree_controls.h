// The tab control (kind 104), which shows one group of the page's controls per tab, and the
// tree view (kind 105), which lists every page and control of the context with its value.
#pragma once
#include "kolt/page_records.h"
#include "winsub/user.h"

struct PrinterContext;

// One tab per row of the tab block, titled by the row's string, then group 0 shown. 0.
INT_PTR InitTabControl(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// Hides the controls of every other tab, then shows those of tab index; nothing without a
// tab block.
void ShowTabGroup(const PageRecord* page, const ControlRecord* control, int index);
// TCN_SELCHANGE shows the selected tab's group; everything else is ignored. 0.
INT_PTR OnTabNotify(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                    WPARAM wParam, LPARAM lParam);
// 1 when the page's first tab control lists the control id under a tab other than the
// selected one (the page refresh keeps such controls hidden).
int IsHiddenByTab(const PageRecord* page, WORD controlId);

// The tree emptied, then one item per page with one child per control: "name：value" for a
// control whose key has a name row, else "none". 0.
INT_PTR InitControlTree(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// Handles no message. 0.
INT_PTR OnControlTreeMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                             UINT message, WPARAM wParam, LPARAM lParam);
