/*
 * Lists the names in a folder that match a wildcard pattern. The first call does all the work: it
 * splits the path, reads the folder, sorts the matches and stores their data in an object behind a
 * handle. Later calls only step through that snapshot, so changes made to the folder meanwhile do
 * not show. The handle must be given to FindClose, which frees the snapshot.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/files_internal.h"
#include "kernel/handle_table.h"
#include "winsub/errors.h"
#include "winsub/files.h"
#include "winsub/machine.h"
#include "winsub/wtext.h"

namespace {
// next is the index of the entry FindNextFileW hands out next; entries is not changed once the
// handle exists.
struct FindObject {
  std::vector<WIN32_FIND_DATAW> entries;
  size_t next = 0;
};

void CloseFind(void* object) { delete static_cast<FindObject*>(object); }
const winsub::internal::HandleKind kFindKind = {"find", CloseFind, nullptr, false};

// Wildcard match without regard to case: * any run, ? any one character.
bool Match(const char16_t* pattern, const char16_t* name) {
  for (; *pattern != 0; ++pattern, ++name) {
    // Tries the rest of the pattern against each remaining tail of the name, so "*.txt" on
    // "a.b.txt" fails at "a.b.txt" and succeeds at ".txt". The recursion settles the result, and
    // the loop never moves past a star.
    if (*pattern == u'*') {
      for (const char16_t* rest = name;; ++rest) {
        if (Match(pattern + 1, rest)) return true;
        // The test comes after the attempt so that the empty tail is tried too; this is how "a*"
        // matches "a".
        if (*rest == 0) return false;
      }
    }
    if (*name == 0) return false;
    if (*pattern != u'?' && winsub::UpperChar(*pattern) != winsub::UpperChar(*name)) return false;
  }
  return *name == 0;
}

// Windows' own rules on top: "*.*" is every name, and a pattern ending in ".*" also takes
// names without an extension.
bool MatchName(const std::u16string& pattern, const std::u16string& name) {
  if (pattern == u"*.*" || Match(pattern.c_str(), name.c_str())) return true;
  // "read*.*" against "README" fails above for want of a dot, then matches as "read*".
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, u".*") == 0 &&
      name.find(u'.') == std::u16string::npos)
    return Match(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
  return false;
}

// If stat fails, as for a link whose target is gone, the entry still carries its name, with
// attributes, times and size left at zero.
WIN32_FIND_DATAW EntryOf(const std::string& host, const std::u16string& name) {
  WIN32_FIND_DATAW data{};
  struct stat st {};
  if (::stat(host.c_str(), &st) == 0) {
    data.dwFileAttributes = winsub::internal::AttributesOf(host, st);
    // No descriptor is open here, so -1 selects the modification time as creation time.
    data.ftCreationTime = winsub::internal::BirthTime(-1, st);
    data.ftLastAccessTime = winsub::internal::ToFileTime(st.st_atim);
    data.ftLastWriteTime = winsub::internal::ToFileTime(st.st_mtim);
    if (!S_ISDIR(st.st_mode)) {
      data.nFileSizeHigh = static_cast<DWORD>(static_cast<unsigned long long>(st.st_size) >> 32);
      data.nFileSizeLow = static_cast<DWORD>(st.st_size);
    }
  }
  // A longer name is cut to leave room for the terminator, which the zeroed structure already
  // provides.
  size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
  std::memcpy(data.cFileName, name.data(), n * sizeof(WCHAR));
  return data;
}
}  // namespace

WINSUB_API HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) {
  if (fileName == nullptr || findData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::u16string path = fileName;
  for (char16_t& c : path)
    if (c == u'/') c = u'\\';
  // "C:\docs\*.txt" splits into folder "C:\docs\" and pattern "*.txt". The folder keeps its
  // backslash, so "C:\*" names the drive's root.
  size_t slash = path.find_last_of(u'\\');
  std::u16string folder = slash == std::u16string::npos ? u"" : path.substr(0, slash + 1);
  std::u16string pattern = slash == std::u16string::npos ? path : path.substr(slash + 1);
  // A drive without a backslash is taken from its root: "C:*.txt" becomes folder "C:\" and pattern
  // "*.txt".
  if (folder.empty() && path.size() >= 2 && path[1] == u':') {
    folder = path.substr(0, 2) + u"\\";
    pattern = path.substr(2);
  }
  std::string hostFolder;
  if (!winsub::internal::ResolvePath(folder.empty() ? u"." : folder.c_str(), hostFolder))
    return INVALID_HANDLE_VALUE;
  struct stat st {};
  if (::stat(hostFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // A path ending in a backslash names no entry to look for.
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto* find = new FindObject;
  // Sorting by the folded key first gives an order without regard to case; the name itself decides
  // between names that differ only in case.
  std::vector<std::pair<std::u16string, std::u16string>> names;  // (upper-case key, name)
  if (DIR* dir = ::opendir(hostFolder.c_str())) {
    std::string root = winsub::machine::Root() + "/drives/c";
    bool atRoot = hostFolder == root || hostFolder == root + "/";
    while (dirent* entry = ::readdir(dir)) {
      std::u16string name = winsub::Utf8ToUtf16(entry->d_name);
      if (atRoot && (name == u"." || name == u"..")) continue;  // a drive's root has neither
      if (MatchName(pattern, name)) names.emplace_back(winsub::FoldCase(name), name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  for (const auto& [key, name] : names)
    find->entries.push_back(EntryOf(hostFolder + "/" + winsub::Utf16ToUtf8(name), name));
  if (find->entries.empty()) {
    delete find;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = winsub::internal::AddHandle(&kFindKind, find);
  // The object belongs to the handle only once AddHandle succeeds, so it is freed here on failure.
  if (handle == nullptr) {
    delete find;
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;
  }
  *findData = find->entries[0];
  // Entry 0 has just been returned, so the next call starts at 1.
  find->next = 1;
  return handle;
}

WINSUB_API BOOL FindNextFileW(HANDLE handle, LPWIN32_FIND_DATAW findData) {
  auto* find = static_cast<FindObject*>(winsub::internal::LookupHandle(handle, &kFindKind));
  if (find == nullptr || findData == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // ERROR_NO_MORE_FILES is how callers tell the normal end from a failure. next stays put, so
  // further calls give the same answer.
  if (find->next >= find->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *findData = find->entries[find->next++];
  return TRUE;
}

WINSUB_API BOOL FindClose(HANDLE handle) {
  // The handle is taken out of the table, not just looked up, because the object is deleted below.
  auto* find = static_cast<FindObject*>(winsub::internal::TakeHandle(handle, &kFindKind));
  if (find == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete find;
  return TRUE;
}
