// Files' security descriptors live in machine.db, keyed by the host path below the root
// (as the attributes are): the owner SID and the DACL as the caller gave them. A new file or
// folder receives the inheritable entries of its folder's stored DACL when it is made, as
// Windows applies inheritance at creation; a later change of the folder reaches no child.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/files_internal.h"
#include "kernel/machine_db.h"
#include "winsub/errors.h"
#include "winsub/files.h"
#include "winsub/machine.h"
#include "winsub/security.h"
#include "winsub/security_store.h"
#include "winsub/wtext.h"

namespace {
// A stored record: owner empty when not set; dacl empty with daclPresent for a null DACL.
struct Record {
  // False when no row was read, which callers must tell apart from a row that has just an owner or
  // just a DACL.
  bool found = false;
  // The raw bytes of the SID, not its text form.
  std::string owner;
  bool daclPresent = false;
  std::string dacl;
};

// The settings generation for which the table was last created. SecurityDb reads and writes it
// without a lock of its own, so its callers hold DbLock.
unsigned long long gSchemaGeneration = 0;

// With a root of "/srv/m", the host path "/srv/m/drives/c/a" gives the key "/drives/c/a". A path
// that does not start with the root is its own key.
std::string KeyOf(const std::string& host) {
  std::string root = winsub::machine::Root();
  if (!root.empty() && host.compare(0, root.size(), root) == 0) return host.substr(root.size());
  return host;
}

// Gives the database with the file_security table asked for once per settings generation; a
// changed generation runs the CREATE again, since the database behind it may then lack the table.
// Null when there is no database. Call it with DbLock held.
sqlite3* SecurityDb() {
  sqlite3* db = winsub::internal::MachineDb();
  if (db == nullptr) return nullptr;
  unsigned long long generation = winsub::internal::SettingsGeneration();
  if (gSchemaGeneration != generation) {
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS file_security(path TEXT PRIMARY KEY, owner BLOB, "
                 "dacl_present INTEGER NOT NULL, dacl BLOB);",
                 nullptr, nullptr, nullptr);
    gSchemaGeneration = generation;
  }
  return db;
}

// A NULL column and a zero-length blob both come back as an empty string; the records use that for
// "no owner" and "null DACL". The bytes are copied because SQLite's pointer lasts just until the
// next step or the end of the statement.
std::string Blob(sqlite3_stmt* st, int column) {
  const void* data = sqlite3_column_blob(st, column);
  int size = sqlite3_column_bytes(st, column);
  return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

// A missing database, a statement that fails to prepare and an absent row give the same answer: a
// default Record with found false.
Record ReadRecord(const std::string& key) {
  std::lock_guard<std::recursive_mutex> guard(winsub::internal::DbLock());
  Record record;
  if (SecurityDb() == nullptr) return record;
  winsub::internal::StatementScope query("SELECT owner, dacl_present, dacl FROM file_security WHERE path=?");
  if (query.st == nullptr) return record;
  // SQLITE_STATIC makes SQLite keep the pointer instead of a copy, so key has to outlive the step.
  sqlite3_bind_text(query.st, 1, key.c_str(), -1, SQLITE_STATIC);
  if (sqlite3_step(query.st) != SQLITE_ROW) return record;
  record.found = true;
  record.owner = Blob(query.st, 0);
  record.daclPresent = sqlite3_column_int(query.st, 1) != 0;
  record.dacl = Blob(query.st, 2);
  return record;
}

// Replaces the whole row for key, so a caller that changes one part must pass the other part back
// as it read it. A record that holds nothing deletes the row, and deleting an absent row still
// counts as success.
bool WriteRecord(const std::string& key, const Record& record) {
  std::lock_guard<std::recursive_mutex> guard(winsub::internal::DbLock());
  if (SecurityDb() == nullptr) return false;
  // A null DACL is information too: daclPresent with empty dacl bytes keeps its row.
  bool empty = record.owner.empty() && !record.daclPresent;
  const char* sql = empty ? "DELETE FROM file_security WHERE path=?"
                          : "INSERT INTO file_security(path, owner, dacl_present, dacl) VALUES(?, ?, ?, ?) "
                            "ON CONFLICT(path) DO UPDATE SET owner=excluded.owner, "
                            "dacl_present=excluded.dacl_present, dacl=excluded.dacl";
  winsub::internal::StatementScope write(sql);
  if (write.st == nullptr) return false;
  sqlite3_bind_text(write.st, 1, key.c_str(), -1, SQLITE_STATIC);
  if (!empty) {
    if (record.owner.empty())
      sqlite3_bind_null(write.st, 2);
    else
      sqlite3_bind_blob(write.st, 2, record.owner.data(), static_cast<int>(record.owner.size()),
                        SQLITE_STATIC);
    sqlite3_bind_int(write.st, 3, record.daclPresent ? 1 : 0);
    // A NULL here beside dacl_present = 1 is how a null DACL is stored; Blob turns it back into an
    // empty string.
    if (record.dacl.empty())
      sqlite3_bind_null(write.st, 4);
    else
      sqlite3_bind_blob(write.st, 4, record.dacl.data(), static_cast<int>(record.dacl.size()), SQLITE_STATIC);
  }
  bool ok = sqlite3_step(write.st) == SQLITE_DONE;
  winsub::internal::NoteStoreWrite();
  return ok;
}

// The ACEs of an ACL as one run of bytes each; empty for a null or damaged ACL.
std::vector<std::string> AcesOf(const std::string& acl) {
  // A header that cannot be read in full and a bad entry both give an empty list. The entries are
  // not returned in part, as a list cut short could grant or deny something else than the whole
  // one.
  std::vector<std::string> aces;
  if (acl.size() < sizeof(ACL)) return aces;
  ACL header;
  // Copied out rather than cast, as the string's bytes need not be aligned for an ACL.
  std::memcpy(&header, acl.data(), sizeof header);
  size_t at = sizeof(ACL);
  for (WORD i = 0; i < header.AceCount; ++i) {
    if (at + sizeof(ACE_HEADER) > acl.size()) return {};
    WORD size;
    // An ACE starts with a type byte and a flags byte, so its 16-bit size is at offset 2.
    std::memcpy(&size, acl.data() + at + 2, 2);
    // A size below the header's would stall or misplace the walk, and one past the end would read
    // beyond the ACL.
    if (size < sizeof(ACE_HEADER) || at + size > acl.size()) return {};
    aces.push_back(acl.substr(at, size));
    at += size;
  }
  return aces;
}

// Joins the entries behind a new header whose size field counts the header too: entries of 20 and
// 24 bytes give 8 + 44 = 52. That field is 16 bits wide, so the total has to stay below 65536.
std::string AclOf(const std::vector<std::string>& aces) {
  size_t size = sizeof(ACL);
  for (const std::string& ace : aces) size += ace.size();
  ACL header{ACL_REVISION, 0, static_cast<WORD>(size), static_cast<WORD>(aces.size()), 0};
  std::string acl(reinterpret_cast<const char*>(&header), sizeof header);
  for (const std::string& ace : aces) acl += ace;
  return acl;
}

// The entry a new child receives from one of its folder's entries; empty when none.
std::string InheritedAce(std::string ace, bool folder) {
  // Byte 1 holds the flags. The entry must have at least its header, which AcesOf ensures; ace is
  // a copy, so the folder's own entry stays unchanged.
  BYTE flags = static_cast<BYTE>(ace[1]);
  bool objectInherit = (flags & OBJECT_INHERIT_ACE) != 0;
  bool containerInherit = (flags & CONTAINER_INHERIT_ACE) != 0;
  bool noPropagate = (flags & NO_PROPAGATE_INHERIT_ACE) != 0;
  BYTE out;
  if (!folder) {
    // A file takes just the object-inherit entries, and since nothing lies below a file, the
    // result drops the inheritance bits.
    if (!objectInherit) return {};
    out = INHERITED_ACE;
  } else if (containerInherit) {
    // Flags 0x03 (object and container inherit) become 0x13, so the entry goes on to the next
    // level; with no-propagate added, 0x07 becomes 0x10 and it stops at this folder. An
    // inherit-only bit is dropped in both cases, so the entry takes effect on the new folder.
    out = noPropagate
              ? INHERITED_ACE
              : static_cast<BYTE>((flags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) | INHERITED_ACE);
  } else {
    // An object-inherit entry passes through a folder only to reach the files below it.
    if (!objectInherit || noPropagate) return {};
    // Gives 0x01 | 0x08 | 0x10 = 0x19: the inherit-only bit keeps the entry from applying to the
    // folder that carries it.
    out = OBJECT_INHERIT_ACE | INHERIT_ONLY_ACE | INHERITED_ACE;
  }
  ace[1] = static_cast<char>(out);
  return ace;
}

// "/drives/c/a" gives "/drives/c"; "/drives" and a key without a slash give an empty string, where
// InheritSecurity stops. A trailing slash would make a folder its own parent, so keys must come
// without one.
std::string ParentKey(const std::string& key) {
  size_t slash = key.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : key.substr(0, slash);
}

// The default owner of a path without a stored one: the machine's administrators.
std::string DefaultOwner() {
  // Eight bytes of revision, count and authority, then two 4-byte subauthorities, make 16.
  std::string sid(16, '\0');
  sid[0] = SID_REVISION;
  sid[1] = 2;
  // The authority is six bytes with the highest first, in bytes 2 to 7, so a value of 5 sits in
  // byte 7. The whole reads S-1-5-32-544.
  sid[7] = 5;
  const DWORD subs[2] = {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS};
  std::memcpy(&sid[8], subs, sizeof subs);
  return sid;
}

// Resolves path for the two security calls and fails with the last error set when nothing is
// there. Trailing slashes go, so that "C:\a\" and "C:\a" share one key.
bool ExistingPath(LPCWSTR path, std::string& host) {
  struct stat st {};
  bool exists = false;
  if (!winsub::internal::ResolvePath(path, host, &st, &exists)) return false;
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  if (!exists) {
    SetLastError(winsub::internal::MissingPathError(host));
    return false;
  }
  return true;
}

// Fewer than 8 bytes cannot hold the fixed part and give an empty text. Otherwise the bytes 1, 2,
// 0 0 0 0 0 5 followed by the subauthorities 32 and 544 become "S-1-5-32-544".
std::string SidText(const std::string& sid) {
  if (sid.size() < 8) return std::string();
  unsigned long long authority = 0;
  // The authority is big-endian, unlike the subauthorities below, which are copied in the
  // machine's own order.
  for (size_t i = 2; i < 8; ++i) authority = (authority << 8) | static_cast<unsigned char>(sid[i]);
  // Appended in place: concatenated temporaries trip GCC 12's false overflow warnings at -O3.
  std::string text = "S-";
  text.append(std::to_string(static_cast<unsigned char>(sid[0])));
  text.push_back('-');
  text.append(std::to_string(authority));
  size_t count = static_cast<unsigned char>(sid[1]);
  // The bytes at hand bound the loop as well as the count, so a SID cut short lists just the
  // subauthorities it holds in full.
  for (size_t i = 0; i < count && 8 + 4 * i + 4 <= sid.size(); ++i) {
    DWORD sub;
    std::memcpy(&sub, sid.data() + 8 + 4 * i, 4);
    text.push_back('-');
    text.append(std::to_string(sub));
  }
  return text;
}

// "/drives/c/a/b" -> "C:\a\b".
std::u16string WindowsPathOf(const std::string& key) {
  const std::string drive = "/drives/";
  // Keys outside "/drives/" have no drive letter and are shown as they are.
  if (key.compare(0, drive.size(), drive) != 0 || key.size() < drive.size() + 1)
    return winsub::Utf8ToUtf16(key);
  std::string path;
  path.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(key[drive.size()]))));
  path.push_back(':');
  const size_t restStart = drive.size() + 1;
  // "/drives/c" is 9 characters long, the same as restStart, so it gets a slash and becomes "C:\"
  // rather than "C:", which Windows reads as the drive's current folder.
  if (restStart >= key.size())
    path.push_back('/');
  else
    path.append(key, restStart, std::string::npos);
  for (size_t i = 2; i < path.size(); ++i)
    if (path[i] == '/') path[i] = '\\';
  return winsub::Utf8ToUtf16(path);
}
}  // namespace

