#include "winsub/machine.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "kernel/files_internal.h"
#include "kernel/machine_db.h"
#include "winsub/wtext.h"

namespace fs = std::filesystem;

namespace {
std::recursive_mutex gLock;
std::string gRoot;
sqlite3* gDb = nullptr;
std::atomic<unsigned long long> gGeneration{1};

// Resolved folders of the drive by their folded Windows path ("windows\\system32"), so
// that a path costs one lookup of its last component instead of one per component. Only
// folders that were found are kept; winsub's own folder creation, removal and renames
// drop them all, and a kept folder that has gone is found out and resolved again.
struct FolderCache {
  std::string root;
  std::unordered_map<std::string, std::string> hosts;
};
std::mutex gFoldersLock;
FolderCache gFolders;
constexpr size_t kMaxCachedFolders = 4096;

// Prepared statements of the open connection, by the address of their SQL text.
struct CachedSql {
  const char* sql;
  sqlite3_stmt* st;
};
std::vector<CachedSql>& Statements() {
  static std::vector<CachedSql> statements;
  return statements;
}

// The store generation: raised on each local write, on each change of data_version and on
// each attach or detach.
unsigned long long gStoreGeneration = 1;
long long gDataVersion = -1;

// SQLite's WAL-index header in machine.db-shm: two copies of a 48-byte record that every
// commit of every process rewrites (its change counter, last frame and salts). While it is
// the same as when the generation was last confirmed, no other process has committed, so
// the generation holds without a read transaction and its file locks. Any doubt (no shared
// memory file, a header being written, a change) falls back to SQLite's data_version.
constexpr size_t kWalHeaderBytes = 48;
constexpr size_t kWalIndexPrefix = 136;  // both header copies and the checkpoint record
const volatile unsigned char* gWalIndex = nullptr;
// Kept open while the connection is: POSIX drops every record lock a process holds on a file
// when any of its descriptors of that file is closed, and SQLite keeps the lock that tells
// other processes this one still uses the shared memory on its own descriptor. Closing ours
// would let the next process to open the store think it is alone and truncate the file
// under our view (SIGBUS on the next read).
int gWalIndexFd = -1;
unsigned char gWalHeaderSeen[kWalHeaderBytes];
bool gWalHeaderKnown = false;
bool gWalIndexTried = false;

void UnmapWalIndex() {
  if (gWalIndex != nullptr) ::munmap(const_cast<unsigned char*>(gWalIndex), kWalIndexPrefix);
  gWalIndex = nullptr;
  gWalHeaderKnown = false;
  gWalIndexTried = false;
}

// Maps the first bytes of the shared-memory file once the connection has opened it.
void MapWalIndex() {
  if (gWalIndexTried || gRoot.empty()) return;
  gWalIndexTried = true;
  if (gWalIndexFd < 0) gWalIndexFd = ::open((gRoot + "/machine.db-shm").c_str(), O_RDONLY | O_CLOEXEC);
  if (gWalIndexFd < 0) return;
  struct stat st {};
  if (::fstat(gWalIndexFd, &st) == 0 && static_cast<size_t>(st.st_size) >= kWalIndexPrefix) {
    void* view = ::mmap(nullptr, kWalIndexPrefix, PROT_READ, MAP_SHARED, gWalIndexFd, 0);
    if (view != MAP_FAILED) gWalIndex = static_cast<const volatile unsigned char*>(view);
  }
}

// After the connection has closed: only then may the descriptor's close drop its locks.
void CloseWalIndexFile() {
  if (gWalIndexFd >= 0) ::close(gWalIndexFd);
  gWalIndexFd = -1;
}

// The current header when both copies agree and it is initialised, as SQLite's own readers
// take it (first copy, barrier, second copy).
bool ReadWalHeader(unsigned char (&header)[kWalHeaderBytes]) {
  if (gWalIndex == nullptr) return false;
  unsigned char second[kWalHeaderBytes];
  for (size_t i = 0; i < kWalHeaderBytes; ++i) header[i] = gWalIndex[i];
  std::atomic_thread_fence(std::memory_order_acquire);
  for (size_t i = 0; i < kWalHeaderBytes; ++i) second[i] = gWalIndex[kWalHeaderBytes + i];
  return header[12] != 0 && std::memcmp(header, second, kWalHeaderBytes) == 0;
}

void FinalizeStatements() {
  for (const CachedSql& cached : Statements()) sqlite3_finalize(cached.st);
  Statements().clear();
  UnmapWalIndex();
  gDataVersion = -1;
  ++gStoreGeneration;
}

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS machine_settings("
    " name TEXT PRIMARY KEY COLLATE NOCASE, value TEXT NOT NULL);";

// Setting names compare as SQLite's NOCASE does: ASCII letters without regard to case.
std::string LowerAscii(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool OpenDb(const std::string& root) {
  sqlite3* db = nullptr;
  std::string path = root + "/machine.db";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, 30000);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  gDb = db;
  return true;
}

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

sqlite3_stmt* CachedStatement(const char* sql) {
  std::lock_guard<std::recursive_mutex> guard(gLock);
  sqlite3* db = MachineDb();
  if (db == nullptr) return nullptr;
  for (const CachedSql& cached : Statements())
    if (cached.sql == sql) return cached.st;
  // The same text at another address (a literal the compiler did not merge).
  for (const CachedSql& cached : Statements())
    if (std::strcmp(cached.sql, sql) == 0) return cached.st;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return nullptr;
  }
  Statements().push_back({sql, st});
  return st;
}

unsigned long long StoreGeneration() {
  std::lock_guard<std::recursive_mutex> guard(gLock);
  unsigned char header[kWalHeaderBytes];
  bool stable = ReadWalHeader(header);
  if (stable && gWalHeaderKnown && std::memcmp(header, gWalHeaderSeen, kWalHeaderBytes) == 0)
    return gStoreGeneration;
  // The header is taken before data_version, so that a commit landing in between is seen
  // by the next call.
  gWalHeaderKnown = false;
  StatementScope version("PRAGMA data_version");
  if (version.st == nullptr || sqlite3_step(version.st) != SQLITE_ROW) return ++gStoreGeneration;
  long long now = sqlite3_column_int64(version.st, 0);
  if (now != gDataVersion) {
    gDataVersion = now;
    ++gStoreGeneration;
  }
  if (stable) {
    std::memcpy(gWalHeaderSeen, header, kWalHeaderBytes);
    gWalHeaderKnown = true;
  } else {
    MapWalIndex();
  }
  return gStoreGeneration;
}

void ForgetResolvedFolders() {
  std::lock_guard<std::mutex> guard(gFoldersLock);
  gFolders.hosts.clear();
}

void NoteStoreWrite() {
  std::lock_guard<std::recursive_mutex> guard(gLock);
  ++gStoreGeneration;
}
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
  fs::path root = fs::absolute(dir, ec);
  if (ec) return false;
  for (const char* sub : {"drives/c/Windows/System32", "drives/c/Windows/Temp", "drives/c/Users", "ipc"}) {
    fs::create_directories(root / sub, ec);
    if (ec) return false;
  }
  Detach();
  internal::IgnoreFileSizeSignal();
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
  FinalizeStatements();
  if (gDb != nullptr) sqlite3_close(gDb);
  gDb = nullptr;
  CloseWalIndexFile();
  gRoot.clear();
  ++gGeneration;
}

