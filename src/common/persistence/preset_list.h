// The per-user preset list: appends, the rebuild drafted as one unit, its count and its reset.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Appends a preset to the per-user preset list: "PresetList%d" of index "Count" = file, with
// "Name" = name and "Comment" = comment (null texts as empty), then "Count" raised by one;
// drops the preset snapshots. Holds the global mutex from the count's read to its write. 1
// when written; 0 when the list holds 16 entries already (or a negative count), file is
// null, or a write failed (the count then stays).
// A name or comment that the list cannot keep as given is refused (0, last error
// ERROR_INVALID_NAME) rather than stored changed: see PresetNameFault.
int AppendPresetEntry(PrinterContext* context, const WCHAR* file, const WCHAR* name, const WCHAR* comment);

// Why a preset name would not come back from the list as given: the list lives in an ANSI INI
// whose readers take 259 characters, one line a key.
enum PresetNameFaultKind : int {
  kPresetNameKept = 0,
  kPresetNameTooLong = 1,    // more than 259 characters
  kPresetNameLineBreak = 2,  // a line break or another control character
  kPresetNameNotInAnsi = 3,  // a character the ANSI code page does not hold
  kPresetNameEdged = 4,      // a blank at either end, or enclosed in quotes: the readers drop them
};
int PresetNameFault(const WCHAR* name);
// The same rules for a comment, which the preset's comment setting keeps to 512 characters.
int PresetCommentFault(const WCHAR* comment);
// The fault's words for a message ("" for kPresetNameKept).
const char* PresetNameFaultText(int fault);
const char* PresetCommentFaultText(int fault);
// A rebuild of the preset list as one unit: from Begin the appends of this thread for the
// context go to a list drafted in memory (empty at first) while the global mutex is held; End
// writes the whole draft with its count in one section write (with write set, dropping the
// keys of entries beyond it), releases the mutex and drops the snapshots. Begin answers 0
// when a draft is open or the list has no place; End 1 when written.
int BeginPresetListDraft(PrinterContext* context);
int EndPresetListDraft(PrinterContext* context, int write);
// The entries of the preset list, or of the open draft.
int GetPresetListCount(PrinterContext* context);
// Empties the per-user preset list ("Count" = "0" under the global mutex; the entries' keys
// stay) and drops the preset snapshots; 1 when written.
int ResetPresetList(PrinterContext* context);