namespace winsub::internal {
// Looks no higher than the direct parent: that folder took its own entries from above when it was
// made. The new record has no owner, so GetFileSecurityW reports the default one. Call it after
// the child exists, with a host path that has no trailing slash.
void InheritSecurity(const std::string& host, bool folder) {
  std::string key = KeyOf(host);
  std::string parent = ParentKey(key);
  if (parent.empty()) return;
  Record from = ReadRecord(parent);
  // A null DACL has no entries, so it passes nothing on.
  if (!from.found || !from.daclPresent || from.dacl.empty()) return;
  std::vector<std::string> inherited;
  for (const std::string& ace : AcesOf(from.dacl)) {
    std::string child = InheritedAce(ace, folder);
    if (!child.empty()) inherited.push_back(child);
  }
  // With nothing to inherit no record is written; an ACL without entries would mean that no one
  // has access.
  if (inherited.empty()) return;
  Record record;
  record.daclPresent = true;
  record.dacl = AclOf(inherited);
  WriteRecord(key, record);
}

// An empty record makes WriteRecord delete the row.
void ForgetSecurity(const std::string& host) { WriteRecord(KeyOf(host), Record{}); }

// The record is read before the source is forgotten and written last, so equal paths keep it. A
// source without a record writes an empty one, which clears what the replaced target had.
void MoveSecurity(const std::string& fromHost, const std::string& toHost) {
  Record record = ReadRecord(KeyOf(fromHost));
  ForgetSecurity(fromHost);
  WriteRecord(KeyOf(toHost), record);
}
}  // namespace winsub::internal

