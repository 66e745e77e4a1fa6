// File attributes live in machine.db, keyed by the host path below the root: the file
// system's own permission bits do not stop root, and tests run as root.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "kernel/files_internal.h"
#include "kernel/machine_db.h"
#include "winsub/errors.h"
#include "winsub/files.h"
#include "winsub/machine.h"

namespace {
// Bits outside this mask are dropped before storing. The directory bit comes from stat and
// FILE_ATTRIBUTE_NORMAL stands for an empty set, so AttributesOf supplies both.
constexpr DWORD kStorable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Settings generation for which the table was last created; its users hold DbLock.
unsigned long long gSchemaGeneration = 0;

// The key of a host path: its part below the root.
std::string KeyOf(const std::string& host) {
  // With root "/tmp/m", "/tmp/m/drives/c/a.txt" becomes "/drives/c/a.txt", so rows stay usable if
  // the root moves. A path that does not start with the root is its own key.
  std::string root = winsub::machine::Root();
  if (!root.empty() && host.compare(0, root.size(), root) == 0) return host.substr(root.size());
  return host;
}

// Creates the table again whenever the settings generation changes, since the database behind it
// may then be a different one. Null means there is no database.
sqlite3* AttributesDb() {
  sqlite3* db = winsub::internal::MachineDb();
  if (db == nullptr) return nullptr;
  unsigned long long generation = winsub::internal::SettingsGeneration();
  if (gSchemaGeneration != generation) {
    sqlite3_exec(
        db, "CREATE TABLE IF NOT EXISTS file_attributes(path TEXT PRIMARY KEY, attributes INTEGER NOT NULL);",
        nullptr, nullptr, nullptr);
    gSchemaGeneration = generation;
  }
  return db;
}

// Parameter 1 of the statement must be the path key; parameter 2 is bound only when bindValue is
// set, as the DELETE has none. True means the statement ran to completion.
bool RunWithPath(const char* sql, const std::string& host, long long value, bool bindValue) {
  std::lock_guard<std::recursive_mutex> guard(winsub::internal::DbLock());
  if (AttributesDb() == nullptr) return false;
  winsub::internal::StatementScope write(sql);
  if (write.st == nullptr) return false;
  std::string key = KeyOf(host);
  // SQLITE_STATIC makes SQLite keep the pointer without copying, so key must stay unchanged until
  // the step is done.
  sqlite3_bind_text(write.st, 1, key.c_str(), -1, SQLITE_STATIC);
  if (bindValue) sqlite3_bind_int64(write.st, 2, value);
  bool ok = sqlite3_step(write.st) == SQLITE_DONE;
  winsub::internal::NoteStoreWrite();
  return ok;
}
}  // namespace

