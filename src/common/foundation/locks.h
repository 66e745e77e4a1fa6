// The machine-wide mutex that serialises every load and save of stored settings, the two
// critical sections that guard the context-cache tables, and the process-local section
// that guards the description-image list.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// The library's critical sections. The two cache tables keep the numbers EnterLock takes;
// the image list's section is reached only through its guard.
enum LibraryLock : int {
  kLockCapabilityContexts = 1,  // context-cache table 1
  kLockOtherContexts = 2,       // context-cache table 2
  kLockImageList = 3,           // the description-image list and the compiler's name lists
};

// Holds one section for its scope. When the section cannot be created the scope runs
// unlocked, and the guard then leaves nothing at its end.
class LockGuard {
 public:
  explicit LockGuard(LibraryLock lock);
  ~LockGuard();
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

 private:
  LibraryLock lock_;
  bool entered_;
};

void InitLibraryLocks();
void TermLibraryLocks();
// Sections 1 and 2 only; any other number does nothing.
void EnterLock(int section);
void LeaveLock(int section);
HANDLE CreateGlobalMutex();
void WaitGlobalMutex(PrinterContext* context);
void ReleaseGlobalMutex(PrinterContext* context);
// The process's handle of the global mutex, null until the first wait (for tests).
HANDLE GlobalMutexHandle();