namespace winsub::machine {
// Lists the stored rows with their binary parts decoded, in path order. DbLock is held for the
// whole walk, so writers that take it cannot change the table between rows. Without a database the
// list is empty.
std::vector<FileSecurityRecord> FileSecurityRecords() {
  std::vector<FileSecurityRecord> out;
  std::lock_guard<std::recursive_mutex> guard(winsub::internal::DbLock());
  if (SecurityDb() == nullptr) return out;
  winsub::internal::StatementScope query(
      "SELECT path, owner, dacl_present, dacl FROM file_security ORDER BY path");
  if (query.st == nullptr) return out;
  while (sqlite3_step(query.st) == SQLITE_ROW) {
    FileSecurityRecord row;
    const unsigned char* path = sqlite3_column_text(query.st, 0);
    row.path = WindowsPathOf(path ? reinterpret_cast<const char*>(path) : "");
    row.owner = SidText(Blob(query.st, 1));
    row.daclPresent = sqlite3_column_int(query.st, 2) != 0;
    // An ACL without entries still stores its 8-byte header, so it gives nullDacl false and an
    // empty aces list, while a null DACL gives true.
    row.nullDacl = row.daclPresent && Blob(query.st, 3).empty();
    for (const std::string& ace : AcesOf(Blob(query.st, 3))) {
      FileSecurityAce entry;
      entry.type = static_cast<BYTE>(ace[0]);
      entry.flags = static_cast<BYTE>(ace[1]);
      // In plain allow and deny entries the access mask follows the 4-byte header and the SID
      // starts at byte 8.
      if (ace.size() >= 8) std::memcpy(&entry.mask, ace.data() + 4, 4);
      entry.sid = SidText(ace.size() > 8 ? ace.substr(8) : std::string());
      row.aces.push_back(entry);
    }
    out.push_back(row);
  }
  return out;
}
}  // namespace winsub::machine