// The settings this process reads with values of its own (by lower-case name).
static std::map<std::string, std::string>& ProcessOverrides() {
  static std::map<std::string, std::string> overrides;
  return overrides;
}

WINSUB_CXX_API void OverrideSettingInProcess(const std::string& name, const std::string& value) {
  std::lock_guard<std::recursive_mutex> guard(gLock);
  if (value.empty())
    ProcessOverrides().erase(LowerAscii(name));
  else
    ProcessOverrides()[LowerAscii(name)] = value;
}

WINSUB_CXX_API std::string GetSetting(const std::string& name, const std::string& fallback) {
  std::lock_guard<std::recursive_mutex> guard(gLock);
  auto overridden = ProcessOverrides().find(LowerAscii(name));
  if (overridden != ProcessOverrides().end()) return overridden->second;
  if (internal::MachineDb() == nullptr) return fallback;
  // Settings are read on every clock and identity call: one snapshot serves them until the
  // store changes.
  static unsigned long long snapshotGeneration = 0;
  static std::map<std::string, std::string> snapshot;
  unsigned long long generation = internal::StoreGeneration();
  if (generation != snapshotGeneration) {
    snapshot.clear();
    internal::StatementScope all("SELECT name, value FROM machine_settings");
    if (all.st == nullptr) return fallback;
    while (sqlite3_step(all.st) == SQLITE_ROW) {
      snapshot[LowerAscii(reinterpret_cast<const char*>(sqlite3_column_text(all.st, 0)))] =
          reinterpret_cast<const char*>(sqlite3_column_text(all.st, 1));
    }
    snapshotGeneration = generation;
  }
  auto found = snapshot.find(LowerAscii(name));
  return found == snapshot.end() ? fallback : found->second;
}

