// The chapters row's interface half: the tray combos of the cover, slip-sheet, back-cover,
// reverse-cover and chapter dialogs with the device's default trays marked, the chapter
// dialog (pages typed as text, delete one or all entries, the owner-drawn list of entries,
// also shown on the cover page), the tray counts after the dialog's OK, and a copy of the
// entries kept with each settings snapshot so that a cancelled sub-dialog brings them back.
#pragma once
#include <cstdint>

#include "kolt/page_records.h"
#include "winsub/types.h"

struct PrinterContext;

// The entries in use (wdmChapterNum).
int GetChapterCount(PrinterContext* context);

// Commands 300 (add the typed pages), 301 (delete the selected entry), 302 (delete all);
// 303 to 307 go to the data half. 1 for those codes, else 0.
int ChapterCommandHook(PrinterContext* context, WORD command, void* privateData);
// The chapter controls of the cover, slip-sheet, back-cover, reverse-cover, cover-and-slip and
// chapter pages; 1 when the message was consumed.
int ChapterControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                       uint64_t wParam, uint64_t lParam, void* privateData);
// Events 1, 2, 3, 25, 26 and 27 here, every other to the data half's hook. privateData holds
// the pointer to this context's snapshot of the entries.
int ChapterEventHook(PrinterContext* context, DWORD event, void* params, void* privateData);

// The interface's delete: the entry of the row selected in the chapter dialog's list; the
// selection stays on that row, or on the new last row when the last was deleted, and the list
// is redrawn. 1 and nothing changes without a selected entry in use.
int DeleteSelectedChapterEntry(PrinterContext* context);
// The interface's clear: every entry emptied, row 0 selected, the list redrawn.
int ClearChapterEntriesAndList(PrinterContext* context);
// The recount after OK: the distinct trays of kind-0 entries into wdmChapterUseTray1..8 and of
// kind-3 entries into wdmDesignUseTray1..8, in order of first use, and their counts; a ninth
// distinct tray of a group is not recorded.
void RecountChapterTrays(PrinterContext* context);
