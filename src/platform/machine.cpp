/*
 * Binds the process to one machine root, a folder with a settings database and a tree standing for
 * drive C:, and maps Windows paths into that tree. One recursive lock guards the root and the
 * connection, because the public functions call each other while holding it. If nothing is
 * attached, asking for the root or the database first tries the folder named in WINSUB_ROOT.
 * Attaching, detaching and writing a setting each raise a generation number that caches can
 * compare.
 */
#include "winsub/machine.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "machine_db.h"
#include "winsub/wtext.h"

namespace fs = std::filesystem;

namespace {
std::recursive_mutex gLock;
std::string gRoot;
sqlite3* gDb = nullptr;
// Atomic, so SettingsGeneration() can read it without taking gLock.
std::atomic<unsigned long long> gGeneration{1};

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS machine_settings("
    " name TEXT PRIMARY KEY COLLATE NOCASE, value TEXT NOT NULL);";

// Overwrites gDb without closing it, so the caller must detach first, as Attach does.
bool OpenDb(const std::string& root) {
  sqlite3* db = nullptr;
  std::string path = root + "/machine.db";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails, and it has to be closed as
    // well.
    sqlite3_close(db);
    return false;
  }
  // Set before the first statements, so that they already wait up to 30 seconds for a lock held by
  // another process.
  sqlite3_busy_timeout(db, 30000);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  gDb = db;
  return true;
}

// Call with gLock held. It tries again on each call while no root is set, so after Detach the next
// use attaches to WINSUB_ROOT again if that is set.
void EnsureAttached() {
  if (!gRoot.empty()) return;
  const char* env = std::getenv("WINSUB_ROOT");
  if (env != nullptr && *env != '\0') winsub::machine::Attach(env);
}
}  // namespace

namespace winsub::internal {
sqlite3* MachineDb() {
  std::lock_guard<std::recursive_mutex> guard(gLock);
  EnsureAttached();
  return gDb;
}
std::recursive_mutex& DbLock() { return gLock; }
unsigned long long SettingsGeneration() { return gGeneration.load(); }
std::string IpcDir() {
  std::string root = machine::Root();
  return root.empty() ? root : root + "/ipc";
}
}  // namespace winsub::internal

namespace winsub::machine {
WINSUB_CXX_API bool Attach(const std::string& dir) {
  std::lock_guard<std::recursive_mutex> guard(gLock);
  std::error_code ec;
  // An absolute path keeps the root valid if the process later changes its working directory.
  fs::path root = fs::absolute(dir, ec);
  if (ec) return false;
  for (const char* sub : {"drives/c/Windows/System32", "drives/c/Windows/Temp", "drives/c/Users", "ipc"}) {
    fs::create_directories(root / sub, ec);
    if (ec) return false;
  }
  // The old machine is released only once the new folders exist. If a folder can't be made, the
  // old one stays attached; if the database then fails to open, none is.
  Detach();
  if (!OpenDb(root.string())) return false;
  gRoot = root.string();
  ++gGeneration;
  return true;
}

WINSUB_CXX_API std::string Root() {
  std::lock_guard<std::recursive_mutex> guard(gLock);
  EnsureAttached();
  return gRoot;
}

WINSUB_CXX_API void Detach() {
  std::lock_guard<std::recursive_mutex> guard(gLock);
  if (gDb != nullptr) sqlite3_close(gDb);
  gDb = nullptr;
  gRoot.clear();
  ++gGeneration;
}

// Names match without regard to ASCII case through the column's NOCASE collation. No database, a
// failed query and a missing row all give the fallback.
WINSUB_CXX_API std::string GetSetting(const std::string& name, const std::string& fallback) {
  std::lock_guard<std::recursive_mutex> guard(gLock);
  sqlite3* db = internal::MachineDb();
  if (db == nullptr) return fallback;
  sqlite3_stmt* st = nullptr;
  std::string result = fallback;
  if (sqlite3_prepare_v2(db, "SELECT value FROM machine_settings WHERE name=?", -1, &st, nullptr) ==
      SQLITE_OK) {
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    // Copied into the string here because finalizing the statement ends the life of SQLite's text.
    if (sqlite3_step(st) == SQLITE_ROW) result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  return result;
}

WINSUB_CXX_API long long GetSettingInt(const std::string& name, long long fallback) {
  std::string text = GetSetting(name, "");
  if (text.empty()) return fallback;
  char* end = nullptr;
  // Base 0 accepts prefixes: "0x10" is 16 and "010" is 8. Text left after the number, as in "10a",
  // gives the fallback.
  long long value = std::strtoll(text.c_str(), &end, 0);
  return (end != nullptr && *end == '\0') ? value : fallback;
}

WINSUB_CXX_API bool SetSetting(const std::string& name, const std::string& value) {
  std::lock_guard<std::recursive_mutex> guard(gLock);
  sqlite3* db = internal::MachineDb();
  if (db == nullptr) return false;
  sqlite3_stmt* st = nullptr;
  bool ok = false;
  if (sqlite3_prepare_v2(db,
                         "INSERT INTO machine_settings(name,value) VALUES(?,?) "
                         "ON CONFLICT(name) DO UPDATE SET value=excluded.value",
                         -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    ok = sqlite3_step(st) == SQLITE_DONE;
  }
  sqlite3_finalize(st);
  // Raised even when the write failed; the cost is only that cached values are worked out again.
  ++gGeneration;
  return ok;
}

// Works on UTF-8 bytes and folds ASCII letters only; other characters must match byte for byte,
// unlike in the UTF-16 comparison of wtext.cpp.
static bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x < 0x80 && y < 0x80) {
      if (std::tolower(x) != std::tolower(y)) return false;
    } else if (x != y) {
      return false;
    }
  }
  return true;
}

// Find the entry of dir whose name equals component without regard to case.
static std::string MatchComponent(const fs::path& dir, const std::string& component) {
  std::error_code ec;
  // An exact match wins over entries that differ in case, and spares the directory scan.
  if (fs::exists(dir / component, ec)) return component;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (EqualNoCase(name, component)) return name;
  }
  // A name not found is passed on unchanged, so a path to a file yet to be created still maps.
  return component;
}

// Maps "c:/windows/system32" to drives/c/Windows/System32 under the root, taking the spelling
// found on disk. A path without a drive letter starts at the top of C:, as does "C:name". On
// failure hostPath is left as it was.
WINSUB_CXX_API bool ToHostPath(const std::u16string& windowsPath, std::string& hostPath) {
  std::string root = Root();
  if (root.empty()) return false;
  std::string path = Utf16ToUtf8(windowsPath);
  for (char& c : path)
    if (c == '/') c = '\\';
  if (path.size() >= 2 && path[1] == ':') {
    if (std::tolower(static_cast<unsigned char>(path[0])) != 'c') return false;
    path = path.substr(2);
  } else if (path.rfind("\\\\", 0) == 0) {
    // Slashes were turned into backslashes above, so "//server/share" is refused here too.
    return false;  // UNC paths name another machine
  }
  fs::path current = fs::path(root) / "drives" / "c";
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t next = path.find('\\', pos);
    if (next == std::string::npos) next = path.size();
    std::string component = path.substr(pos, next - pos);
    pos = next + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      // At the top of the drive ".." has no effect, so "C:\..\x" is the same as "C:\x".
      if (current != fs::path(root) / "drives" / "c") current = current.parent_path();
      continue;
    }
    current /= MatchComponent(current, component);
  }
  hostPath = current.string();
  return true;
}
}  // namespace winsub::machine
