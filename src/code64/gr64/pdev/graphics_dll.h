// What the graphics DLL keeps for the whole process: its own module handle, which an
// instance needs, and the lock under which it edits the process's PATH and its driver-string
// table.
#pragma once
#include "winsub/windows.h"

// At process attach: keeps the module and makes the PATH lock.
void GraphicsProcessAttach(HMODULE module);
// At process detach: forgets the module and deletes the lock.
void GraphicsProcessDetach();
// The module kept at attach, or null.
HMODULE GraphicsModule();
// Runs the PATH edit under the lock; false when the lock was never made.
bool EnterPathLock();
void LeavePathLock();
// The same lock, for the process-wide driver-string table.
bool EnterGraphicsLock();
void LeaveGraphicsLock();
