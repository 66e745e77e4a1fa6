/*
 * Builds the per-user directory and the paths of the INI and rsr files placed in it. The search
 * starts from the calling user's Windows profile and can fall back to the printer's data folder,
 * and a fixed subfolder is then added. The context versions first look at the INI path cached in
 * the work area, because its directory, once built, stands for the per-user directory. Building
 * the INI path fills that same cache. A join that does not fit gives an empty buffer, not a cut
 * path.
 */
#include "context/template_context.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/model_record.h"
#include "foundation/os_env.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"

namespace {
typedef BOOL (*ProfileDirectoryProc)(HANDLE token, LPWSTR directory, LPDWORD size);

// The thread's token comes first, so that on an impersonating thread the profile is the
// impersonated user's. The process token is used only when the thread has none; another error
// fails. The caller closes the handle.
bool OpenCallerToken(HANDLE* token) {
  if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token)) return true;
  if (GetLastError() != static_cast<DWORD>(ERROR_NO_TOKEN)) return false;
  return OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token) != 0;
}

bool AskUserEnv(WCHAR* buffer, DWORD capacity) {
  HMODULE userEnv = LoadLibraryW(u"UserEnv.dll");
  if (!userEnv) return false;
  bool found = false;
  HANDLE token = nullptr;
  auto ask = winsub::ProcAs<ProfileDirectoryProc>(GetProcAddress(userEnv, "GetUserProfileDirectoryW"));
  if (ask && OpenCallerToken(&token)) {
    DWORD size = capacity;
    found = ask(token, buffer, &size) != 0;
    CloseHandle(token);
  }
  FreeLibrary(userEnv);
  return found;
}

// The user's profile directory, else (unless told not to) the printer's data folder.
int ProfileDirectory(WCHAR* buffer, DWORD capacity, HANDLE printer, int noFallback,
                     const PRINTER_INFO_2W* info) {
  if (!buffer || capacity == 0) return 0;
  if (AskUserEnv(buffer, capacity)) return 1;
  // A failed query may leave text behind, and without the fallback the caller must see an empty
  // buffer.
  buffer[0] = 0;
  if (noFallback) return 0;
  // A fallback that finds no folder either is a failure, not an empty success.
  return GetDataFolderByHandleEx(buffer, capacity, printer, info) > 0 ? 1 : 0;
}

DWORD Fail(WCHAR* buffer) {
  buffer[0] = 0;
  return 0;
}

// Gives the length without the terminator, or 0. On the newer systems the folder lies in the
// profile: C:\Users\ann becomes C:\Users\ann\_kolt, length 18. On older ones it lies under the
// system directory, and the last part of the profile path keeps the users apart.
DWORD UserDataDirByHandle(WCHAR* buffer, DWORD capacity, HANDLE printer, const PRINTER_INFO_2W* info,
                          int noFallback) {
  if (!buffer || capacity == 0) return 0;
  if (IsNt5OrLater()) {
    if (!ProfileDirectory(buffer, capacity, printer, noFallback, info)) return Fail(buffer);
    if (!WideAppend(buffer, capacity, u"\\_kolt")) return Fail(buffer);
    return static_cast<DWORD>(WideLength(buffer));
  }
  WCHAR profile[MAX_PATH];
  if (!ProfileDirectory(profile, MAX_PATH, printer, noFallback, info)) return Fail(buffer);
  UINT length = GetSystemDirectoryW(buffer, capacity);
  // When the buffer is too small, GetSystemDirectoryW returns the size it needs, so a length at or
  // above capacity means no usable path.
  if (length == 0 || length >= capacity) return Fail(buffer);
  if (!WideAppend(buffer, capacity, u"\\melvo\\_kolt\\") ||
      !WideAppend(buffer, capacity, FileNamePart(profile)))
    return Fail(buffer);
  return static_cast<DWORD>(WideLength(buffer));
}

// Once the context's per-user INI path is built, its directory is the per-user directory.
DWORD UserDataDir(WCHAR* buffer, DWORD capacity, PrinterContext* context, const PRINTER_INFO_2W* info) {
  if (!buffer || capacity == 0 || !context || !context->workArea) return 0;
  const WCHAR* iniPath = context->workArea->userIniPath;
  // Only a path with a drive letter counts as built. For C:\a\b.ini the name starts at 5, so cut
  // becomes 4 and the result is C:\a.
  if (iniPath[0] && iniPath[1] == u':') {
    size_t cut = static_cast<size_t>(FileNamePart(iniPath) - iniPath);
    if (cut > 0) --cut;  // drop the backslash before the file name
    if (cut + 1 > capacity) return Fail(buffer);
    for (size_t i = 0; i < cut; ++i) buffer[i] = iniPath[i];  // buffer may be the INI path itself
    buffer[cut] = 0;
    return static_cast<DWORD>(cut);
  }
  return UserDataDirByHandle(buffer, capacity, context->printerHandle, info, 0);
}

// Callers have checked the context and its work area. ex picks the query that also takes the
// driver info, and an answer other than 1 means the data folder.
bool UsesPerUserDirectory(PrinterContext* context, const DRIVER_INFO_3W* driverInfo, bool ex) {
  ContextWorkArea* area = context->workArea;
  if (area->modeWord & kModeUserPathsInDataFolder) return false;
  int terminal = ex ? IsTerminalServicesCachedEx(context->printerHandle, driverInfo)
                    : IsTerminalServicesCached(context->printerHandle);
  return terminal == 1;
}

