/*
 * Implements Windows-style registry calls over a key store that is addressed by path, with the
 * wide and ANSI forms sharing the same helpers. An opened handle is a pointer to a heap record,
 * and a mutex-guarded set lists the live ones. Calls turn the handle into a path and an access
 * mask, check the right they need, and only then read or change the store. Names and text are
 * handled as UTF-16, so the ANSI calls convert names on the way in, and names and text data on the
 * way out. A handle from open or create stays valid until RegCloseKey.
 */
#include "winsub/registry.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <type_traits>
#include <vector>

#include "kernel/identity.h"
#include "kernel/registry_store.h"
#include "kernel/write_faults.h"
#include "winsub/codepage.h"
#include "winsub/errors.h"

#define ERROR_BAD_PATHNAME 161L

namespace {
using winsub::internal::RegValueRow;

// An open key: the path it names in the store and the access granted at open.
struct RegKey {
  std::u16string path;
  // Fixed when the handle is made; later calls test this mask and do not work out the rights of an
  // opened key again.
  REGSAM granted;
};

// Guards the live set and the lifetime of the records in it. It is held only for handle
// bookkeeping, not across store calls.
std::mutex gKeysLock;
std::set<RegKey*>& LiveKeys() {
  static std::set<RegKey*> keys;
  return keys;
}

std::u16string UserHive(const std::u16string& user) { return u"HKU\\" + user; }

// True for the prefix itself or a key below it, ignoring case. The separator test keeps sibling
// names apart: with prefix HKU\bob (7 units), HKU\bobby has 'b' at index 7 and fails, while
// HKU\bob\Software has a backslash there and passes. A path shorter than the prefix already fails
// the compare, so the index stays in range.
bool StartsWithPath(const std::u16string& path, const std::u16string& prefix) {
  std::u16string p = winsub::internal::FoldCase(path), q = winsub::internal::FoldCase(prefix);
  return p.compare(0, q.size(), q) == 0 && (p.size() == q.size() || p[q.size()] == u'\\');
}

// What the calling identity may do to a key: an administrator everything, a user all of
// the own hive and reading elsewhere.
REGSAM AllowedAccess(const std::u16string& path) {
  winsub::internal::Identity id = winsub::internal::EffectiveIdentity();
  if (id.admin || StartsWithPath(path, UserHive(id.name))) return KEY_ALL_ACCESS;
  return KEY_READ;
}

REGSAM MapKeyAccess(REGSAM desired) {
  // The 32-bit and 64-bit view flags pick a view rather than a right. Left in, they could make
  // GrantAccess refuse the open as asking for too much.
  REGSAM mask = desired & ~(KEY_WOW64_64KEY | KEY_WOW64_32KEY);
  if (mask & GENERIC_READ) mask |= KEY_READ;
  if (mask & GENERIC_WRITE) mask |= KEY_WRITE;
  if (mask & GENERIC_EXECUTE) mask |= KEY_EXECUTE;
  if (mask & GENERIC_ALL) mask |= KEY_ALL_ACCESS;
  // The generic bits go once they are expanded, because the allowed masks hold only specific
  // rights. MAXIMUM_ALLOWED passes through for GrantAccess to handle.
  return mask & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
}

// A root added here also needs its path in ResolveKey, or it would resolve to an empty path. A
// root not listed is looked up as an opened handle and comes back as invalid.
bool IsPredefinedKey(HKEY key) {
  return key == HKEY_CLASSES_ROOT || key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER ||
         key == HKEY_USERS;
}

// The path and access of a handle, predefined or opened. False for a bad handle.
bool ResolveKey(HKEY key, std::u16string* path, REGSAM* granted) {
  if (IsPredefinedKey(key)) {
    if (key == HKEY_LOCAL_MACHINE) *path = u"HKLM";
    // The machine's classes; a user's own classes are not merged in.
    if (key == HKEY_CLASSES_ROOT) *path = u"HKLM\\SOFTWARE\\Classes";
    if (key == HKEY_USERS) *path = u"HKU";
    // Worked out on each call, so this root follows the identity in effect at the time, whereas a
    // key opened beneath it keeps the path it was opened with.
    if (key == HKEY_CURRENT_USER) *path = UserHive(winsub::internal::EffectiveIdentity().name);
    *granted = AllowedAccess(*path);
    return true;
  }
  // Path and access are copied out under the lock, so a concurrent RegCloseKey cannot free the
  // record while it is being read.
  std::lock_guard<std::mutex> guard(gKeysLock);
  auto* k = reinterpret_cast<RegKey*>(key);
  // Membership is tested on the pointer value alone, so a stale or made-up handle is rejected
  // without being dereferenced.
  if (key == nullptr || LiveKeys().count(k) == 0) return false;
  *path = k->path;
  *granted = k->granted;
  return true;
}

// Join a subkey path to a key path, dropping empty components. False for a subkey that
// begins with a backslash, as Windows refuses it.
bool JoinPath(const std::u16string& base, LPCWSTR subKey, std::u16string* out) {
  *out = base;
  // A null subkey, like an empty one, names the base key itself.
  if (subKey == nullptr) return true;
  if (subKey[0] == u'\\') return false;
  std::u16string part;
  for (const WCHAR* p = subKey;; ++p) {
    if (*p == u'\\' || *p == 0) {
      if (!part.empty()) *out += u"\\" + part;
      part.clear();
      if (*p == 0) break;
    } else {
      part += *p;
    }
  }
  return true;
}

// The record belongs to the handle and is freed by RegCloseKey. It must enter the live set before
// the handle is returned, since ResolveKey accepts no other opened handles.
HKEY NewHandle(const std::u16string& path, REGSAM granted) {
  auto* k = new RegKey{path, granted};
  std::lock_guard<std::mutex> guard(gKeysLock);
  LiveKeys().insert(k);
  return reinterpret_cast<HKEY>(k);
}

// The access check Windows makes at open: everything asked for must be allowed.
LONG GrantAccess(const std::u16string& path, REGSAM desired, REGSAM* granted) {
  REGSAM allowed = AllowedAccess(path);
  REGSAM wanted = MapKeyAccess(desired);
  // MAXIMUM_ALLOWED overrides any other bits asked for and cannot fail: a plain user gets KEY_READ
  // on a machine key and full access in the own hive.
  if (wanted & MAXIMUM_ALLOWED) {
    *granted = allowed;
    return ERROR_SUCCESS;
  }
  // A request is not cut down to what is allowed. A plain user asking for KEY_READ | KEY_WRITE
  // under HKLM is refused outright, not given a read-only handle.
  if (wanted & ~allowed) return ERROR_ACCESS_DENIED;
  *granted = wanted;
  return ERROR_SUCCESS;
}

// Access is judged on the target path alone; the rights of the parent handle are resolved but not
// consulted. The result is cleared first, so a failed open leaves a null handle.
LONG OpenKey(HKEY key, LPCWSTR subKey, REGSAM desired, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::u16string base, path;
  REGSAM parentAccess;
  if (!ResolveKey(key, &base, &parentAccess)) return ERROR_INVALID_HANDLE;
  if (!JoinPath(base, subKey, &path)) return ERROR_BAD_PATHNAME;
  if (!winsub::internal::RegStoreKeyExists(path)) return ERROR_FILE_NOT_FOUND;
  REGSAM granted;
  LONG rc = GrantAccess(path, desired, &granted);
  if (rc != ERROR_SUCCESS) return rc;
  *result = NewHandle(path, granted);
  return ERROR_SUCCESS;
}

// The open key's value, after the access check.
LONG ReadValue(HKEY key, const std::u16string& name, RegValueRow* row) {
  std::u16string path;
  REGSAM granted;
  if (!ResolveKey(key, &path, &granted)) return ERROR_INVALID_HANDLE;
  if (!(granted & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  return winsub::internal::RegStoreGetValue(path, name, row);
}

bool IsTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Works on the byte count, so embedded and trailing nulls, as in REG_MULTI_SZ, are passed to the
// conversion too. An odd last byte is dropped: 7 bytes give 3 units.
std::string WideDataToAnsi(const std::string& data) {
  std::u16string wide(data.size() / 2, u'\0');
  std::memcpy(wide.data(), data.data(), wide.size() * 2);
  return winsub::Utf16ToAnsi(wide);
}

// The two-pass copy shared by the query and enumeration calls.
LONG CopyData(const std::string& bytes, LPBYTE data, LPDWORD size) {
  // With neither buffer nor size the call only tests that the value exists.
  if (size == nullptr) return data == nullptr ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
  DWORD needed = static_cast<DWORD>(bytes.size());
  if (data == nullptr) {
    *size = needed;
    return ERROR_SUCCESS;
  }
  // Nothing is copied on a short buffer, but the size is set to the bytes needed so that the
  // caller can retry.
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): value data, not text.
  if (needed) std::memcpy(data, bytes.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

// A name into a caller's buffer of *size units with its terminator; 234 when it does not fit.
template <class Char>
LONG CopyName(const std::basic_string<Char>& text, Char* name, LPDWORD size) {
  if (name == nullptr || size == nullptr) return ERROR_INVALID_PARAMETER;
  // The size counts the terminator on the way in but not on the way out: "Run" needs at least 4
  // and returns 3. When the name does not fit, the size is left as it was, unlike in CopyData.
  if (text.size() + 1 > *size) return ERROR_MORE_DATA;
  std::memcpy(name, text.c_str(), (text.size() + 1) * sizeof(Char));
  *size = static_cast<DWORD>(text.size());
  return ERROR_SUCCESS;
}

// A null name becomes the empty name, which in the registry means the key's default value.
std::u16string WideName(LPCWSTR name) { return name ? std::u16string(name) : std::u16string(); }
std::u16string AnsiName(LPCSTR name) { return name ? winsub::AnsiToUtf16(name) : std::u16string(); }

LONG EnumKey(HKEY key, DWORD index, std::u16string* name) {
  std::u16string path;
  REGSAM granted;
  if (!ResolveKey(key, &path, &granted)) return ERROR_INVALID_HANDLE;
  if (!(granted & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  // A handle can outlive its key, so a key that has since gone is reported as deleted rather than
  // as having no items.
  if (!winsub::internal::RegStoreKeyExists(path)) return ERROR_KEY_DELETED;
  std::vector<std::u16string> names;
  if (!winsub::internal::RegStoreSubkeys(path, &names)) return ERROR_BADKEY;
  // The list is fetched afresh on each call, so the index refers to the subkeys as they stand now.
  // Callers count up from 0 until this result ends the loop.
  if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
  *name = names[index];
  return ERROR_SUCCESS;
}

// RegEnumKeyEx for either character width: the subkey's name, an empty class, no time.
template <class Char>
LONG EnumKeyEx(HKEY key, DWORD index, Char* name, LPDWORD nameSize, Char* keyClass, LPDWORD classSize,
               PFILETIME lastWrite) {
  std::u16string found;
  LONG rc = EnumKey(key, index, &found);
  if (rc != ERROR_SUCCESS) return rc;
  // The choice has to be made at compile time, because CopyName needs text and buffer of the same
  // character type and the other branch would not compile.
  if constexpr (std::is_same_v<Char, char>)
    rc = CopyName(winsub::Utf16ToAnsi(found), name, nameSize);
  else
    rc = CopyName(found, name, nameSize);
  if (rc != ERROR_SUCCESS) return rc;
  // The incoming class size is the buffer's capacity, so it must be read before the next step sets
  // it to 0.
  if (keyClass && classSize && *classSize) keyClass[0] = 0;
  if (classSize) *classSize = 0;
  if (lastWrite) *lastWrite = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

// Name lengths are in characters without the terminator, and maxValue is in bytes. The zero
// defaults matter: the maxima build up from them, and a key without subkeys or values reports 0.
struct KeyInfo {
  DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
};

LONG QueryInfo(HKEY key, bool ansi, KeyInfo* info) {
  std::u16string path;
  REGSAM granted;
  if (!ResolveKey(key, &path, &granted)) return ERROR_INVALID_HANDLE;
  if (!(granted & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (!winsub::internal::RegStoreKeyExists(path)) return ERROR_KEY_DELETED;
  std::vector<std::u16string> names;
  std::vector<RegValueRow> values;
  if (!winsub::internal::RegStoreSubkeys(path, &names) || !winsub::internal::RegStoreValues(path, &values))
    return ERROR_BADKEY;
  // Lengths are measured in the form the caller will receive, so buffers sized from them suit the
  // matching A or W calls.
  auto length = [ansi](const std::u16string& s) {
    return static_cast<DWORD>(ansi ? winsub::Utf16ToAnsi(s).size() : s.size());
  };
  info->subKeys = static_cast<DWORD>(names.size());
  for (const auto& n : names) info->maxSubKey = std::max(info->maxSubKey, length(n));
  info->values = static_cast<DWORD>(values.size());
  for (const auto& v : values) {
    info->maxValueName = std::max(info->maxValueName, length(v.name));
    // Only text types shrink or grow with conversion. A REG_SZ holding "Run" and its terminator is
    // 8 bytes for the wide call and 4 for the ANSI one, while a 4-byte REG_DWORD counts as 4 in
    // both.
    DWORD size =
        static_cast<DWORD>(ansi && IsTextType(v.type) ? WideDataToAnsi(v.data).size() : v.data.size());
    info->maxValue = std::max(info->maxValue, size);
  }
  return ERROR_SUCCESS;
}

// Every output is optional. Class, security descriptor size and write time are not tracked, so
// they are reported as zero.
void PutInfo(const KeyInfo& info, LPDWORD classSize, LPDWORD subKeys, LPDWORD maxSubKey, LPDWORD maxClass,
             LPDWORD values, LPDWORD maxValueName, LPDWORD maxValue, LPDWORD sd, PFILETIME lastWrite) {
  if (classSize) *classSize = 0;
  if (subKeys) *subKeys = info.subKeys;
  if (maxSubKey) *maxSubKey = info.maxSubKey;
  if (maxClass) *maxClass = 0;
  if (values) *values = info.values;
  if (maxValueName) *maxValueName = info.maxValueName;
  if (maxValue) *maxValue = info.maxValue;
  if (sd) *sd = 0;
  if (lastWrite) *lastWrite = FILETIME{0, 0};
}
}  // namespace

WINSUB_API LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM desired, PHKEY result) {
  return OpenKey(key, subKey, desired, result);
}

WINSUB_API LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, PHKEY result) {
  std::u16string wide = AnsiName(subKey);
  // The converted string must outlive the call, as only its pointer is passed on.
  return OpenKey(key, subKey ? wide.c_str() : nullptr, desired, result);
}

WINSUB_API LONG RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
  // Asking for the maximum means access cannot fail the open; a missing right shows up only when a
  // later call needs it.
  return OpenKey(key, subKey, MAXIMUM_ALLOWED, result);
}

WINSUB_API LONG RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
  return RegCreateKeyExW(key, subKey, 0, nullptr, 0, MAXIMUM_ALLOWED, nullptr, result, nullptr);
}

// The unnamed parameters, among them the class, options and security attributes, have no effect.
WINSUB_API LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM desired,
                                LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::u16string base, path;
  REGSAM parentAccess;
  if (!ResolveKey(key, &base, &parentAccess)) return ERROR_INVALID_HANDLE;
  if (!JoinPath(base, subKey, &path)) return ERROR_BAD_PATHNAME;
  REGSAM granted;
  // Checked before the store is touched, so a refused request does not leave a new key behind.
  LONG rc = GrantAccess(path, desired, &granted);
  if (rc != ERROR_SUCCESS) return rc;
  bool exists = winsub::internal::RegStoreKeyExists(path);
  if (!exists) {
    // A new key needs the create right both on the handle passed in and on the new path. A plain
    // user therefore cannot create a key in the own hive through HKEY_USERS, where the root grants
    // only KEY_READ, but can through HKEY_CURRENT_USER.
    if (!(parentAccess & KEY_CREATE_SUB_KEY) || !(AllowedAccess(path) & KEY_CREATE_SUB_KEY))
      return ERROR_ACCESS_DENIED;
    bool created = false;
    if (!winsub::internal::RegStoreCreateKey(path, &created)) return ERROR_BADKEY;
    // If the store reports that it created nothing, the key appeared after the check above, and
    // the disposition must say it was opened.
    exists = !created;
  }
  if (disposition) *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = NewHandle(path, granted);
  return ERROR_SUCCESS;
}

WINSUB_API LONG RegCloseKey(HKEY key) {
  if (IsPredefinedKey(key)) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> guard(gKeysLock);
  auto* k = reinterpret_cast<RegKey*>(key);
  // Erasing decides ownership: of two closes of one handle, only the first finds it and goes on to
  // delete, and the second gets an invalid handle error.
  if (key == nullptr || LiveKeys().erase(k) == 0) return ERROR_INVALID_HANDLE;
  delete k;
  return ERROR_SUCCESS;
}

WINSUB_API LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                                 LPDWORD size) {
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  RegValueRow row;
  LONG rc = ReadValue(key, WideName(valueName), &row);
  if (rc != ERROR_SUCCESS) return rc;
  // Set before the copy, so a caller learns the type even when only asking for the size or when
  // the buffer is too small.
  if (type) *type = row.type;
  return CopyData(row.data, data, size);
}

WINSUB_API LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                                 LPDWORD size) {
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  RegValueRow row;
  LONG rc = ReadValue(key, AnsiName(valueName), &row);
  if (rc != ERROR_SUCCESS) return rc;
  if (type) *type = row.type;
  // Conversion comes before the size check, so the size reported and compared is that of the ANSI
  // bytes.
  return CopyData(IsTextType(row.type) ? WideDataToAnsi(row.data) : row.data, data, size);
}

WINSUB_API LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  // Null data with size 0 is accepted and passed on as an empty value. The bytes go to the store
  // as given, with no terminator added here.
  if (data == nullptr && size != 0) return ERROR_INVALID_PARAMETER;
  std::u16string path;
  REGSAM granted;
  if (!ResolveKey(key, &path, &granted)) return ERROR_INVALID_HANDLE;
  if (!(granted & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  // Comes after the handle and access checks, so refused calls do not reach it.
  winsub::internal::BeforeStoreWrite(false);
  return winsub::internal::RegStoreSetValue(path, WideName(valueName), type, data, size);
}

WINSUB_API LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  std::u16string path;
  REGSAM granted;
  if (!ResolveKey(key, &path, &granted)) return ERROR_INVALID_HANDLE;
  // Deleting a value takes the same right as setting one.
  if (!(granted & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  winsub::internal::BeforeStoreWrite(false);
  return winsub::internal::RegStoreDeleteValue(path, WideName(valueName));
}

WINSUB_API LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD, LPWSTR keyClass,
                              LPDWORD classSize, PFILETIME lastWrite) {
  return EnumKeyEx(key, index, name, nameSize, keyClass, classSize, lastWrite);
}

WINSUB_API LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass,
                              LPDWORD classSize, PFILETIME lastWrite) {
  return EnumKeyEx(key, index, name, nameSize, keyClass, classSize, lastWrite);
}

WINSUB_API LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type,
                              LPBYTE data, LPDWORD dataSize) {
  std::u16string path;
  REGSAM granted;
  if (!ResolveKey(key, &path, &granted)) return ERROR_INVALID_HANDLE;
  if (!(granted & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  if (!winsub::internal::RegStoreKeyExists(path)) return ERROR_KEY_DELETED;
  std::vector<RegValueRow> values;
  if (!winsub::internal::RegStoreValues(path, &values)) return ERROR_BADKEY;
  if (index >= values.size()) return ERROR_NO_MORE_ITEMS;
  const RegValueRow& row = values[index];
  // The name is copied first. If the data then does not fit, the name and its length have already
  // been written, so a retry must set the name size back to the buffer's capacity.
  LONG rc = CopyName(row.name, name, nameSize);
  if (rc != ERROR_SUCCESS) return rc;
  if (type) *type = row.type;
  return CopyData(row.data, data, dataSize);
}

WINSUB_API LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys,
                                 LPDWORD maxSubKey, LPDWORD maxClass, LPDWORD values, LPDWORD maxValueName,
                                 LPDWORD maxValue, LPDWORD sd, PFILETIME lastWrite) {
  KeyInfo info;
  LONG rc = QueryInfo(key, false, &info);
  if (rc != ERROR_SUCCESS) return rc;
  // Must come before PutInfo, which overwrites the capacity in classSize with 0.
  if (keyClass && classSize && *classSize) keyClass[0] = 0;
  PutInfo(info, classSize, subKeys, maxSubKey, maxClass, values, maxValueName, maxValue, sd, lastWrite);
  return ERROR_SUCCESS;
}

WINSUB_API LONG RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys,
                                 LPDWORD maxSubKey, LPDWORD maxClass, LPDWORD values, LPDWORD maxValueName,
                                 LPDWORD maxValue, LPDWORD sd, PFILETIME lastWrite) {
  KeyInfo info;
  LONG rc = QueryInfo(key, true, &info);
  if (rc != ERROR_SUCCESS) return rc;
  if (keyClass && classSize && *classSize) keyClass[0] = 0;
  PutInfo(info, classSize, subKeys, maxSubKey, maxClass, values, maxValueName, maxValue, sd, lastWrite);
  return ERROR_SUCCESS;
}