namespace winsub::internal {
bool ResolvePath(LPCWSTR path, std::string& host) { return ResolvePath(path, host, nullptr, nullptr); }

// Null, empty and unresolvable paths all end in ERROR_PATH_NOT_FOUND, so callers can return at
// once without setting an error.
bool ResolvePath(LPCWSTR path, std::string& host, struct stat* st, bool* exists) {
  if (path == nullptr || *path == 0 || !ResolveHostPath(path, host, st, exists)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  return true;
}

// Tells a missing file from a missing folder: for "/r/a/b.txt" the answer is ERROR_FILE_NOT_FOUND
// if "/r/a" is a directory, otherwise ERROR_PATH_NOT_FOUND.
DWORD MissingPathError(const std::string& host) {
  struct stat st {};
  std::string parent = std::filesystem::path(host).parent_path().string();
  return (::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? ERROR_FILE_NOT_FOUND
                                                                   : ERROR_PATH_NOT_FOUND;
}

DWORD StoredAttributes(const std::string& host) {
  std::lock_guard<std::recursive_mutex> guard(DbLock());
  DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;  // what Windows gives a new file
  // This default is not cached, so the next call tries the database again.
  if (AttributesDb() == nullptr) return attributes;
  // Every open asks: answers are kept while the store is unchanged.
  static std::unordered_map<std::string, DWORD> known;
  static unsigned long long knownGeneration = 0;
  unsigned long long generation = StoreGeneration();
  // A changed store generation makes every cached answer doubtful, so all are dropped together.
  // The size test does the same to bound memory.
  if (generation != knownGeneration || known.size() > 4096) {
    known.clear();
    knownGeneration = generation;
  }
  std::string key = KeyOf(host);
  auto found = known.find(key);
  if (found != known.end()) return found->second;
  StatementScope query("SELECT attributes FROM file_attributes WHERE path=?");
  if (query.st == nullptr) return attributes;
  sqlite3_bind_text(query.st, 1, key.c_str(), -1, SQLITE_STATIC);
  if (sqlite3_step(query.st) == SQLITE_ROW)
    attributes = static_cast<DWORD>(sqlite3_column_int64(query.st, 0));
  // A path without a row is remembered as well, with the archive default, which spares ordinary
  // files a query on each open.
  known[key] = attributes;
  return attributes;
}

bool StoreAttributes(const std::string& host, DWORD attributes) {
  attributes &= kStorable;
  // The archive bit alone is what StoredAttributes reports without a row, so the row is deleted
  // instead of written. FILE_ATTRIBUTE_NORMAL is masked to 0, which differs from that default and
  // does get a row.
  if (attributes == FILE_ATTRIBUTE_ARCHIVE) {
    ForgetAttributes(host);
    return true;
  }
  return RunWithPath(
      "INSERT INTO file_attributes(path, attributes) VALUES(?, ?) "
      "ON CONFLICT(path) DO UPDATE SET attributes=excluded.attributes",
      host, attributes, true);
}

void ForgetAttributes(const std::string& host) {
  RunWithPath("DELETE FROM file_attributes WHERE path=?", host, 0, false);
}

// Directories lose the archive default and gain the directory bit. For other files a stored 0
// becomes FILE_ATTRIBUTE_NORMAL, so the result is not 0 in either case.
DWORD AttributesOf(const std::string& host, const struct stat& st) {
  DWORD stored = StoredAttributes(host);
  if (S_ISDIR(st.st_mode)) return (stored & ~FILE_ATTRIBUTE_ARCHIVE) | FILE_ATTRIBUTE_DIRECTORY;
  return stored == 0 ? FILE_ATTRIBUTE_NORMAL : stored;
}

// The constant is the number of seconds from 1601 to 1970, so Unix time 0 becomes
// 116444736000000000 ticks. Nanoseconds below a full hundred are cut off: 150 ns counts as one
// tick.
FILETIME ToFileTime(const struct timespec& time) {
  // 100-nanosecond intervals since 1601-01-01.
  unsigned long long ticks = (static_cast<unsigned long long>(time.tv_sec) + 11644473600ULL) * 10000000ULL +
                             static_cast<unsigned long long>(time.tv_nsec / 100);
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

struct timespec FromFileTime(const FILETIME& time) {
  unsigned long long ticks =
      (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  struct timespec out {};
  // The offset is subtracted as a signed number after the division, so times before 1970 come out
  // negative: 0 ticks gives -11644473600 seconds.
  out.tv_sec = static_cast<time_t>(ticks / 10000000ULL) - 11644473600LL;
  out.tv_nsec = static_cast<long>(ticks % 10000000ULL) * 100;
  return out;
}

FILETIME BirthTime(int fd, const struct stat& st) {
  struct statx sx {};
  // AT_EMPTY_PATH with an empty name asks about the descriptor itself. The mask is checked because
  // statx can succeed on a file system that records no birth time; the modification time then
  // stands in, as it does for a negative fd.
  if (fd >= 0 && statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
    struct timespec birth {};
    birth.tv_sec = sx.stx_btime.tv_sec;
    birth.tv_nsec = sx.stx_btime.tv_nsec;
    return ToFileTime(birth);
  }
  return ToFileTime(st.st_mtim);
}

// Only builds a name and creates nothing. The process id separates processes and the atomic
// counter separates calls and threads: purpose "store" in process 812 first gives
// "/store.812.1.tmp" below IpcDir().
std::string TemporaryPath(const char* purpose) {
  static std::atomic<unsigned> counter{0};
  char name[96];
  std::snprintf(name, sizeof(name), "/%s.%d.%u.tmp", purpose, static_cast<int>(getpid()), ++counter);
  return IpcDir() + name;
}
}  // namespace winsub::internal
