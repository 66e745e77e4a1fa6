// Renaming files within the drive: one rename(2), so a reader sees the old file or the new
// one, and the file's attributes and security go with it.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "kernel/files_internal.h"
#include "kernel/machine_db.h"
#include "winsub/errors.h"
#include "winsub/files.h"
#include "winsub/security.h"

using namespace winsub::internal;

// Checks run first and touch nothing; the stored attributes and security move after the rename has
// succeeded, so a refused or failed move leaves them as they were.
WINSUB_API BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags) {
  std::string source, target;
  if (!ResolvePath(existingFileName, source) || !ResolvePath(newFileName, target)) return FALSE;
  struct stat from {
  }, to{};
  // lstat does not follow a link in the last name, which matches rename: the link itself is moved,
  // not what it points to.
  if (::lstat(source.c_str(), &from) != 0) {
    SetLastError(MissingPathError(source));
    return FALSE;
  }
  if (S_ISDIR(from.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);  // folders are not moved here
    return FALSE;
  }
  bool targetExists = ::stat(target.c_str(), &to) == 0;
  if (targetExists && !(flags & MOVEFILE_REPLACE_EXISTING)) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (targetExists && (S_ISDIR(to.st_mode) || (StoredAttributes(target) & FILE_ATTRIBUTE_READONLY))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // With every share flag given, the one thing that can conflict is an open handle that did not
  // grant FILE_SHARE_DELETE.
  if ((targetExists && SharingConflict(to, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) ||
      SharingConflict(from, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  if (::rename(source.c_str(), target.c_str()) != 0) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Read before ForgetAttributes drops them, and stored last, so a move onto the same path keeps
  // them.
  DWORD attributes = StoredAttributes(source);
  ForgetAttributes(source);
  StoreAttributes(target, attributes);
  MoveSecurity(source, target);
  return TRUE;
}
