/*
 * Keeps the registry's keys and values in two SQLite tables of the machine database. Each public
 * call takes DbLock(), gets the connection from Db(), which makes the tables when needed, and
 * looks rows up by the case-folded path while the names as first written are kept for display.
 * Writes run in a Transaction that rolls back unless committed, so a key check and the write after
 * it stand or fall together. Paths are backslash-separated, and their first component is a root
 * that exists without a row. The calls that return LONG give 0 for success, 2 for a missing value,
 * 1018 for a missing key and 1010 when the database fails.
 */
#include "registry_store.h"

#include <cstring>
#include <mutex>

#include "machine_db.h"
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

// The path up to its last backslash: A\B\C gives A\B, and a root such as A gives an empty string.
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
    // On failure the two statics keep their old values, so the next call tries the schema again.
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return nullptr;
    schemaMadeOn = db;
    schemaRoot = root;
  }
  return db;
}

// One statement with text bindings; step until done.
struct Stmt {
  sqlite3_stmt* st = nullptr;
  Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
  ~Stmt() { sqlite3_finalize(st); }
  bool ok() const { return st != nullptr; }
  // Parameters count from 1, while Column counts from 0. SQLITE_TRANSIENT makes SQLite copy the
  // text, so a temporary such as FoldKey(path) may be passed.
  void Text(int i, const std::string& s) { sqlite3_bind_text(st, i, s.c_str(), -1, SQLITE_TRANSIENT); }
  int Step() { return sqlite3_step(st); }
  std::string Column(int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? reinterpret_cast<const char*>(t) : "";
  }
};

