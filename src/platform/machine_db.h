// winsub-internal access to the machine root's database.
#pragma once
#include <sqlite3.h>

#include <mutex>
#include <string>

namespace winsub::internal {
// This process's connection to machine.db (WAL, busy timeout), or null with no root.
// Callers hold DbLock() around every use: one connection serves all threads.
sqlite3* MachineDb();
std::recursive_mutex& DbLock();
// Changes whenever this process attaches, detaches or writes a machine setting, so that
// values derived from settings (the code page) can be cached between changes.
unsigned long long SettingsGeneration();
// Path of the attached root's ipc/ folder (lock files), empty with no root.
std::string IpcDir();
}  // namespace winsub::internal
