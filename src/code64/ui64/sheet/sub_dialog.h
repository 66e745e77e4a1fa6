// Dialogs opened from a page, an alert action or a feature module: a plain modal dialog, a
// nested property sheet or a file dialog, each a row of the page table, bracketed by an undo
// snapshot of the settings that is kept when the user accepts and rolled back otherwise.
#pragma once
#include "kolt/page_records.h"
#include "winsub/user.h"

struct PrinterContext;

// The sheet flags that open a nested property sheet of every row sharing a bit with them.
enum : int { kNestedSheetFlags = 0x00F0 };

// Opens the row of pageId under owner (null for none). sheetFlag with any bit of 0xF0 opens a
// nested sheet of the rows that share it. Answers the dialog's answer, 0 when the row does
// not exist or is a page of the sheet that is open asked for as a plain dialog (which it
// refuses), -1 without the UI resource module.
INT_PTR OpenSubDialog(PrinterContext* context, HWND owner, WORD pageId, int sheetFlag);
// 1 for a row shown through the common file dialogs.
int IsFileDialogPage(const PageRecord* page);
// 1 when closing the dialog with OK marks the calling sheet changed: every dialog but the
// status and version dialogs, which change nothing.
int MarksSheetChanged(WORD pageId);
