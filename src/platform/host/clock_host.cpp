/*
 * Sets, switches and advances the machine's clock, which lives in its settings store, going
 * straight to the database for the advance.
 */
#include "kernel/machine_db.h"
#include "winsub/host.h"
#include "winsub/machine.h"

namespace winsub::host {
bool UseManualClock(unsigned long long tickMs, long long unixMs) {
  // The mode comes last, so the manual clock takes over only once its tick and time are stored; a
  // failed write stops the rest.
  return machine::SetSetting("clock.tick", std::to_string(tickMs)) &&
         machine::SetSetting("clock.time", std::to_string(unixMs)) &&
         machine::SetSetting("clock.mode", "manual");
}

bool UseRealClock() { return machine::SetSetting("clock.mode", "real"); }

bool AdvanceClock(unsigned long long ms) {
  // One statement per value, so that processes advancing together never lose a step.
  std::lock_guard<std::recursive_mutex> guard(internal::DbLock());
  sqlite3* db = internal::MachineDb();
  if (db == nullptr) return false;
  sqlite3_stmt* st = nullptr;
  // The sum is done inside the database, so no value is read here and written back stale.
  bool ok = sqlite3_prepare_v2(db,
                               "UPDATE machine_settings SET value = CAST(CAST(value AS INTEGER) + ? AS TEXT) "
                               "WHERE name IN ('clock.tick', 'clock.time')",
                               -1, &st, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(ms));
    ok = sqlite3_step(st) == SQLITE_DONE;
  }
  sqlite3_finalize(st);
  internal::NoteStoreWrite();
  return ok;
}
}  // namespace winsub::host
