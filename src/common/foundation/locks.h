// The machine-wide mutex that serialises every load and save of stored settings, the two
// critical sections that guard the context-cache tables, and the process-local section
// that guards the description-image list.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

constexpr int kImageListLock = 3;

void InitLibraryLocks();
void TermLibraryLocks();
void EnterLock(int section);
void LeaveLock(int section);
HANDLE CreateGlobalMutex();
void WaitGlobalMutex(PrinterContext* context);
void ReleaseGlobalMutex(PrinterContext* context);
// The process's handle of the global mutex, null until the first wait (for tests).
HANDLE GlobalMutexHandle();
