// The machine-wide mutex that serialises every load and save of stored settings, and the
// two critical sections that guard the context-cache tables.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

void InitLibraryLocks();
void TermLibraryLocks();
void EnterLock(int section);
void LeaveLock(int section);
HANDLE CreateGlobalMutex();
void WaitGlobalMutex(PrinterContext* context);
void ReleaseGlobalMutex(PrinterContext* context);
// The process's handle of the global mutex, null until the first wait (for tests).
HANDLE GlobalMutexHandle();
