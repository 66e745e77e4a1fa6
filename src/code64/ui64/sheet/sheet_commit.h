// What a document-properties call or a sheet hands back to its caller when it finishes.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

// Who asks for a commit: a sheet closed with OK, or an Apply of a document sheet.
enum : int { kCommitAtClose = 3, kCommitAtDocumentApply = 4 };

// With DM_UPDATE or DM_COPY in mode: with DM_COPY the compact block exported first; the
// job-credential secrets emptied in the context; the context's DEVMODE into output (noUi: a
// call without a window) and the collate rule; else nothing. 1, or WriteCallerDevmode's 0 or -1.
int WriteDevmodeOut(PrinterContext* context, const DEVMODEW* input, DEVMODEW* output, DWORD mode, int noUi);
// WriteDevmodeOut for the sheet's caller, then the work and document items saved; the save's
// answer (0 with the first failed write's error as the last error).
int WriteDevmodeOutAndSave(PrinterContext* context);
// The commit at Apply of either sheet: CommitSheetSettings, the saved image retaken, the
// secrets read back, the UI-mode byte kept, the result reported to the sheet (a device sheet's
// only when its user may change the printer); 1, or 0 when the settings could not be stored
// (nothing reported, the sheet not marked applied).
int CommitSheet(PrinterContext* context);
// The commit by sheet kind: the job-credential exchange of that kind, then the kind's final
// steps; 1, or 0 when a document sheet's save failed or a device item's write was refused.
int CommitSheetSettings(PrinterContext* context);
// The document sheet's final steps at OK: CommitDocumentSettings for a closing sheet; its answer.
int CommitDocumentSheet(PrinterContext* context);
// The device sheet's final steps at OK: CommitDeviceSettings for a closing sheet.
int CommitDeviceSheet(PrinterContext* context);
// The user-code INI entries refreshed, the public DEVMODE fields derived for callerKind, the
// device items and the changed font lists saved; 1, 0 when a device item's write was refused.
int CommitDeviceSettings(PrinterContext* context, int callerKind);
// The public DEVMODE fields derived for callerKind, then WriteDevmodeOutAndSave; its answer.
int CommitDocumentSettings(PrinterContext* context, int callerKind);