// The result points into the work area, so the next call rewrites it. It is null only without a
// context or work area; a model without an INI name gives an empty string.
WCHAR* BuildUserIniPath(PrinterContext* context, const PRINTER_INFO_2W* printerInfo,
                        const DRIVER_INFO_3W* driverInfo, bool ex) {
  if (!context || !context->workArea) return nullptr;
  WCHAR* path = context->workArea->userIniPath;
  WCHAR nameBuffer[kUserIniPathChars];
  const WCHAR* name = ModelRecordWide(context, kModelSlotUserIniName, nameBuffer, kUserIniPathChars);
  if (!name || !name[0]) {
    path[0] = 0;
    return path;
  }
  if (name[1] == u':') {
    WideCopy(path, kUserIniPathChars, name);
    return path;
  }
  DWORD found = 0;
  // path is both the target and the cached INI path, so a path built earlier is cut back to its
  // directory here and gets the name again below.
  if (UsesPerUserDirectory(context, driverInfo, ex))
    found = UserDataDir(path, kUserIniPathChars, context, printerInfo);
  if (!found)
    found = ex ? GetDataFolderOrSystemDirEx(path, kUserIniPathChars, context, printerInfo)
               : GetDataFolderOrSystemDir(path, kUserIniPathChars, context);
  if (found && (!WideAppend(path, kUserIniPathChars, u"\\") || !WideAppend(path, kUserIniPathChars, name)))
    path[0] = 0;
  return path;
}
}  // namespace

int GetUserProfileDir(WCHAR* buffer, DWORD capacity, HANDLE printer, int noFallback) {
  return ProfileDirectory(buffer, capacity, printer, noFallback, nullptr);
}

int GetProfileDirectory(WCHAR* buffer, DWORD capacity, HANDLE printer) {
  return ProfileDirectory(buffer, capacity, printer, 0, nullptr);
}

int GetProfileDirectoryForPrinter(WCHAR* buffer, DWORD capacity, HANDLE printer, int noFallback,
                                  const PRINTER_INFO_2W* info) {
  return ProfileDirectory(buffer, capacity, printer, noFallback, info);
}

int GetProfileDirectoryEx(WCHAR* buffer, DWORD capacity, HANDLE printer, const PRINTER_INFO_2W* info) {
  return ProfileDirectory(buffer, capacity, printer, 0, info);
}

DWORD GetUserDataDir(WCHAR* buffer, DWORD capacity, PrinterContext* context) {
  return UserDataDir(buffer, capacity, context, nullptr);
}

DWORD GetUserDataDirEx(WCHAR* buffer, DWORD capacity, PrinterContext* context, const PRINTER_INFO_2W* info) {
  return UserDataDir(buffer, capacity, context, info);
}

DWORD GetUserDataDirByHandle(WCHAR* buffer, DWORD capacity, HANDLE printer) {
  return UserDataDirByHandle(buffer, capacity, printer, nullptr, 0);
}

DWORD GetUserDataDirByHandleEx(WCHAR* buffer, DWORD capacity, HANDLE printer, const PRINTER_INFO_2W* info) {
  return UserDataDirByHandle(buffer, capacity, printer, info, 0);
}

DWORD UserDataDirWithoutFallback(WCHAR* buffer, DWORD capacity, HANDLE printer, const PRINTER_INFO_2W* info) {
  return UserDataDirByHandle(buffer, capacity, printer, info, 1);
}

WCHAR* UserIniPath(PrinterContext* context) { return BuildUserIniPath(context, nullptr, nullptr, false); }

WCHAR* UserIniPathEx(PrinterContext* context, const PRINTER_INFO_2W* printerInfo,
                     const DRIVER_INFO_3W* driverInfo) {
  return BuildUserIniPath(context, printerInfo, driverInfo, true);
}

// buffer must hold MAX_PATH characters, since no capacity is passed. Kind 1 takes the per-user
// directory, other kinds the data folder or system directory. The name comes from the template
// context, as there is only a printer handle here.
int ExcIniFilePath(WCHAR* buffer, void*, int kind, HANDLE printer) {
  if (!buffer) return 0;
  DWORD length = kind == 1 ? GetUserDataDirByHandle(buffer, MAX_PATH, printer)
                           : GetDataFolderOrSystemDirByHandle(buffer, MAX_PATH, printer);
  if (length == 0) return 0;
  WCHAR nameBuffer[MAX_PATH];
  const WCHAR* name = ModelRecordWide(GetTemplateContext(), kModelSlotUserIniName, nameBuffer, MAX_PATH);
  if (!name || !WideAppend(buffer, MAX_PATH, u"\\") || !WideAppend(buffer, MAX_PATH, name)) {
    buffer[0] = 0;
    return 0;
  }
  return 1;
}

// target is filled before path is read for its file name, so path must not lie in target. The
// extension is changed last, in place.
int MakeRsrFileName(WCHAR* target, const WCHAR* path, DWORD capacity, PrinterContext* context) {
  if (!target || !path || capacity == 0 || !context || !context->workArea) return 0;
  ContextWorkArea* area = context->workArea;
  DWORD found = UsesPerUserDirectory(context, area->driverInfo, true)
                    ? GetUserDataDirEx(target, capacity, context, area->printerInfo)
                    : GetDataFolderOrSystemDirEx(target, capacity, context, area->printerInfo);
  if (found == 0) return 0;
  if (!WideAppend(target, capacity, u"\\") || !WideAppend(target, capacity, FileNamePart(path))) {
    target[0] = 0;
    return 0;
  }
  return ReplaceExtension(target, target, u"rsr", static_cast<int>(capacity));
}
