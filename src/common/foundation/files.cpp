/*
 * Tests, deletes and copies files, and refreshes copies of the driver's files kept elsewhere.
 * CopyDriverFileToPath hands targets without a drive to CopyDriverFileToSystemDir; both take the
 * source from the driver directory and meet in CopyDriverFile, which applies the mode. In the
 * refreshing modes a result of 0 means that nothing was copied, either because a step failed or
 * because the target was already up to date.
 */
#include "foundation/files.h"

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "winsub/windows.h"

namespace {
bool LastWriteTime(const WCHAR* path, FILETIME* time) {
  // Sharing reads and writes lets the time be read while another process has the file open for
  // either.
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool read = GetFileTime(file, nullptr, nullptr, time) != 0;
  CloseHandle(file);
  return read;
}

// The platform's copy puts the finished copy in the target's place in one step, so the
// old target is never deleted first; a failed copy leaves it as it was, attributes included.
int ReplaceWithCopy(const WCHAR* source, const WCHAR* target) {
  DWORD attributes = GetFileAttributesW(target);
  bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  // A read-only target would refuse the copy, so the attribute is cleared first and put back below
  // if the copy fails.
  if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL);
  if (CopyFileNormal(source, target, FALSE)) return 1;
  if (exists) SetFileAttributesW(target, attributes);
  return 0;
}

// The common steps of the driver-file copies once both paths are known.
int CopyDriverFile(const WCHAR* source, const WCHAR* target, int mode, int timeMode) {
  if (!source[0] || !target[0]) return 0;
  // Source and target are the same file, so there is nothing to copy and the target counts as
  // present.
  if (WideEqualNoCase(source, target)) return 1;
  if (!FileExists(source)) return 0;
  if (mode == 1) return FileExists(target) ? 1 : CopyFileNormal(source, target, FALSE);
  // Time mode 0 skips the copy when the times are equal, mode 1 when the target is not older. If a
  // time cannot be read, as with a missing target, the comparison gives 0 and the copy goes ahead.
  if (CompareFileTimes(source, target, timeMode) == 1) return 0;
  return ReplaceWithCopy(source, target);
}

const DRIVER_INFO_3W* DriverInfoOf(PrinterContext* context) {
  return (context && context->workArea) ? context->workArea->driverInfo : nullptr;
}

HANDLE PrinterOf(PrinterContext* context) { return context ? context->printerHandle : nullptr; }
}  // namespace

int FileExists(const WCHAR* path) {
  if (!path) return 0;
  DWORD attributes = GetFileAttributesW(path);
  return (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) ? 1 : 0;
}

int DeleteFileForced(const WCHAR* path) {
  // Windows does not delete a read-only file, hence the reset; if that fails, no delete is tried.
  if (!path || !SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL)) return 0;
  return DeleteFileW(path) ? 1 : 0;
}

int CopyFileNormal(const WCHAR* source, const WCHAR* target, BOOL failIfExists) {
  if (!source || !target) return 0;
  if (!CopyFileW(source, target, failIfExists)) return 0;
  // CopyFileW carries the source's attributes over, so they are cleared before archive is set. A
  // failure here returns 0 although the copy exists.
  if (!SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL)) return 0;
  return SetFileAttributesW(target, FILE_ATTRIBUTE_ARCHIVE) ? 1 : 0;
}

int CompareFileTimes(const WCHAR* pathA, const WCHAR* pathB, int mode) {
  if (!pathA || !pathB || (mode != 0 && mode != 1)) return 0;
  FILETIME a;
  FILETIME b;
  if (!LastWriteTime(pathA, &a) || !LastWriteTime(pathB, &b)) return 0;
  LONG order = CompareFileTime(&a, &b);
  return (mode == 0 ? order == 0 : order <= 0) ? 1 : 0;
}

int ReadFileBytes(HANDLE file, void* buffer, DWORD count) {
  DWORD read = 0;
  if (!ReadFile(file, buffer, count, &read, nullptr)) return -1;
  return static_cast<int>(read);
}

int CopyDriverFileToSystemDir(const WCHAR* fileName, const WCHAR* sourceName, int mode,
                              PrinterContext* context) {
  if (!fileName) return 0;
  auto* source = static_cast<WCHAR*>(AllocMem(MAX_PATH * sizeof(WCHAR)));
  auto* target = static_cast<WCHAR*>(AllocMem(MAX_PATH * sizeof(WCHAR)));
  int result = 0;
  if (source && target) {
    // The source block starts zeroed, so when no driver path is known it stays empty and
    // CopyDriverFile returns 0.
    PathInDriverDirEx(source, MAX_PATH, sourceName ? sourceName : fileName, PrinterOf(context),
                      DriverInfoOf(context));
    PathInSystemDir(target, MAX_PATH, fileName);
    // Outside mode 1 the copy is made only when the target is older than the source.
    result = CopyDriverFile(source, target, mode, 1);
  }
  FreeMem(source);
  FreeMem(target);
  return result;
}

int CopyDriverFileToPath(const WCHAR* target, const WCHAR* sourceName, int mode, PrinterContext* context,
                         int timeMode) {
  if (!target || !target[0]) return 0;
  // Without a drive the target is a name for the system directory, and timeMode is dropped: that
  // route uses time mode 1, even for SyncDriverFile.
  if (target[1] != u':') return CopyDriverFileToSystemDir(target, sourceName, mode, context);
  auto* source = static_cast<WCHAR*>(AllocMem(MAX_PATH * sizeof(WCHAR)));
  if (!source) return 0;
  PathInDriverDirEx(source, MAX_PATH, sourceName ? sourceName : FileNamePart(target), PrinterOf(context),
                    DriverInfoOf(context));
  int result = CopyDriverFile(source, target, mode, timeMode);
  FreeMem(source);
  return result;
}

int SyncDriverFile(const WCHAR* target, const WCHAR* sourceName, int mode, PrinterContext* context) {
  return CopyDriverFileToPath(target, sourceName, mode, context, 0);
}