// A write transaction: BEGIN IMMEDIATE takes the database's write lock at once, so two
// processes never interleave a check and a write.
struct Transaction {
  sqlite3* db;
  bool open;
  explicit Transaction(sqlite3* d) : db(d) {
    // SQLite refuses a BEGIN inside a transaction already open on the connection, so these cannot
    // be nested; callers test open before they write.
    open = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  bool Commit() {
    if (!open) return false;
    open = false;
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~Transaction() {
    // Reached on an early return: whatever was written since BEGIN is undone.
    if (open) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
};

bool KeyRowExists(sqlite3* db, const std::string& folded) {
  if (IsRoot(folded)) return true;
  Stmt st(db, "SELECT 1 FROM reg_keys WHERE path=?");
  if (!st.ok()) return false;
  st.Text(1, folded);
  return st.Step() == SQLITE_ROW;
}
// Add the key and each missing ancestor, from the root down, inside the caller's transaction.
bool CreateLevels(sqlite3* db, const std::u16string& path, bool* created) {
  std::string display = Utf16ToUtf8(path);
  std::string folded = FoldKey(path);
  // Each round ends one level further right. For A\Bc\D, folded to A\BC\D, the ends are 1, 4 and
  // 6: A is a root and is skipped, then A\BC and A\BC\D are added if missing.
  for (size_t pos = folded.find('\\');; pos = folded.find('\\', pos + 1)) {
    size_t end = pos == std::string::npos ? folded.size() : pos;
    std::string level = folded.substr(0, end);
    if (!IsRoot(level) && !KeyRowExists(db, level)) {
      // The name is cut from the unfolded path to keep its case. For the level ending at 4 in
      // A\Bc\D the backslash before it is at 1, so 2 characters from position 2 give Bc.
      size_t nameStart = display.rfind('\\', end - 1);
      Stmt st(db, "INSERT INTO reg_keys(path,parent,name) VALUES(?,?,?)");
      if (!st.ok()) return false;
      st.Text(1, level);
      st.Text(2, ParentOf(level));
      st.Text(3, display.substr(nameStart + 1, end - nameStart - 1));
      if (st.Step() != SQLITE_DONE) return false;
      // Only the last level counts as created; new ancestors alone do not set the flag.
      if (end == folded.size() && created) *created = true;
    }
    if (pos == std::string::npos) return true;
  }
}
}  // namespace

bool RegStoreKeyExists(const std::u16string& path) {
  std::lock_guard<std::recursive_mutex> guard(DbLock());
  sqlite3* db = Db();
  return db != nullptr && KeyRowExists(db, FoldKey(path));
}

// Succeeds for a key that is already there, with *created left false. The flag counts only
// together with a true return.
bool RegStoreCreateKey(const std::u16string& path, bool* created) {
  std::lock_guard<std::recursive_mutex> guard(DbLock());
  sqlite3* db = Db();
  if (created) *created = false;
  if (db == nullptr) return false;
  Transaction tx(db);
  return tx.open && CreateLevels(db, path, created) && tx.Commit();
}

std::u16string RegStoreKeyName(const std::u16string& path) {
  std::lock_guard<std::recursive_mutex> guard(DbLock());
  sqlite3* db = Db();
  size_t slash = path.rfind(u'\\');
  // The last component as the caller spelled it. It serves for roots, which have no row, and for
  // keys that are not found; a stored key answers with the case it was created in.
  std::u16string fallback = slash == std::u16string::npos ? path : path.substr(slash + 1);
  if (db == nullptr) return fallback;
  Stmt st(db, "SELECT name FROM reg_keys WHERE path=?");
  if (!st.ok()) return fallback;
  st.Text(1, FoldKey(path));
  return st.Step() == SQLITE_ROW ? Utf8ToUtf16(st.Column(0)) : fallback;
}

LONG RegStoreGetValue(const std::u16string& path, const std::u16string& name, RegValueRow* out) {
  std::lock_guard<std::recursive_mutex> guard(DbLock());
  sqlite3* db = Db();
  if (db == nullptr) return 1010;
  // A read of key and value in one snapshot.
  if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return 1010;
  // Stands if the key exists but the value row does not; the branches below replace it.
  LONG result = 2;
  std::string key = FoldKey(path);
  if (!KeyRowExists(db, key)) {
    result = 1018;
  } else {
    Stmt st(db, "SELECT name, type, data FROM reg_values WHERE key=? AND fold=?");
    if (!st.ok()) {
      result = 1010;
    } else {
      st.Text(1, key);
      st.Text(2, FoldKey(name));
      if (st.Step() == SQLITE_ROW) {
        out->name = Utf8ToUtf16(st.Column(0));
        out->type = static_cast<DWORD>(sqlite3_column_int64(st.st, 1));
        // SQLite returns null for an empty blob, so the empty literal gives assign a valid pointer
        // with size 0. The blob is fetched before its size, the order SQLite advises.
        const void* blob = sqlite3_column_blob(st.st, 2);
        int size = sqlite3_column_bytes(st.st, 2);
        out->data.assign(static_cast<const char*>(blob ? blob : ""), static_cast<size_t>(size));
        result = 0;
      }
    }
  }
  // The statement's block has ended by now, so the SELECT, which may have stopped at its first
  // row, is finalized before the read transaction closes.
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return result;
}

LONG RegStoreSetValue(const std::u16string& path, const std::u16string& name, DWORD type, const void* data,
                      size_t size, bool createKey) {
  std::lock_guard<std::recursive_mutex> guard(DbLock());
  sqlite3* db = Db();
  if (db == nullptr) return 1010;
  Transaction tx(db);
  if (!tx.open) return 1010;
  std::string key = FoldKey(path);
  // The levels are made in the same transaction as the value, so a failed insert takes new keys
  // back too. Without createKey a missing key ends in 1018 below.
  if (createKey && !CreateLevels(db, path, nullptr)) return 1010;
  if (!KeyRowExists(db, key)) return 1018;
  // An existing value changes only type and data. Its name column keeps the first spelling:
  // writing PORT over Port still lists Port.
  Stmt st(db,
          "INSERT INTO reg_values(key,fold,name,type,data) VALUES(?,?,?,?,?) "
          "ON CONFLICT(key,fold) DO UPDATE SET type=excluded.type, data=excluded.data");
  if (!st.ok()) return 1010;
  st.Text(1, key);
  st.Text(2, FoldKey(name));
  st.Text(3, Utf16ToUtf8(name));
  sqlite3_bind_int64(st.st, 4, type);
  // A null pointer would bind SQL NULL, which the data column forbids, so an empty value binds a
  // zero-length blob instead.
  sqlite3_bind_blob(st.st, 5, size ? data : "", static_cast<int>(size), SQLITE_TRANSIENT);
  if (st.Step() != SQLITE_DONE) return 1010;
  return tx.Commit() ? 0 : 1010;
}

LONG RegStoreDeleteValue(const std::u16string& path, const std::u16string& name) {
  std::lock_guard<std::recursive_mutex> guard(DbLock());
  sqlite3* db = Db();
  if (db == nullptr) return 1010;
  Transaction tx(db);
  if (!tx.open) return 1010;
  std::string key = FoldKey(path);
  if (!KeyRowExists(db, key)) return 1018;
  Stmt st(db, "DELETE FROM reg_values WHERE key=? AND fold=?");
  if (!st.ok()) return 1010;
  st.Text(1, key);
  st.Text(2, FoldKey(name));
  if (st.Step() != SQLITE_DONE) return 1010;
  // No row matched, so the value was not there; leaving without a commit rolls back a transaction
  // that changed nothing.
  if (sqlite3_changes(db) == 0) return 2;
  return tx.Commit() ? 0 : 1010;
}

bool RegStoreSubkeys(const std::u16string& path, std::vector<std::u16string>* names) {
  std::lock_guard<std::recursive_mutex> guard(DbLock());
  sqlite3* db = Db();
  names->clear();
  if (db == nullptr) return false;
  // Matching on parent gives the direct children only. Siblings share their prefix, so ordering by
  // path orders them by folded name. A key that does not exist gives an empty list and true.
  Stmt st(db, "SELECT name FROM reg_keys WHERE parent=? ORDER BY path");
  if (!st.ok()) return false;
  st.Text(1, FoldKey(path));
  while (st.Step() == SQLITE_ROW) names->push_back(Utf8ToUtf16(st.Column(0)));
  return true;
}

bool RegStoreValues(const std::u16string& path, std::vector<RegValueRow>* values) {
  std::lock_guard<std::recursive_mutex> guard(DbLock());
  sqlite3* db = Db();
  values->clear();
  if (db == nullptr) return false;
  Stmt st(db, "SELECT name, type, data FROM reg_values WHERE key=? ORDER BY fold");
  if (!st.ok()) return false;
  st.Text(1, FoldKey(path));
  while (st.Step() == SQLITE_ROW) {
    RegValueRow row;
    row.name = Utf8ToUtf16(st.Column(0));
    row.type = static_cast<DWORD>(sqlite3_column_int64(st.st, 1));
    const void* blob = sqlite3_column_blob(st.st, 2);
    row.data.assign(static_cast<const char*>(blob ? blob : ""),
                    static_cast<size_t>(sqlite3_column_bytes(st.st, 2)));
    values->push_back(std::move(row));
  }
  return true;
}

bool RegStoreDeleteTree(const std::u16string& path) {
  std::lock_guard<std::recursive_mutex> guard(DbLock());
  sqlite3* db = Db();
  if (db == nullptr) return false;
  Transaction tx(db);
  if (!tx.open) return false;
  std::string key = FoldKey(path);
  // The separator keeps siblings out: for A\B the prefix is A\B\, which takes A\B\C but not A\BC.
  // The comparison by substr treats % and _ as plain characters, which LIKE would not.
  std::string below = key + "\\";
  const char* const sqls[] = {
      "DELETE FROM reg_values WHERE key=? OR substr(key,1,length(?2))=?2",
      "DELETE FROM reg_keys WHERE path=? OR substr(path,1,length(?2))=?2",
  };
  // Both deletes share one transaction, so no values are left behind without their key. A path
  // with no rows deletes nothing and still succeeds.
  for (const char* sql : sqls) {
    Stmt st(db, sql);
    if (!st.ok()) return false;
    st.Text(1, key);
    st.Text(2, below);
    if (st.Step() != SQLITE_DONE) return false;
  }
  return tx.Commit();
}
}  // namespace winsub::internal
