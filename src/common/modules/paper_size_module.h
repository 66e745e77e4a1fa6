// The paper-size module (row 3 of the feature-module table): its event hook, the inch custom
// size it keeps in step with the custom-size edits, and the model variant's position.
#pragma once
#include "kolt/page_records.h"
#include "winsub/windows.h"

struct PrinterContext;

// Events 38 to 47, 51 and 55 of the custom-size edits and the public paper size.
int PaperSizeModuleEvent(PrinterContext* context, DWORD event, void* params, void* privateData);
// rdmPaperINCHLength and rdmPaperINCHWidth from the custom size in display units, clamped to
// the ranges of the usable edits of the custom-size input dialog (event 42).
void ClampInchFreeSize(PrinterContext* context);
// 1 when the page has no such control or its hidden state is not 0. A disabled control is
// usable: only hiding takes an edit out of use.
int IsControlUnusable(PrinterContext* context, const PageRecord* page, WORD controlId);
// The first usable length (flag 1) or width (flag 0) edit of the custom-size input dialog,
// or null.
const ControlRecord* FindVisibleFreeSizeEdit(PrinterContext* context, const PageRecord* page, int lengthFlag);
