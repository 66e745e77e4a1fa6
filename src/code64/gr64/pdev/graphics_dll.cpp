/*
 * Keeps the DLL's module handle and one critical section for the process. The path and graphics
 * entries take the same lock.
 */
#include "pdev/graphics_dll.h"

#include "winsub/sync.h"

namespace {
HMODULE gModule = nullptr;
CRITICAL_SECTION gPathLock;
bool gPathLockMade = false;
}  // namespace

void GraphicsProcessAttach(HMODULE module) {
  gModule = module;
  // A repeated attach must not initialise the lock twice; after a failed one, EnterPathLock
  // answers false.
  if (!gPathLockMade) gPathLockMade = InitializeCriticalSectionAndSpinCount(&gPathLock, 4000) != FALSE;
}

void GraphicsProcessDetach() {
  gModule = nullptr;
  if (gPathLockMade) DeleteCriticalSection(&gPathLock);
  gPathLockMade = false;
}

HMODULE GraphicsModule() { return gModule; }

bool EnterPathLock() {
  if (!gPathLockMade) return false;
  EnterCriticalSection(&gPathLock);
  return true;
}

// Call only after EnterPathLock returned true.
void LeavePathLock() { LeaveCriticalSection(&gPathLock); }

bool EnterGraphicsLock() { return EnterPathLock(); }

void LeaveGraphicsLock() { LeavePathLock(); }
