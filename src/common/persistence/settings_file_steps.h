// What a full load or save of a settings file asks of the per-user lists, the DEVMODE merge
// and the job-credential binding, as the settings files call them.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Per-user lists: custom sizes, stamps, quality sets and the work items.
int SaveFreeSize(PrinterContext* context, int slot);
void StoreFreeSize(PrinterContext* context, int slot);
void StoreSrcFreeSize(PrinterContext* context, int slot);
int LoadSrcFreeSize(PrinterContext* context, int slot);
int GetStampCount(PrinterContext* context);
int SelectStamp(PrinterContext* context, int index);
int SaveStamp(PrinterContext* context, int index);
void LoadQualityEntry(PrinterContext* context, int entry);
int SaveQualityEntry(PrinterContext* context, int index);
DWORD EnsureWorkItemsLoaded(PrinterContext* context);
// Adds an entry to the preset list; 1 when it was added.
int AppendPresetEntry(PrinterContext* context, const WCHAR* file, const WCHAR* name, const WCHAR* comment);

// Merges a DEVMODE into the current image; a null one runs the steps that follow a merge.
int MergeDevmode(PrinterContext* context, const BYTE* incoming, DWORD flags);

// The interface form's step of a full load after the locale defaults: the job-credential
// session writes the user code and credential values.
void RunFullLoadCredentialStep(PrinterContext* context);
