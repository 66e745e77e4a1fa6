// The interface's lookups over a context's page and control tables: by window, by point, and
// the value and text of a control's option item. Lookups answer const records; a caller that
// writes run-time fields takes the context's own copy of the record through ContextPage or
// ContextControl, which refuse anything that is not part of that context's tables.
#pragma once
#include "kolt/page_records.h"
#include "winsub/windows.h"

struct PrinterContext;

// The first page of the context (table order) whose window is the handle; null for a null
// handle or when none is.
const PageRecord* FindPageByWindow(PrinterContext* context, HWND window);
// With a page: its first control whose window is the handle; without: the first such control
// of any page, pages and controls in table order. Null for a null handle or when none is.
const ControlRecord* FindControlByWindow(PrinterContext* context, const PageRecord* page, HWND window);
// The last control of the page (scanning from the end) that has a window whose screen
// rectangle holds the point (left and top inclusive) and is not hidden by its state; null
// for a null page or when none holds it.
const ControlRecord* ControlAtPoint(const PageRecord* page, LONG x, LONG y);

// The option code of the control's option item; 0 without an item.
INT_PTR GetControlValue(PrinterContext* context, const ControlRecord* control);
// Writes the option code through the mapped setter; the setter's answer, 0 without an item.
DWORD SetControlValue(PrinterContext* context, const ControlRecord* control, INT_PTR optionCode);
// The text of the option item of the first control with that id on any page, into buffer
// (as many characters as the item's field has bytes, at least). The getter's answer (the
// field address), null when no control has the id or it has no item.
BYTE* GetControlText(PrinterContext* context, WORD controlId, WCHAR* buffer);
// Stores text into the option item of the first control with that id on any page; the
// setter's answer, null when no control has the id or it has no item.
BYTE* SetControlText(PrinterContext* context, WORD controlId, const WCHAR* text);

// The context's own, writable copy of a record the lookups answered; null when the record is
// not part of the context's page table or control arrays (the static tables, another context).
PageRecord* ContextPage(PrinterContext* context, const PageRecord* page);
ControlRecord* ContextControl(PrinterContext* context, const ControlRecord* control);