WINSUB_CXX_API long long GetSettingInt(const std::string& name, long long fallback) {
  std::string text = GetSetting(name, "");
  if (text.empty()) return fallback;
  char* end = nullptr;
  long long value = std::strtoll(text.c_str(), &end, 0);
  return (end != nullptr && *end == '\0') ? value : fallback;
}

WINSUB_CXX_API bool SetSetting(const std::string& name, const std::string& value) {
  std::lock_guard<std::recursive_mutex> guard(gLock);
  internal::StatementScope write(
      "INSERT INTO machine_settings(name,value) VALUES(?,?) "
      "ON CONFLICT(name) DO UPDATE SET value=excluded.value");
  if (write.st == nullptr) return false;
  sqlite3_bind_text(write.st, 1, name.c_str(), -1, SQLITE_STATIC);
  sqlite3_bind_text(write.st, 2, value.c_str(), -1, SQLITE_STATIC);
  bool ok = sqlite3_step(write.st) == SQLITE_DONE;
  internal::NoteStoreWrite();
  ++gGeneration;
  return ok;
}

static bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x < 0x80 && y < 0x80) {
      if (std::tolower(x) != std::tolower(y)) return false;
    } else if (x != y) {
      return false;
    }
  }
  return true;
}

namespace {
// Components that a listing of their folder did not find, with the folder's time before it was
// listed: while that time stays, the folder holds the same names and the answer stands (a
// machine without a Fonts folder would otherwise list C:\Windows on every font realised). A
// listing is only remembered when the folder's time is clearly older than the listing, so a
// change within the clock's granularity of it cannot keep the same time.
std::mutex gAbsentLock;
std::unordered_map<std::string, struct timespec> gAbsent;
constexpr size_t kMaxAbsent = 1024;

bool KnownAbsent(const std::string& dir, const std::string& key) {
  {
    std::lock_guard<std::mutex> guard(gAbsentLock);
    if (gAbsent.find(key) == gAbsent.end()) return false;
  }
  struct stat now {};
  if (::stat(dir.c_str(), &now) != 0) return false;
  std::lock_guard<std::mutex> guard(gAbsentLock);
  auto known = gAbsent.find(key);
  if (known == gAbsent.end()) return false;
  if (known->second.tv_sec == now.st_mtim.tv_sec && known->second.tv_nsec == now.st_mtim.tv_nsec) return true;
  gAbsent.erase(known);
  return false;
}

void NoteAbsent(const std::string& key, const struct timespec& folderTime, const struct timespec& listedAt) {
  // A file system that keeps whole seconds gets a margin of two of them, others a tenth.
  const long long margin = folderTime.tv_nsec == 0 ? 2000000000LL : 100000000LL;
  const long long age = (static_cast<long long>(listedAt.tv_sec) - folderTime.tv_sec) * 1000000000LL +
                        (listedAt.tv_nsec - folderTime.tv_nsec);
  if (age <= margin) return;
  std::lock_guard<std::mutex> guard(gAbsentLock);
  if (gAbsent.size() >= kMaxAbsent) gAbsent.clear();
  gAbsent[key] = folderTime;
}
}  // namespace

