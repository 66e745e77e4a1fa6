// The setting-lock row's interface half: the limitation dialog (the locked values shown, the
// confirmation on OK and the edited-limitation flag the device sheet's apply reads), the
// limitation-status list, the stamp lock sections that keep each stamp as it was when the
// defaults were locked, the reload of the printer's settings, the last lockable print method,
// and the lock companion keys taken out of a scenario export's copies. Every other command and
// event of the row goes on to the common lock module.
#pragma once
#include <cstdint>

#include "kolt/page_records.h"
#include "winsub/types.h"

struct PrinterContext;

// The row's command hook: 318 to 322 (stamp 0 to 4 from its lock section, while the defaults
// are locked), 323 (reload) and 326 (print method) answer here; the rest is the common lock
// module's (312, 328, 10000 to 11993). 0 for a command neither answers.
int LimitationCommandHook(PrinterContext* context, WORD command, void* privateData);
// The row's control hook: the limitation dialog through LimitationDialogHook, the status
// dialog's list rebuilt on WM_PAINT (answering 0 so that its own refresh runs); 0 otherwise.
int LimitationControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                          DWORD message, uint64_t wParam, uint64_t lParam, void* privateData);
// The limitation dialog's messages: 1 when consumed (Cancel on the OK question, the
// resolution box, a changed all-kinds N-up box, the default button).
int LimitationDialogHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                         DWORD message, uint64_t wParam, uint64_t lParam);
// The row's event hook: 61 to 64 answer here (1), 59 and 60 are the common lock module's.
int LimitationEventHook(PrinterContext* context, DWORD event, void* params, void* privateData);

// ---- The operations behind the hooks ------------------------------------------------------

// "Stamp%d%sLock" for stamp index into buffer; the buffer, or null when it does not fit.
WCHAR* StampLockSectionName(WCHAR* buffer, DWORD capacity, int index, PrinterContext* context);
// Event 61: every listed stamp saved into its lock section, the settings unchanged afterwards.
void SaveStampLockSections(PrinterContext* context);
// Event 62: the lock section of every listed stamp deleted.
void DeleteStampLockSections(PrinterContext* context);
// Commands 318 to 322: stamp index loaded from its lock section and rdmWmID set to it. 1 when
// the command is answered: the defaults are locked. A stamp the list does not hold is left
// alone (its section is stale).
int RestoreStampFromLockSection(PrinterContext* context, int index);
// Command 323: the printer's own DEVMODE and stored settings taken again, keeping the two bidi
// bytes, then merged.
void ReloadPrinterSettings(PrinterContext* context);
// Command 326: rdmLockPrnMethod := rdmPrnMethod unless that is 2, 5 or 7.
void RememberPrintMethod(PrinterContext* context);

// Events 63 and 64: the locked groups' companion keys deleted from the exported preset copies
// (path: the export's settings-file path, as the preset copies left it) or, while the
// resolution is locked, from the exported quality copies (path as the quality copies left it,
// the name code not yet advanced).
void StripExportedPresetLocks(PrinterContext* context, const WCHAR* path);
void StripExportedQualityLocks(PrinterContext* context, const WCHAR* path);