// Merges into the stored record: info names the parts to replace, and the others keep what was
// read. Nothing is written until both parts have been taken from sd, so a bad owner leaves the
// record unchanged.
WINSUB_API BOOL SetFileSecurityW(LPCWSTR fileName, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR sd) {
  if (sd == nullptr || !IsValidSecurityDescriptor(sd)) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return FALSE;
  }
  std::string host;
  if (!ExistingPath(fileName, host)) return FALSE;
  std::string key = KeyOf(host);
  Record record = ReadRecord(key);
  if (info & OWNER_SECURITY_INFORMATION) {
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (!GetSecurityDescriptorOwner(sd, &owner, &defaulted) || owner == nullptr) {
      SetLastError(ERROR_INVALID_OWNER);
      return FALSE;
    }
    record.owner.assign(static_cast<const char*>(owner), GetLengthSid(owner));
  }
  if (info & DACL_SECURITY_INFORMATION) {
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted);
    // A descriptor without a DACL clears the stored one, and if there is no owner either,
    // WriteRecord removes the row. A DACL that is present but null is kept as a null DACL.
    record.daclPresent = present != FALSE;
    record.dacl.clear();
    if (present && dacl != nullptr) record.dacl.assign(reinterpret_cast<const char*>(dacl), dacl->AclSize);
  }
  if (!WriteRecord(key, record)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

// Builds a self-relative descriptor: a fixed header, then the owner, then the DACL, with offsets
// counted from the start of the header. With the 20-byte header and the 16-byte default owner, the
// owner is at 20 and the DACL at 36.
WINSUB_API BOOL GetFileSecurityW(LPCWSTR fileName, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR sd,
                                 DWORD length, LPDWORD lengthNeeded) {
  if (lengthNeeded == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string host;
  if (!ExistingPath(fileName, host)) return FALSE;
  Record record = ReadRecord(KeyOf(host));
  SECURITY_DESCRIPTOR_RELATIVE header{};
  header.Revision = SECURITY_DESCRIPTOR_REVISION;
  header.Control = SE_SELF_RELATIVE;
  std::string body;
  if (info & OWNER_SECURITY_INFORMATION) {
    header.Owner = static_cast<DWORD>(sizeof header + body.size());
    body += record.owner.empty() ? DefaultOwner() : record.owner;
  }
  if ((info & DACL_SECURITY_INFORMATION) && record.daclPresent) {
    header.Control |= SE_DACL_PRESENT;
    // A null DACL is told by the present flag with an offset of 0.
    if (!record.dacl.empty()) {
      header.Dacl = static_cast<DWORD>(sizeof header + body.size());
      body += record.dacl;
    }
  }
  DWORD needed = static_cast<DWORD>(sizeof header + body.size());
  *lengthNeeded = needed;
  // The size is already stored in *lengthNeeded here, so a caller can ask with a null buffer first
  // and call again with enough room.
  if (sd == nullptr || length < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* out = static_cast<BYTE*>(sd);
  std::memcpy(out, &header, sizeof header);
  std::copy(body.begin(), body.end(), out + sizeof header);
  return TRUE;
}
