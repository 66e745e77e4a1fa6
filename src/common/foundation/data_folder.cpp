/*
 * Finds the directory for the driver's data files by trying several sources in order. DataFolder
 * holds that order: a value stored with the printer for client connections, then the driver's
 * registry value, then a folder in the root of the system drive. The public variants differ in how
 * they learn whether the queue is a connection and whether they hand on a printer info block. The
 * path builders first let a variant write the directory into the caller's buffer, then append the
 * file name to it there.
 */
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "foundation/registry_values.h"
#include "foundation/wide_text.h"

namespace {
const WCHAR kDataFolderName[] = u"_kolt";
const WCHAR kClientFolderValue[] = u"_KOLTDirectoryClient";
const WCHAR kSystemRootPrefix[] = u"%SYSTEMROOT%";
const WCHAR kUserProfilePrefix[] = u"%USERPROFILE%";

bool DirectoryExists(const WCHAR* path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(path, &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// The separator goes in only when the path does not end with one: "D:\" becomes "D:\_kolt" and
// "D:\data" becomes "D:\data\_kolt".
void AppendDataFolderName(WCHAR* path, size_t capacity) {
  size_t length = WideLength(path);
  if (length == 0 || path[length - 1] != u'\\') WideAppend(path, capacity, u"\\");
  WideAppend(path, capacity, kDataFolderName);
}

// Steps 2 to 4 of the resolver, into path (MAX_PATH characters); 1, 0 or -1.
int ResolveValue(const WCHAR* value, WCHAR* path, HANDLE printer, const PRINTER_INFO_2W* info) {
  if (WideStartsWithNoCase(value, kSystemRootPrefix)) {
    const WCHAR* rest = value + WideLength(kSystemRootPrefix);
    UINT length = GetWindowsDirectoryW(path, MAX_PATH);
    // With the Windows directory "C:\Windows" (10 characters) the rest may have up to 249, which
    // leaves one place for the terminator.
    if (length == 0 || length + WideLength(rest) >= MAX_PATH) return 0;
    WideAppend(path, MAX_PATH, rest);
    // The margin is tested before the folder name is added: at most 212 characters pass (212 + 47
    // = 259), and the separator and "_kolt" then add up to 6.
    if (WideLength(path) + 47 >= MAX_PATH || !DirectoryExists(path)) return 0;
    AppendDataFolderName(path, MAX_PATH);
    return 1;
  }
  if (WideStartsWithNoCase(value, kUserProfilePrefix)) {
    // The per-user data directory stands for the whole value; the rest is not used.
    if (UserDataDirWithoutFallback(path, MAX_PATH, printer, info) == 0) return -1;
    // No folder name is appended here, so the margin is 6 smaller; the final path is again at most
    // 218 characters, as in the other two branches.
    return WideLength(path) + 41 < MAX_PATH ? 1 : 0;
  }
  if (WideLength(value) + 47 >= MAX_PATH || !DirectoryExists(value)) return 0;
  WideCopy(path, MAX_PATH, value);
  AppendDataFolderName(path, MAX_PATH);
  return 1;
}

// The registry's data folder, terminated within the buffer; false when it is missing,
// empty or longer than the buffer.
bool ReadRegistryDataFolder(WCHAR* buffer, DWORD capacity) {
  // Clearing the whole buffer first makes the test of the last character meaningful: it is nonzero
  // only when the value filled the buffer and left no terminator.
  for (DWORD i = 0; i < capacity; ++i) buffer[i] = 0;
  if (!ReadDriverRegistryValue(u"_KOLTDirectory", buffer, capacity * sizeof(WCHAR))) return false;
  if (buffer[capacity - 1] != 0 || !buffer[0]) {
    buffer[0] = 0;
    return false;
  }
  return true;
}

// Shared by the four data-folder variants: the client-connection value, the registry
// value, then the folder in the root of the system drive.
DWORD DataFolder(WCHAR* buffer, DWORD capacity, HANDLE printer, int isConnection,
                 const PRINTER_INFO_2W* info) {
  if (!buffer || capacity == 0) return 0;
  // Only 1 ends the search. Both 0 and -1 go on to the registry value, and the buffer has not been
  // written in those cases.
  if (isConnection && ResolveDataFolderEx(printer, kClientFolderValue, buffer, capacity, info) == 1)
    return static_cast<DWORD>(WideLength(buffer));
  if (ReadRegistryDataFolder(buffer, capacity)) return static_cast<DWORD>(WideLength(buffer));
  // Only the drive of the system directory is kept, so the whole directory need not fit
  // the caller's buffer.
  WCHAR system[MAX_PATH];
  UINT length = GetSystemDirectoryW(system, MAX_PATH);
  if (length < 3 || length >= MAX_PATH) {
    buffer[0] = 0;
    return 0;
  }
  // "C:\Windows\system32" is cut to "C:\", which gives "C:\_kolt" and the return value 8.
  system[3] = 0;
  if (!WideCopy(buffer, capacity, system) || !WideAppend(buffer, capacity, kDataFolderName)) {
    buffer[0] = 0;
    return 0;
  }
  return static_cast<DWORD>(WideLength(buffer));
}

// For a buffer that is too small the system call returns the size it needs, so a length of
// capacity or more is turned into an empty string and 0.
DWORD SystemDirectoryLength(WCHAR* buffer, DWORD capacity) {
  if (!buffer || capacity == 0) return 0;
  UINT length = GetSystemDirectoryW(buffer, capacity);
  if (length >= capacity) {
    buffer[0] = 0;
    return 0;
  }
  return length;
}

}  // namespace

int ResolveDataFolder(HANDLE printer, const WCHAR* valueName, WCHAR* buffer, DWORD capacity) {
  return ResolveDataFolderEx(printer, valueName, buffer, capacity, nullptr);
}

// Returns 1 when a folder was found, 0 when the value is missing or unusable, and -1 when memory
// or the per-user directory could not be had. The buffer is written only with result 1; a null
// buffer just asks for the result.
int ResolveDataFolderEx(HANDLE printer, const WCHAR* valueName, WCHAR* buffer, DWORD capacity,
                        const PRINTER_INFO_2W* info) {
  auto* value = static_cast<WCHAR*>(AllocMem((MAX_PATH + 1) * sizeof(WCHAR)));
  auto* path = static_cast<WCHAR*>(AllocMem((MAX_PATH + 1) * sizeof(WCHAR)));
  int result = -1;
  if (value && path) {
    DWORD type = 0;
    DWORD needed = 0;
    WCHAR* name = const_cast<WCHAR*>(valueName);
    result = 0;
    // The read may fill MAX_PATH characters of a zeroed block that holds one more, so the text
    // ends properly even if the stored data has no terminator.
    if (GetPrinterDataW(printer, name, &type, reinterpret_cast<LPBYTE>(value), MAX_PATH * sizeof(WCHAR),
                        &needed) == ERROR_SUCCESS &&
        value[0])
      result = ResolveValue(value, path, printer, info);
    // A folder that does not fit the caller's buffer falls back like a missing one.
    if (result == 1 && buffer) {
      if (WideLength(path) < capacity)
        WideCopy(buffer, capacity, path);
      else
        result = 0;
    }
  }
  FreeMem(value);
  FreeMem(path);
  return result;
}

DWORD GetDataFolder(WCHAR* buffer, DWORD capacity, PrinterContext* context) {
  if (!context) return 0;
  return DataFolder(buffer, capacity, context->printerHandle, IsConnectionQueue(context), nullptr);
}

// The caller's info decides about the connection first, then the work area's copy, then the
// context itself. Only the caller's info is passed on to the resolver; the copy serves for the
// connection test alone.
DWORD GetDataFolderEx(WCHAR* buffer, DWORD capacity, PrinterContext* context, const PRINTER_INFO_2W* info) {
  if (!context) return 0;
  const PRINTER_INFO_2W* copy = context->workArea ? context->workArea->printerInfo : nullptr;
  int isConnection = info   ? IsConnectionQueueInfo(info)
                     : copy ? IsConnectionQueueInfo(copy)
                            : IsConnectionQueue(context);
  return DataFolder(buffer, capacity, context->printerHandle, isConnection, info);
}

DWORD GetDataFolderByHandle(WCHAR* buffer, DWORD capacity, HANDLE printer) {
  return DataFolder(buffer, capacity, printer, IsConnectionQueueByHandle(printer), nullptr);
}

DWORD GetDataFolderByHandleEx(WCHAR* buffer, DWORD capacity, HANDLE printer, const PRINTER_INFO_2W* info) {
  int isConnection = info ? IsConnectionQueueInfo(info) : IsConnectionQueueByHandle(printer);
  return DataFolder(buffer, capacity, printer, isConnection, info);
}

// Before NT 5 the context plays no part and the plain system directory is the answer.
DWORD GetDataFolderOrSystemDir(WCHAR* buffer, DWORD capacity, PrinterContext* context) {
  return IsNt5OrLater() ? GetDataFolder(buffer, capacity, context) : SystemDirectoryLength(buffer, capacity);
}

DWORD GetDataFolderOrSystemDirEx(WCHAR* buffer, DWORD capacity, PrinterContext* context,
                                 const PRINTER_INFO_2W* info) {
  return IsNt5OrLater() ? GetDataFolderEx(buffer, capacity, context, info)
                        : SystemDirectoryLength(buffer, capacity);
}

DWORD GetDataFolderOrSystemDirByHandle(WCHAR* buffer, DWORD capacity, HANDLE printer) {
  return IsNt5OrLater() ? GetDataFolderByHandle(buffer, capacity, printer)
                        : SystemDirectoryLength(buffer, capacity);
}

WCHAR* PathInDataFolder(WCHAR* buffer, DWORD capacity, const WCHAR* fileName, PrinterContext* context) {
  if (!buffer || !fileName || capacity == 0) return buffer;
  return AppendToDirectory(buffer, capacity, GetDataFolderOrSystemDir(buffer, capacity, context), fileName);
}

WCHAR* PathInDataFolderEx(WCHAR* buffer, DWORD capacity, const WCHAR* fileName, PrinterContext* context,
                          const PRINTER_INFO_2W* info) {
  if (!buffer || !fileName || capacity == 0) return buffer;
  return AppendToDirectory(buffer, capacity, GetDataFolderOrSystemDirEx(buffer, capacity, context, info),
                           fileName);
}
