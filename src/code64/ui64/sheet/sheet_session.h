// The sheet's start-up (binding every control record of a context once), the commit at
// PSN_APPLY and the save-preset command of the preset-edit sheet.
#pragma once
#include "winsub/user.h"

struct PrinterContext;
struct PageRecord;

// Binds every control record of every page to its option item and constraint node once per
// context and prepares the session (cursors, brushes, preset texts, stamp and quality-set
// checks, the commit's first-use preset refresh). The control count of the page it tested (page, or the
// first page row when null) when the context was bound already, else the first undo
// snapshot's result.
int InitPageSession(PrinterContext* context, PageRecord* page);
// The page's own judge, run as a button's judge with the accept flag set for its duration:
// 1 when it refused (or the accept flag was cleared meanwhile), 0 when it passed or the page
// has no judge.
int RunPageJudge(PrinterContext* context, PageRecord* page);
// The save-preset command (11111, 22222, or a command of a control flagged to save without
// closing, fromButton 0); answers 0 to the dialog procedure.
INT_PTR RunSavePresetCommand(PrinterContext* context, PageRecord* page, HWND dialog, WORD commandId,
                             int fromButton);
// PSN_APPLY on a page: the page judge everywhere, the commit steps on the commit page only.
// Leaves PSNRET_NOERROR or PSNRET_INVALID_NOCHANGEPAGE in the dialog's DWLP_MSGRESULT; answers 1.
INT_PTR CommitPageApply(PrinterContext* context, PageRecord* page, HWND dialog);
