#include "kernel/registry_store.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "kernel/machine_db.h"
#include "winsub/errors.h"
#include "winsub/machine.h"
#include "winsub/wtext.h"

namespace winsub::internal {
namespace {
// Keys are rows named by their folded path; a value belongs to its key's folded path.
// The folded text sorts in the order Windows enumerates (by upper case).
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS reg_keys("
    " path TEXT PRIMARY KEY, parent TEXT NOT NULL, name TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS reg_keys_by_parent ON reg_keys(parent, path);"
    "CREATE TABLE IF NOT EXISTS reg_values("
    " key TEXT NOT NULL, fold TEXT NOT NULL, name TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL,"
    " PRIMARY KEY(key, fold));";

std::string FoldKey(const std::u16string& text) { return Utf16ToUtf8(FoldCase(text)); }

std::string ParentOf(const std::string& folded) {
  size_t slash = folded.rfind('\\');
  return slash == std::string::npos ? std::string() : folded.substr(0, slash);
}

bool IsRoot(const std::string& folded) { return folded.find('\\') == std::string::npos && !folded.empty(); }

// The connection with the registry tables made; callers hold DbLock().
sqlite3* Db() {
  // A connection is known by its address and its root: a new one may reuse the address.
  static sqlite3* schemaMadeOn = nullptr;
  static std::string schemaRoot;
  sqlite3* db = MachineDb();
  if (db == nullptr) return nullptr;
  std::string root = machine::Root();
  if (db != schemaMadeOn || root != schemaRoot) {
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return nullptr;
    schemaMadeOn = db;
    schemaRoot = root;
  }
  return db;
}

// One cached statement with text bindings, reset when the scope ends; step until done.
struct Stmt {
  StatementScope scope;
  sqlite3_stmt* st;
  explicit Stmt(const char* sql) : scope(sql), st(scope.st) {}
  bool ok() const { return st != nullptr; }
  void Text(int i, const std::string& s) { sqlite3_bind_text(st, i, s.c_str(), -1, SQLITE_TRANSIENT); }
  int Step() { return sqlite3_step(st); }
  std::string Column(int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? reinterpret_cast<const char*>(t) : "";
  }
};

bool Run(const char* sql) {
  Stmt st(sql);
  return st.ok() && st.Step() == SQLITE_DONE;
}

// A write transaction: BEGIN IMMEDIATE takes the database's write lock at once, so two
// processes never interleave a check and a write. A commit tells the read cache.
struct Transaction {
  bool open;
  Transaction() { open = Run("BEGIN IMMEDIATE"); }
  bool Commit() {
    if (!open) return false;
    open = false;
    bool ok = Run("COMMIT");
    NoteStoreWrite();
    return ok;
  }
  ~Transaction() {
    if (open) Run("ROLLBACK");
  }
};

// The code of a write the store refused: a full disk and a store the process may not write
// are told apart from any other failure of the store (1010).
LONG StoreWriteFailure() {
  sqlite3* db = MachineDb();
  int code = db ? (sqlite3_extended_errcode(db) & 0xFF) : SQLITE_ERROR;
  if (code == SQLITE_FULL) return ERROR_DISK_FULL;
  if (code == SQLITE_READONLY || code == SQLITE_PERM) return ERROR_ACCESS_DENIED;
  return 1010;
}

// Whether the key row exists; false when the store could not be read.
bool ReadKeyRow(const std::string& folded, bool* exists) {
  *exists = IsRoot(folded);
  if (*exists) return true;
  Stmt st("SELECT 1 FROM reg_keys WHERE path=?");
  if (!st.ok()) return false;
  st.Text(1, folded);
  int rc = st.Step();
  *exists = rc == SQLITE_ROW;
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool KeyRowExists(const std::string& folded) {
  bool exists = false;
  return ReadKeyRow(folded, &exists) && exists;
}

// Add the key and each missing ancestor, from the root down, inside the caller's transaction.
bool CreateLevels(const std::u16string& path, bool* created) {
  std::string display = Utf16ToUtf8(path);
  std::string folded = FoldKey(path);
  for (size_t pos = folded.find('\\');; pos = folded.find('\\', pos + 1)) {
    size_t end = pos == std::string::npos ? folded.size() : pos;
    std::string level = folded.substr(0, end);
    if (!IsRoot(level) && !KeyRowExists(level)) {
      size_t nameStart = display.rfind('\\', end - 1);
      Stmt st("INSERT INTO reg_keys(path,parent,name) VALUES(?,?,?)");
      if (!st.ok()) return false;
      st.Text(1, level);
      st.Text(2, ParentOf(level));
      st.Text(3, display.substr(nameStart + 1, end - nameStart - 1));
      if (st.Step() != SQLITE_DONE) return false;
      if (end == folded.size() && created) *created = true;
    }
    if (pos == std::string::npos) return true;
  }
}

// ---- Read cache ----
// What this process last read of a key, valid while the store generation stays the same:
// the spooler asks for the same printer and driver keys on every call.
struct KeySnapshot {
  bool exists = false;
  bool valuesRead = false;
  std::vector<RegValueRow> values;  // in enumeration order
  std::vector<std::string> folds;   // the folded name of each value
};

constexpr size_t kMaxCachedKeys = 1024;
std::unordered_map<std::string, KeySnapshot> gCache;
unsigned long long gCacheGeneration = 0;

// Drops the cache when the store may have changed since it was filled.
void SyncCache() {
  unsigned long long generation = StoreGeneration();
  if (generation == gCacheGeneration && gCache.size() < kMaxCachedKeys) return;
  gCache.clear();
  gCacheGeneration = generation;
}

bool ReadValues(const std::string& key, KeySnapshot* snapshot) {
  Stmt st("SELECT name, type, data, fold FROM reg_values WHERE key=? ORDER BY fold");
  if (!st.ok()) return false;
  st.Text(1, key);
  int rc = SQLITE_ROW;
  while ((rc = st.Step()) == SQLITE_ROW) {
    RegValueRow row;
    row.name = Utf8ToUtf16(st.Column(0));
    row.type = static_cast<DWORD>(sqlite3_column_int64(st.st, 1));
    const void* blob = sqlite3_column_blob(st.st, 2);
    row.data.assign(static_cast<const char*>(blob ? blob : ""),
                    static_cast<size_t>(sqlite3_column_bytes(st.st, 2)));
    snapshot->values.push_back(std::move(row));
    snapshot->folds.push_back(st.Column(3));
  }
  // A read the store broke off is no answer: it must not be kept as the key's values.
  snapshot->valuesRead = rc == SQLITE_DONE;
  return snapshot->valuesRead;
}

// The snapshot of a folded key path with its values read; null on a store failure. The
// key row and its values are read in one transaction, and the cache takes the generation
// of that transaction, so a change that lands in between is never taken for the old state.
const KeySnapshot* Snapshot(const std::string& key) {
  SyncCache();
  auto found = gCache.find(key);
  if (found != gCache.end() && found->second.valuesRead) return &found->second;
  if (!Run("BEGIN")) return nullptr;
  SyncCache();
  KeySnapshot fresh;
  bool ok = ReadKeyRow(key, &fresh.exists) && ReadValues(key, &fresh);
  Run("COMMIT");
  if (!ok) return nullptr;
  return &(gCache[key] = std::move(fresh));
}
}  // namespace

bool RegStoreKeyExists(const std::u16string& path) {
  std::lock_guard<std::recursive_mutex> guard(DbLock());
  if (Db() == nullptr) return false;
  const KeySnapshot* snapshot = Snapshot(FoldKey(path));
  return snapshot != nullptr && snapshot->exists;
}

bool RegStoreCreateKey(const std::u16string& path, bool* created) {
  std::lock_guard<std::recursive_mutex> guard(DbLock());
  if (created) *created = false;
  if (Db() == nullptr) return false;
  Transaction tx;
  return tx.open && CreateLevels(path, created) && tx.Commit();
}

std::u16string RegStoreKeyName(const std::u16string& path) {
  std::lock_guard<std::recursive_mutex> guard(DbLock());
  size_t slash = path.rfind(u'\\');
  std::u16string fallback = slash == std::u16string::npos ? path : path.substr(slash + 1);
  if (Db() == nullptr) return fallback;
  Stmt st("SELECT name FROM reg_keys WHERE path=?");
  if (!st.ok()) return fallback;
  st.Text(1, FoldKey(path));
  return st.Step() == SQLITE_ROW ? Utf8ToUtf16(st.Column(0)) : fallback;
}

LONG RegStoreGetValue(const std::u16string& path, const std::u16string& name, RegValueRow* out) {
  std::lock_guard<std::recursive_mutex> guard(DbLock());
  if (Db() == nullptr) return 1010;
  const KeySnapshot* snapshot = Snapshot(FoldKey(path));
  if (snapshot == nullptr) return 1010;
  if (!snapshot->exists) return 1018;
  std::string fold = FoldKey(name);
  auto at = std::lower_bound(snapshot->folds.begin(), snapshot->folds.end(), fold);
  if (at == snapshot->folds.end() || *at != fold) return 2;
  *out = snapshot->values[static_cast<size_t>(at - snapshot->folds.begin())];
  return 0;
}

LONG RegStoreSetValue(const std::u16string& path, const std::u16string& name, DWORD type, const void* data,
                      size_t size, bool createKey) {
  std::lock_guard<std::recursive_mutex> guard(DbLock());
  if (Db() == nullptr) return 1010;
  Transaction tx;
  if (!tx.open) return StoreWriteFailure();
  std::string key = FoldKey(path);
  if (createKey && !CreateLevels(path, nullptr)) return StoreWriteFailure();
  if (!KeyRowExists(key)) return 1018;
  Stmt st(
      "INSERT INTO reg_values(key,fold,name,type,data) VALUES(?,?,?,?,?) "
      "ON CONFLICT(key,fold) DO UPDATE SET type=excluded.type, data=excluded.data");
  if (!st.ok()) return 1010;
  st.Text(1, key);
  st.Text(2, FoldKey(name));
  st.Text(3, Utf16ToUtf8(name));
  sqlite3_bind_int64(st.st, 4, type);
  sqlite3_bind_blob(st.st, 5, size ? data : "", static_cast<int>(size), SQLITE_TRANSIENT);
  if (st.Step() != SQLITE_DONE) return StoreWriteFailure();
  return tx.Commit() ? 0 : StoreWriteFailure();
}

LONG RegStoreDeleteValue(const std::u16string& path, const std::u16string& name) {
  std::lock_guard<std::recursive_mutex> guard(DbLock());
  if (Db() == nullptr) return 1010;
  Transaction tx;
  if (!tx.open) return StoreWriteFailure();
  std::string key = FoldKey(path);
  if (!KeyRowExists(key)) return 1018;
  Stmt st("DELETE FROM reg_values WHERE key=? AND fold=?");
  if (!st.ok()) return 1010;
  st.Text(1, key);
  st.Text(2, FoldKey(name));
  if (st.Step() != SQLITE_DONE) return StoreWriteFailure();
  if (sqlite3_changes(MachineDb()) == 0) return 2;
  return tx.Commit() ? 0 : StoreWriteFailure();
}

bool RegStoreSubkeys(const std::u16string& path, std::vector<std::u16string>* names) {
  std::lock_guard<std::recursive_mutex> guard(DbLock());
  names->clear();
  if (Db() == nullptr) return false;
  Stmt st("SELECT name FROM reg_keys WHERE parent=? ORDER BY path");
  if (!st.ok()) return false;
  st.Text(1, FoldKey(path));
  while (st.Step() == SQLITE_ROW) names->push_back(Utf8ToUtf16(st.Column(0)));
  return true;
}

bool RegStoreValues(const std::u16string& path, std::vector<RegValueRow>* values) {
  std::lock_guard<std::recursive_mutex> guard(DbLock());
  values->clear();
  if (Db() == nullptr) return false;
  const KeySnapshot* snapshot = Snapshot(FoldKey(path));
  if (snapshot == nullptr) return false;
  *values = snapshot->values;
  return true;
}

bool RegStoreDeleteTree(const std::u16string& path) {
  std::lock_guard<std::recursive_mutex> guard(DbLock());
  if (Db() == nullptr) return false;
  Transaction tx;
  if (!tx.open) return false;
  std::string key = FoldKey(path);
  std::string below = key + "\\";
  static const char* const kDeletes[] = {
      "DELETE FROM reg_values WHERE key=? OR substr(key,1,length(?2))=?2",
      "DELETE FROM reg_keys WHERE path=? OR substr(path,1,length(?2))=?2",
  };
  for (const char* sql : kDeletes) {
    Stmt st(sql);
    if (!st.ok()) return false;
    st.Text(1, key);
    st.Text(2, below);
    if (st.Step() != SQLITE_DONE) return false;
  }
  return tx.Commit();
}
}  // namespace winsub::internal
