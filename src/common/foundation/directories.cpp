/*
 * Builds paths in the driver, system and Windows directories. DriverDirectory, DriverDirFile and
 * the ResourceDllPath functions return the same work area buffer, so each call overwrites the
 * result of the one before and a caller must copy what it wants to keep. DriverIniPath has a
 * buffer of its own but may refill the shared one on the way. The other path functions write into
 * the caller's buffer. Driver paths that do not fit are emptied, not cut.
 */
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/languages.h"
#include "foundation/model_record.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "foundation/wide_text.h"

namespace {
// The leading backslash joins this to the system directory, and the trailing one lets a file name
// be appended directly.
const WCHAR kDefaultDriverSubdir[] = u"\\spool\\drivers\\w32x86\\2\\";

// The driver path cut just after its last backslash; false when it has none or does not fit.
bool DirectoryOfDriverPath(WCHAR* buffer, DWORD capacity, const WCHAR* driverPath) {
  size_t cut = 0;
  for (size_t i = 0; driverPath[i]; ++i)
    if (driverPath[i] == u'\\') cut = i + 1;
  // For "C:\drv\a.dll" the last backslash is at index 6, so cut is 7 and the buffer needs 8
  // characters for "C:\drv\" with its terminator.
  if (cut == 0 || cut + 1 > capacity) return false;
  for (size_t i = 0; i < cut; ++i) buffer[i] = driverPath[i];
  buffer[cut] = 0;
  return true;
}

// The directory of the driver's files, from the given block or a fresh level-3 query,
// else the spooler's default path under the system directory; empty when nothing fits.
bool FillDriverDirectory(HANDLE printer, WCHAR* buffer, DWORD capacity, const DRIVER_INFO_3W* given) {
  if (!buffer || capacity == 0) return false;
  buffer[0] = 0;
  const DRIVER_INFO_3W* info = given;
  void* queried = nullptr;
  if (!info) info = static_cast<const DRIVER_INFO_3W*>(queried = QueryDriverAlloc(printer, 3));
  bool done = info && info->pDriverPath && DirectoryOfDriverPath(buffer, capacity, info->pDriverPath);
  // Only a block queried here is released; a given one stays with the caller. The directory has
  // been copied out by now, so info is not used again.
  FreeMem(queried);
  if (done) return true;
  UINT length = GetSystemDirectoryW(buffer, capacity < MAX_PATH ? capacity : MAX_PATH);
  if (length == 0 || length >= capacity || !WideAppend(buffer, capacity, kDefaultDriverSubdir)) {
    buffer[0] = 0;
    return false;
  }
  return true;
}

}  // namespace

// Null means there is no context or work area; a directory that could not be found comes back as
// an empty string.
WCHAR* DriverDirectory(PrinterContext* context) {
  if (!context || !context->workArea) return nullptr;
  ContextWorkArea* area = context->workArea;
  FillDriverDirectory(context->printerHandle, area->driverDirectory, kDriverDirectoryChars, nullptr);
  return area->driverDirectory;
}

WCHAR* DriverDirectoryByHandle(HANDLE printer, WCHAR* buffer, DWORD capacity) {
  return DriverDirectoryByHandleEx(printer, buffer, capacity, nullptr);
}

WCHAR* DriverDirectoryByHandleEx(HANDLE printer, WCHAR* buffer, DWORD capacity, const DRIVER_INFO_3W* info) {
  FillDriverDirectory(printer, buffer, capacity, info);
  return buffer;
}

WCHAR* DriverDirFile(PrinterContext* context, const WCHAR* fileName) {
  WCHAR* buffer = DriverDirectory(context);
  // No separator is added, because both sources of the directory end in a backslash.
  if (buffer && buffer[0] && !WideAppend(buffer, kDriverDirectoryChars, fileName)) buffer[0] = 0;
  return buffer;
}

