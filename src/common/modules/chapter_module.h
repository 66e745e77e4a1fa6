// The chapter module (row 4 of the feature-module table): the document's chapter list as an
// array of ChapterEntry records in the work area, kept in INI files as numbered keys, with
// the rules that merge new pages into it, the trays it uses, its revalidation when the rules
// change, the default chapter trays the device reports and the cover media types.
//
// The array holds wdmChapterMax + 1 entries (the last stays empty); it is made on first use,
// grows when wdmChapterMax rises, never shrinks, and every walk over it is bounded by what it
// holds. A negative wdmChapterMax counts as 0.
#pragma once
#include "kolt/chapter_entry.h"
#include "kolt/option_item.h"
#include "kolt/page_records.h"
#include "persistence/lists/chapter_list.h"
#include "winsub/windows.h"

struct PrinterContext;

// ---- Editing --------------------------------------------------------------------------------

// Why an insertion was rejected: the resource string the interface shows.
enum : DWORD {
  kChapterRejectFull = 10065,
  kChapterRejectTooManyTrays = 10066,
  kChapterRejectSlipSheetTray = 10068,
  kChapterRejectOverlap = 12045,
  kChapterRejectCoverPageOne = 12046,
};
using ChapterRangeText = WCHAR[kChapterRangeChars];

// Merges the zero-ended list of pages into the array with the current wdmChapterKind,
// wdmChapterTray and wdmChapterPrint; texts (parallel to the pages, or null) give kind 3 its
// page ranges and turn on the overlap and cover checks. On success sets wdmChapterNum and the
// use-tray settings and answers 0. A rejection leaves the array and the tray settings as
// they were, answers 1 and puts the reason into *reason (may be null; 0 for a page above
// 32767 or no memory); the interface's form shows the reason as a message. The page record
// and the unused word serve the interface only.
int InsertChapterPagesWithReason(PrinterContext* context, const PageRecord* page, const DWORD* pages,
                                 DWORD unused, const ChapterRangeText* texts, DWORD* reason);
int InsertChapterPages(PrinterContext* context, const PageRecord* page, const DWORD* pages, DWORD unused,
                       const ChapterRangeText* texts);
// Removes the entry the settings API's state block names; 0. 1 and nothing changes when the
// chapter dialog's list control is missing, there is no state block, the index is not one of
// the entries in use, or there is no memory.
int DeleteChapterEntry(PrinterContext* context);
// Empties every entry and sets wdmChapterNum to 0, keeping the old count; 0.
int ClearChapterEntries(PrinterContext* context);
// 1 when a or b is null or their entries in use differ in page, kind, tray or print (not in
// the page-range text), else 0. Both hold a whole chapter array.
int ChapterEntriesDiffer(PrinterContext* context, const ChapterEntry* a, const ChapterEntry* b);

// ---- Trays ------------------------------------------------------------------------------------

// The bit index counting distinct trays, of a wdmChapterTray value or of a tray option code
// (an unknown code gives 0). A numbered chapter tray counts as the paper source's tray of that
// number, and 0 as the tray the document is fed from; a number no tray has, as a tray code.
int GetChapterTrayBit(PrinterContext* context, LONG trayValue);
// A chapter tray the model gives as a number is the paper source's stored value of the tray:
// 1 with the paper source's option code of that tray in *code (may be null), or 0 when the
// model declares no paper source or its paper source has no tray of that number (0, the
// document's tray, among them).
int ChapterTraySourceCode(PrinterContext* context, LONG trayValue, DWORD* code);
int GetTrayBitIndex(DWORD trayCode);
// Does a tray of those attribute flags have the role (0 any chapter role, 1 to 3 one of
// them); 0 or 1.
int TestTrayRoleFlag(DWORD trayFlags, DWORD role);
// The first chapter role of the flags gets the tray as its default and its bit in the mask.
void SetDefaultChapterTray(DWORD trayFlags, LONG trayValue, BYTE* roleMask, PrinterContext* context);
// The three default chapter trays := the input source of the device's tray code 3 (koltgr's
// form does nothing).
void ResetDefaultChapterTrays(PrinterContext* context);
// Each cover and slip-sheet media type other than settingId := its value.
void CopyCoverMediaType(PrinterContext* context, WORD settingId);

// ---- Work items and revalidation ---------------------------------------------------------------

// Runs each entry through the forcing rules of wdmChapterKind, wdmChapterTray and
// wdmChapterPrint and keeps what they make of it; a changed tray also replaces its use-tray
// setting. The three settings are restored afterwards.
void RevalidateChapterEntries(PrinterContext* context);
// Loads the INI-kept work items the first time per context; 1 when they were loaded before.
DWORD LoadWorkItemsOnce(PrinterContext* context);
// Ensures the work items when chapters are on.
void RefreshChapterWorkItems(PrinterContext* context);
// 0 for the design-tray items 1030 .. 1038, else 1.
int IsNonDesignTrayItem(PrinterContext* context, const OptionItem* item);
// 1 for the chapter items 1016 .. 1029, else 0.
int IsChapterStoredItem(PrinterContext* context, const OptionItem* item);

// ---- Hooks of row 4 ---------------------------------------------------------------------------

// Commands 303 to 307: CopyCoverMediaType of 404, 405, 406, 407, 409.
int ChapterModuleCommand(PrinterContext* context, WORD command, void* privateData);
// Events 4, 5, 6, 8 to 13, 18, 23 and 24.
int ChapterModuleEvent(PrinterContext* context, DWORD event, void* params, void* privateData);
