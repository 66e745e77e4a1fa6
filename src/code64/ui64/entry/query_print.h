// The spooler's printable check before it schedules a job, and the matching of the job's
// paper with the spooler's forms.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

// FALSE without the info or when the job's DEVMODE cannot be merged; else TRUE. Only the
// DEVMODE may be written (its form), never the error text or cchNeeded.
BOOL QueryPrintableWorker(PDEVQUERYPRINT_INFO info);
// The printer's level-1 forms in a zeroed block (FreeMem) and their number; null when none.
FORM_INFO_1W* EnumFormsAlloc(HANDLE printer, DWORD* count);
// Answers of the form matching.
enum : int { kFormMatched = 0, kFormCustomUnmatched = 1, kFormNone = 2 };
// Finds the job's form (custom size within 1 mm, else paper-size position, else exact name)
// and writes its name, position and size back. Only fields inside the DEVMODE's dmSize are
// read or written; without dmFormName inside it the name rule and the write-back are skipped.
int MatchDevmodeForm(HANDLE printer, DEVMODEW* devmode);