// The entry of dir whose name equals component without regard to case; the component as
// it is when nothing matches. *listed tells whether dir could be read at all. With st,
// *exists tells whether the answer names something, and st holds its stat.
static std::string MatchComponent(const std::string& dir, const std::string& component, bool* listed,
                                  struct stat* st = nullptr, bool* exists = nullptr) {
  *listed = true;
  struct stat own {};
  struct stat* target = st ? st : &own;
  std::string exact = dir + "/" + component;
  if (::stat(exact.c_str(), target) == 0) {
    if (exists) *exists = true;
    return component;
  }
  if (exists) *exists = false;
  const std::string absentKey = exact;
  if (KnownAbsent(dir, absentKey)) return component;
  struct timespec listedAt {};
  ::clock_gettime(CLOCK_REALTIME, &listedAt);
  DIR* stream = ::opendir(dir.c_str());
  if (stream == nullptr) {
    *listed = false;
    return component;
  }
  struct stat folder {};
  const bool folderKnown = ::fstat(::dirfd(stream), &folder) == 0;
  std::string found = component;
  while (struct dirent* entry = ::readdir(stream)) {
    if (EqualNoCase(entry->d_name, component)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(stream);
  if (found == component && folderKnown) NoteAbsent(absentKey, folder.st_mtim, listedAt);
  if (exists && found != component) *exists = ::stat((dir + "/" + found).c_str(), target) == 0;
  return found;
}

static bool IsDirectory(const std::string& host) {
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

std::string FoldAscii(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The host folder of the first count components, resolved one by one from the longest
// cached prefix; components that do not exist keep their spelling and are not cached.
std::string ResolveFolder(const std::string& root, const std::vector<std::string>& parts, size_t count) {
  std::string drive = root + "/drives/c";
  std::string key;
  std::vector<std::string> keys;
  keys.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    if (i) key += '\\';
    key += FoldAscii(parts[i]);
    keys.push_back(key);
  }
  std::lock_guard<std::mutex> guard(gFoldersLock);
  if (gFolders.root != root || gFolders.hosts.size() > kMaxCachedFolders) {
    gFolders.hosts.clear();
    gFolders.root = root;
  }
  size_t known = count;
  std::string current = drive;
  while (known > 0) {
    auto found = gFolders.hosts.find(keys[known - 1]);
    if (found != gFolders.hosts.end()) {
      current = found->second;
      break;
    }
    --known;
  }
  bool cache = true;
  for (size_t i = known; i < count; ++i) {
    bool listed = true;
    std::string name = MatchComponent(current, parts[i], &listed);
    current += '/';
    current += name;
    cache = cache && listed && IsDirectory(current);
    if (cache) gFolders.hosts[keys[i]] = current;
  }
  return current;
}
}  // namespace

WINSUB_CXX_API bool ToHostPath(const std::u16string& windowsPath, std::string& hostPath) {
  return internal::ResolveHostPath(windowsPath, hostPath, nullptr, nullptr);
}
}  // namespace winsub::machine

namespace winsub::internal {
bool ResolveHostPath(const std::u16string& windowsPath, std::string& hostPath, struct stat* st,
                     bool* exists) {
  std::string root = machine::Root();
  if (root.empty()) return false;
  std::string path = Utf16ToUtf8(windowsPath);
  for (char& c : path)
    if (c == '/') c = '\\';
  if (path.size() >= 2 && path[1] == ':') {
    if (std::tolower(static_cast<unsigned char>(path[0])) != 'c') return false;
    path = path.substr(2);
  } else if (path.rfind("\\\\", 0) == 0) {
    return false;  // UNC paths name another machine
  }
  std::vector<std::string> parts;
  for (size_t pos = 0; pos <= path.size();) {
    size_t next = path.find('\\', pos);
    if (next == std::string::npos) next = path.size();
    std::string component = path.substr(pos, next - pos);
    pos = next + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(component));
  }
  if (parts.empty()) {
    hostPath = root + "/drives/c";
    if (exists) *exists = st && ::stat(hostPath.c_str(), st) == 0;
    return true;
  }
  for (int attempt = 0;; ++attempt) {
    std::string folder = machine::ResolveFolder(root, parts, parts.size() - 1);
    bool listed = true;
    std::string last = machine::MatchComponent(folder, parts.back(), &listed, st, exists);
    // A cached folder that another process removed: forget the cache and resolve afresh.
    if (!listed && attempt == 0 && parts.size() > 1) {
      ForgetResolvedFolders();
      continue;
    }
    hostPath = (folder + "/").append(last);
    return true;
  }
}
}  // namespace winsub::internal
