/*
 * Works out the directory a printer's driver lies in and puts it on the process's PATH.
 * FindDriverDirectory cuts the directory from the driver path the spooler reports, calls
 * AddDirectoryToPath, and on request appends the spool DLL's name. Changes to PATH are made
 * between EnterPathLock and LeavePathLock, so each way through AddDirectoryToPath after the lock
 * is taken must reach the release at its end.
 */
#include "job/find_driver_directory.h"

#include "foundation/wide_text.h"
#include "pdev/graphics_dll.h"
#include "pdev/pdev.h"
#include "winsub/errors.h"
#include "winsub/spooler.h"
#include "winsub/sysinfo.h"

namespace {
// Compared with the length of the whole driver path, file name included, not of the directory
// alone.
constexpr size_t kLongestDirectory = 240;

bool SameEntry(const WCHAR* entry, size_t length, const WCHAR* directory, size_t directoryLength) {
  return length == directoryLength && (length == 0 || _wcsnicmp(entry, directory, length) == 0);
}

// True when one ";"-separated entry of path is the directory.
bool PathHasEntry(const WCHAR* path, const WCHAR* directory, size_t directoryLength) {
  for (const WCHAR* entry = path;;) {
    const WCHAR* end = entry;
    while (*end && *end != u';') ++end;
    if (SameEntry(entry, static_cast<size_t>(end - entry), directory, directoryLength)) return true;
    if (!*end) return false;
    entry = end + 1;
  }
}
}  // namespace

int AddDirectoryToPath(PrivateHeap* heap, const WCHAR* directory) {
  if (!EnterPathLock()) return 0;
  size_t directoryLength = WideLength(directory);
  int done = 0;
  DWORD needed = GetEnvironmentVariableW(u"PATH", nullptr, 0);
  if (needed == 0) {
    // No PATH at all: the directory is the whole of it.
    done = SetEnvironmentVariableW(u"PATH", directory) ? 1 : 0;
  } else {
    // needed already counts PATH's terminator; the rest is for the directory and a semicolon, with
    // one character to spare.
    size_t chars = size_t{needed} + directoryLength + 2;
    auto* path = static_cast<WCHAR*>(PrivateAlloc(heap, chars * sizeof(WCHAR)));
    if (!path) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    if (path) {
      DWORD length = GetEnvironmentVariableW(u"PATH", path, needed);
      // On success the length excludes the terminator and is below needed. If PATH grew since the
      // sizing call, the result is the larger size now required, and PATH is left alone.
      if (length < needed) {
        path[length] = 0;
        done = 1;
        if (!PathHasEntry(path, directory, directoryLength)) {
          if (length) path[length++] = u';';
          for (size_t i = 0; i <= directoryLength; ++i) path[length + i] = directory[i];
          done = SetEnvironmentVariableW(u"PATH", path) ? 1 : 0;
        }
      }
      PrivateFree(heap, path);
    }
  }
  LeavePathLock();
  return done;
}

int FindDriverDirectory(Pdev* pdev, HANDLE printer, WCHAR* path, DWORD capacity, int withFileName) {
  if (!pdev || !path || capacity == 0) return 0;
  path[0] = 0;
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_2W)) return 0;
  auto* info = static_cast<DRIVER_INFO_2W*>(PrivateAlloc(pdev->heap, needed));
  if (!info) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  int found = 0;
  if (GetPrinterDriverW(printer, nullptr, 2, reinterpret_cast<LPBYTE>(info), needed, &needed) &&
      info->pDriverPath) {
    size_t length = WideLength(info->pDriverPath);
    size_t slash = length;
    while (slash > 0 && info->pDriverPath[slash - 1] != u'\\') --slash;
    // The directory is everything before the last backslash.
    if (length <= kLongestDirectory && slash > 0 && slash - 1 < capacity) {
      // slash is one past the last backslash. For C:\drv\g.dll it is 7, so six characters are
      // copied and path[6] becomes the terminator, giving C:\drv.
      for (size_t i = 0; i + 1 < slash; ++i) path[i] = info->pDriverPath[i];
      path[slash - 1] = 0;
      found = 1;
    }
  }
  PrivateFree(pdev->heap, info);
  if (!found) return 0;
  // A PATH that could not be changed is tolerated; running out of memory is not.
  if (!AddDirectoryToPath(pdev->heap, path) && GetLastError() == ERROR_NOT_ENOUGH_MEMORY) return 0;
  if (!withFileName) return 1;
  if (!pdev->spoolDllName || !*pdev->spoolDllName) return 0;
  size_t at = WideLength(path);
  if (at + 1 + WideLength(pdev->spoolDllName) + 1 > capacity) return 0;
  path[at] = u'\\';
  path[at + 1] = 0;
  return WideAppend(path, capacity, pdev->spoolDllName) ? 1 : 0;
}
