// winsub-internal access to the machine root's database.
#pragma once
#include <sqlite3.h>

#include <mutex>

namespace winsub::internal {
// This process's connection to machine.db (WAL, busy timeout), or null with no root.
// Callers hold DbLock() around every use: one connection serves all threads.
sqlite3* MachineDb();
std::recursive_mutex& DbLock();
}  // namespace winsub::internal