WCHAR* DriverIniPath(PrinterContext* context) {
  if (!context || !context->workArea) return nullptr;
  ContextWorkArea* area = context->workArea;
  WCHAR nameBuffer[kDriverIniPathChars];
  const WCHAR* name = ModelRecordWide(context, kModelSlotDriverIniName, nameBuffer, kDriverIniPathChars);
  area->driverIniPath[0] = 0;
  if (!name || !name[0]) return area->driverIniPath;
  // A colon in second place marks a full path, which is taken as it is; other names are put in the
  // driver directory.
  if (name[1] == u':') {
    WideCopy(area->driverIniPath, kDriverIniPathChars, name);
    return area->driverIniPath;
  }
  const WCHAR* directory = DriverDirectory(context);
  if (WideCopy(area->driverIniPath, kDriverIniPathChars, directory) &&
      !WideAppend(area->driverIniPath, kDriverIniPathChars, name))
    area->driverIniPath[0] = 0;
  return area->driverIniPath;
}

WCHAR* ResourceDllPath(PrinterContext* context, const WCHAR* dllName) {
  return ResourceDllPathFor(context, dllName, LanguageCode(context));
}

WCHAR* ResourceDllPathFor(PrinterContext* context, const WCHAR* dllName, const char* languageCode) {
  WCHAR* buffer = DriverDirectory(context);
  if (!buffer) return nullptr;
  if (!dllName || !dllName[0] || !WideAppend(buffer, kDriverDirectoryChars, dllName)) {
    buffer[0] = 0;
    return buffer;
  }
  // The language's two letters replace the two characters before the extension's dot;
  // a name without them is left as it is, so nothing outside the file name is written.
  const WCHAR* name = FileNamePart(buffer);
  int extLength = 0;
  const WCHAR* ext = FileExtensionPart(buffer, &extLength);
  // The difference of 3 stands for two characters and the dot. In "C:\drv\resUS.dll" the extension
  // starts at index 13, so with the code "JP" indexes 10 and 11 change and the name becomes
  // "resJP.dll".
  if (languageCode && languageCode[0] && languageCode[1] && ext != name && ext - name >= 3 &&
      ext[-1] == u'.') {
    WCHAR* letters = buffer + (ext - buffer) - 3;
    // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended into a
    // different wide character.
    letters[0] = static_cast<WCHAR>(static_cast<unsigned char>(languageCode[0]));
    letters[1] = static_cast<WCHAR>(static_cast<unsigned char>(languageCode[1]));
  }
  return buffer;
}

// Looks at the finished path, in which ResourceDllPath has already put the language's letters.
// With a three-letter extension such as "JP.DLL" the two letters are the sixth and fifth
// characters from the end.
int IsJapaneseResourceDll(PrinterContext* context, const WCHAR* dllName) {
  const WCHAR* path = ResourceDllPath(context, dllName);
  size_t length = WideLength(path);
  if (length < 6) return 0;
  WCHAR first = WideFoldAscii(path[length - 6]);
  WCHAR second = WideFoldAscii(path[length - 5]);
  return (first == u'J' && second == u'P') ? 1 : 0;
}

WCHAR* PathInDriverDirByHandle(WCHAR* buffer, DWORD capacity, const WCHAR* fileName, HANDLE printer) {
  return PathInDriverDirEx(buffer, capacity, fileName, printer, nullptr);
}

// Has no spooler default to fall back on: without a driver path the buffer keeps its earlier
// content, so a caller that tests the result must pass in an empty one.
WCHAR* PathInDriverDirEx(WCHAR* buffer, DWORD capacity, const WCHAR* fileName, HANDLE printer,
                         const DRIVER_INFO_3W* given) {
  if (!buffer || !fileName || capacity == 0) return buffer;
  const DRIVER_INFO_3W* info = given;
  void* queried = nullptr;
  if (!info) info = static_cast<const DRIVER_INFO_3W*>(queried = QueryDriverAlloc(printer, 3));
  if (info && info->pDriverPath) {
    if (!DirectoryOfDriverPath(buffer, capacity, info->pDriverPath) ||
        !WideAppend(buffer, capacity, fileName))
      buffer[0] = 0;
  }
  FreeMem(queried);
  return buffer;
}

