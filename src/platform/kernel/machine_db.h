// winsub-internal access to the machine root's database.
#pragma once
#include <sqlite3.h>
#include <sys/stat.h>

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
// The connection's prepared statement of that SQL text (a literal: it is known by its
// address), made on first use and kept until the root is detached; null on failure.
// Callers hold DbLock() and reset it when done (StatementScope).
sqlite3_stmt* CachedStatement(const char* sql);
// Resets a cached statement and its bindings at the end of a scope.
struct StatementScope {
  sqlite3_stmt* st;
  explicit StatementScope(const char* sql) : st(CachedStatement(sql)) {}
  ~StatementScope() {
    if (st) {
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
    }
  }
  StatementScope(const StatementScope&) = delete;
  StatementScope& operator=(const StatementScope&) = delete;
};
// A number that changes whenever machine.db may hold something else than when it was last
// answered: another process committed (SQLite's data_version), this process wrote
// (NoteStoreWrite), or the root changed. Read caches of the store compare it on each call,
// so a write in one process is seen by the next read in every other. Callers hold DbLock().
unsigned long long StoreGeneration();
void NoteStoreWrite();
// Drops the resolved folders of ToHostPath: a folder was made, removed or renamed.
void ForgetResolvedFolders();
// ToHostPath that also tells whether the host path exists and fills st when it does (the
// stat its last component's lookup made anyway).
bool ResolveHostPath(const std::u16string& windowsPath, std::string& hostPath, struct stat* st, bool* exists);
// Path of the attached root's ipc/ folder (lock files), empty with no root.
std::string IpcDir();
}  // namespace winsub::internal