UINT GetSystemDir(WCHAR* buffer, DWORD capacity, PrinterContext*) {
  return GetSystemDirectoryW(buffer, capacity);
}

WCHAR* PathInSystemDir(WCHAR* buffer, DWORD capacity, const WCHAR* fileName) {
  if (!buffer || !fileName || capacity == 0) return buffer;
  return AppendToDirectory(buffer, capacity, GetSystemDirectoryW(buffer, capacity), fileName);
}

WCHAR* PathInWindowsDir(WCHAR* buffer, DWORD capacity, const WCHAR* fileName) {
  if (!buffer || !fileName || capacity == 0) return buffer;
  return AppendToDirectory(buffer, capacity, GetWindowsDirectoryW(buffer, capacity), fileName);
}

// Needs at least one leading "..\", and each one removes a component of the system directory. From
// "C:\Windows\system32", "..\inf\a.inf" gives "C:\Windows\inf\a.inf" and "..\..\x" gives "C:\x".
WCHAR* PathRelativeToSystemDir(WCHAR* buffer, DWORD capacity, const WCHAR* relativePath) {
  if (!buffer || !relativePath || capacity == 0) return buffer;
  int levels = 0;
  const WCHAR* rest = relativePath;
  while (rest[0] == u'.' && rest[1] == u'.' && rest[2] == u'\\') {
    ++levels;
    rest += 3;
  }
  UINT length = GetSystemDirectoryW(buffer, capacity);
  if (levels == 0 || length == 0 || length >= capacity) {
    buffer[0] = 0;
    return buffer;
  }
  size_t cut = 0;
  for (size_t i = length; i-- > 0 && levels > 0;)
    if (buffer[i] == u'\\' && --levels == 0) cut = i;
  // Levels left over mean that the path climbs above the drive root. The sum counts the kept part
  // with its backslash, the rest and the terminator.
  if (levels != 0 || cut + 1 + WideLength(rest) + 1 > capacity) {
    buffer[0] = 0;
    return buffer;
  }
  buffer[cut + 1] = 0;
  WideAppend(buffer, capacity, rest);
  return buffer;
}

// Rewrites the path in place and returns 1 when it then starts at a drive. A path that already has
// its colon in second place is left alone; one with neither prefix returns 0 unchanged.
int ExpandSystemPrefix(WCHAR* path, DWORD capacity, PrinterContext*) {
  if (!path || capacity == 0 || !path[0]) return 0;
  if (path[1] == u':') return 1;
  static const WCHAR kSystemDrive[] = u"%SYSTEMDRIVE%";
  static const WCHAR kSystemRoot[] = u"%SYSTEMROOT%";
  size_t length = WideLength(path);
  if (length >= MAX_PATH) return 0;
  WCHAR rest[MAX_PATH];
  if (WideStartsWithNoCase(path, kSystemDrive)) {
    // The rest is saved first because the next call writes the system directory over the same
    // buffer.
    WideCopy(rest, MAX_PATH, path + WideLength(kSystemDrive));
    UINT dirLength = GetSystemDirectoryW(path, capacity);
    // The 4 covers the three characters of the drive root and the terminator.
    if (dirLength < 3 || dirLength >= capacity || capacity < WideLength(rest) + 4) {
      path[0] = 0;
      return 0;
    }
    path[3] = 0;
    // The rest usually begins with its own backslash; the drive root already has one.
    WideAppend(path, capacity, rest[0] == u'\\' ? rest + 1 : rest);
    return path[0] ? 1 : 0;
  }
  if (WideStartsWithNoCase(path, kSystemRoot)) {
    WideCopy(rest, MAX_PATH, path + WideLength(kSystemRoot));
    PathInWindowsDir(path, capacity, rest[0] == u'\\' ? rest + 1 : rest);
    return path[0] ? 1 : 0;
  }
  return 0;
}
