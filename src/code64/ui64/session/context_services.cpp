/*
 * Creates printer contexts through thin wrappers and works out the names, directories and INI
 * paths that go with a printer. Functions that take a printer handle write into the caller's
 * buffer, while those that take a context mostly write into fields of its work area and return a
 * pointer to them, which the caller must not free. File names come from the model record and are
 * joined to a directory found by asking the spooler or, failing that, built from the system
 * directory. Most path functions clear their target first, so an empty string is the usual sign of
 * failure.
 */
#include "ui64/session/context_services.h"

#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "foundation/languages.h"
#include "foundation/model_record.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "foundation/text_convert.h"
#include "foundation/wide_text.h"
#include "ui64/printer/resource_paths.h"
#include "winsub/sysinfo.h"

namespace {
constexpr DWORD kNupPostKindAt = 446;
constexpr DWORD kDriverInfoLevel = 3;
constexpr DWORD kPrinterInfoLevel = 2;
// Used for two things here: the work area's context kind and the kind argument of
// ExcIniFilePathEx.
constexpr WORD kKindPerUser = 1;
// Starts with a backslash because the system directory normally comes without one at its end, and
// ends with one so that a file name can follow directly.
constexpr WCHAR kFallbackDriverDir[] = u"\\spool\\drivers\\w32x86\\2\\";

ContextWorkArea* AreaOf(PrinterContext* context) { return context ? context->workArea : nullptr; }

// pPrinterName of info when shorter than capacity, then a connection's name rebuilt; the
// buffer as it was without a name.
WCHAR* CopyPrinterName(HANDLE printer, WCHAR* buffer, DWORD capacity, const PRINTER_INFO_2W* info) {
  if (!buffer) return nullptr;
  if (!info || !info->pPrinterName) return buffer;
  // Strictly shorter, to leave room for the closing zero: a capacity of 260 takes names of up to
  // 259 characters.
  if (WideLength(info->pPrinterName) < capacity) WideCopy(buffer, capacity, info->pPrinterName);
  RebuildConnectionName(printer, buffer, capacity);
  return buffer;
}

// The name of a model-record slot appended to a directory in buffer; empty when it does not fit.
WCHAR* AppendModelName(WCHAR* buffer, DWORD capacity, int slot) {
  WCHAR name[MAX_PATH];
  // An empty buffer means the directory was not found; a bare file name must not pass for a path,
  // so it stays empty.
  if (!buffer[0] || !ModelRecordWide(GetTemplateContext(), slot, name, MAX_PATH) ||
      !WideAppend(buffer, capacity, name))
    buffer[0] = 0;
  return buffer;
}
}  // namespace

PrinterContext* AcquireContextForMode(HANDLE printer, HANDLE secondPrinter, const WCHAR* printerName,
                                      DWORD mode, const PRINTER_INFO_2W* printerInfo) {
  return AcquirePrinterContextEx(printer, secondPrinter, const_cast<WCHAR*>(printerName), 0, mode, 0,
                                 printerInfo);
}

void DisposePrinterContext(PrinterContext* context, WORD reason) { DestroyPrinterContext(context, reason); }

// Passes 0 for both the kind flags and the variant. CreateContextForKind and
// CreateContextWithOption make the same call with one of the two supplied.
PrinterContext* CreateContextForMode(HANDLE printer, HANDLE secondPrinter, const WCHAR* printerName,
                                     DWORD mode, const PRINTER_INFO_2W* printerInfo,
                                     const DRIVER_INFO_3W* driverInfo) {
  return CreatePrinterContext(printer, secondPrinter, const_cast<WCHAR*>(printerName), 0, mode, 0,
                              printerInfo, driverInfo);
}

PrinterContext* CreateContextForKind(HANDLE printer, HANDLE secondPrinter, const WCHAR* printerName,
                                     WORD kindFlags, DWORD mode, const PRINTER_INFO_2W* printerInfo,
                                     const DRIVER_INFO_3W* driverInfo) {
  return CreatePrinterContext(printer, secondPrinter, const_cast<WCHAR*>(printerName), kindFlags, mode, 0,
                              printerInfo, driverInfo);
}

PrinterContext* CreateContextWithOption(HANDLE printer, HANDLE secondPrinter, const WCHAR* printerName,
                                        DWORD mode, int variant, const PRINTER_INFO_2W* printerInfo,
                                        const DRIVER_INFO_3W* driverInfo) {
  return CreatePrinterContext(printer, secondPrinter, const_cast<WCHAR*>(printerName), 0, mode, variant,
                              printerInfo, driverInfo);
}

// The capacity argument is ignored: the buffer must hold MAX_PATH characters.
WCHAR* DriverNameByHandle(HANDLE printer, WCHAR* buffer, DWORD) {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
  // Copy before the free below, as the name lies inside the queried block.
  if (info && info->pDriverName) WideCopy(buffer, MAX_PATH, info->pDriverName);
  FreeMem(info);
  // Without a name from the printer, the fallback name of the model record is used.
  if (!buffer[0] && !ModelRecordWide(GetTemplateContext(), kModelSlotFallbackDriverName, buffer, MAX_PATH))
    buffer[0] = 0;
  return buffer;
}

// Needs a buffer of MAX_PATH characters whatever capacity is passed.
WCHAR* DriverIniPathByHandle(HANDLE printer, WCHAR* buffer, DWORD) {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  WCHAR name[MAX_PATH];
  if (!ModelRecordWide(GetTemplateContext(), kModelSlotDriverIniName, name, MAX_PATH) || !name[0])
    return buffer;
  // A colon in second place means a full path with a drive letter, such as C:\x.ini, which is
  // taken as it stands.
  if (name[1] == u':') {
    WideCopy(buffer, MAX_PATH, name);
    return buffer;
  }
  // No separator is added, so the directory has to end with a backslash. If either step fails, the
  // buffer is emptied and no half path remains.
  if (!DriverDirectoryByHandle(printer, buffer, MAX_PATH) || !WideAppend(buffer, MAX_PATH, name))
    buffer[0] = 0;
  return buffer;
}

BYTE GetDmNupPostKind(const BYTE* image) { return image ? image[kNupPostKindAt] : 0; }

// Information handed in by the caller goes before the copy kept in the work area.
WCHAR* CachePrinterName(PrinterContext* context, const PRINTER_INFO_2W* printerInfo) {
  ContextWorkArea* area = AreaOf(context);
  if (!area) return nullptr;
  return PrinterNameWithServerEx(context, printerInfo ? printerInfo : area->printerInfo);
}

WCHAR* CachedPrinterSection(const void*, PrinterContext* context) {
  return CachePrinterName(context, nullptr);
}

const WCHAR* BatchInstallSection() { return u"BatchInstallDone"; }

// Returns 1 in every case, also when there is no buffer to fill, so the result says nothing about
// success.
int GetWindowsDir(WCHAR* buffer, DWORD capacity) {
  // One Windows directory for every user here: the system form and the plain one agree.
  if (buffer && capacity) GetWindowsDirectoryW(buffer, capacity);
  return 1;
}

WCHAR* PathInUserDataDirByHandle(WCHAR* buffer, DWORD capacity, const WCHAR* name, HANDLE printer) {
  if (!buffer || !name || capacity == 0) return buffer;
  DWORD length = GetUserDataDirByHandle(buffer, capacity, printer);
  // A length of 0 means there is no user data directory; the name alone is not returned in its
  // place.
  if (length == 0) {
    buffer[0] = 0;
    return buffer;
  }
  return AppendToDirectory(buffer, capacity, length, name);
}

WCHAR* PrinterNameByHandle(HANDLE printer, WCHAR* buffer, DWORD capacity) {
  if (!buffer) return nullptr;
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, kPrinterInfoLevel));
  CopyPrinterName(printer, buffer, capacity, info);
  FreeMem(info);
  return buffer;
}

WCHAR* PrinterNameFromInfo(HANDLE printer, WCHAR* buffer, DWORD capacity,
                           const PRINTER_INFO_2W* printerInfo) {
  return CopyPrinterName(printer, buffer, capacity, printerInfo);
}

// Falls back to "us" without a work area, and for a per-user context whose help file name cannot
// be found. In that kind of context the language is read from the help file's name instead of
// being asked for directly.
const char* HelpLanguageOfContext(PrinterContext* context) {
  ContextWorkArea* area = AreaOf(context);
  if (!area) return "us";
  if (area->contextKind != kKindPerUser) return GetHelpLanguage(context);
  WCHAR name[MAX_PATH];
  return HelpFileBaseName(name, MAX_PATH, context) ? HelpFileLanguageCode(name, context) : "us";
}

WCHAR* CacheHelpLanguageCode(PrinterContext* context) {
  ContextWorkArea* area = AreaOf(context);
  if (!area) return nullptr;
  const char* code = HelpLanguageOfContext(context);
  // A null code is stored as an empty string, so the field does not keep an older language.
  AnsiToWide(area->languageCode, code ? code : "", kLanguageCodeChars);
  return area->languageCode;
}

int ExcIniFilePathEx(WCHAR* buffer, DWORD, int kind, HANDLE printer, const PRINTER_INFO_2W* printerInfo) {
  if (!buffer) return 0;
  buffer[0] = 0;
  // Kind 1 looks in the user's data directory, any other kind in the printer's data folder.
  DWORD length = kind == kKindPerUser ? GetUserDataDirByHandleEx(buffer, MAX_PATH, printer, printerInfo)
                                      : GetDataFolderByHandleEx(buffer, MAX_PATH, printer, printerInfo);
  if (length == 0) {
    buffer[0] = 0;
    return 0;
  }
  WCHAR name[MAX_PATH];
  if (!ModelRecordWide(GetTemplateContext(), kModelSlotUserIniName, name, MAX_PATH)) return 0;
  AppendToDirectory(buffer, MAX_PATH, length, name);
  // Success is judged by the buffer, which is empty if the name could not be joined.
  return buffer[0] ? 1 : 0;
}

WCHAR* DriverDirectoryEx(PrinterContext* context, const DRIVER_INFO_3W* driverInfo) {
  ContextWorkArea* area = AreaOf(context);
  if (!area) return nullptr;
  WCHAR* directory = area->driverDirectory;
  directory[0] = 0;
  // Holds only what is allocated here, so the free below never touches information the caller
  // passed in.
  DRIVER_INFO_3W* queried = nullptr;
  if (!driverInfo) {
    queried = static_cast<DRIVER_INFO_3W*>(QueryDriverAlloc(context->printerHandle, kDriverInfoLevel));
    driverInfo = queried;
  }
  if (driverInfo && driverInfo->pDriverPath &&
      WideCopy(directory, kDriverDirectoryChars, driverInfo->pDriverPath)) {
    WCHAR* cut = nullptr;
    // Finds the last backslash and cuts behind it: C:\a\b.dll becomes C:\a\, ready for a file name
    // to be appended.
    for (WCHAR* p = directory; *p; ++p)
      if (*p == u'\\') cut = p + 1;
    if (cut) *cut = 0;
  }
  // Safe only after the copy, since the driver path points into this block.
  FreeMem(queried);
  if (directory[0]) return directory;
  // Last resort when the driver information gave no path: C:\Windows\system32 becomes
  // C:\Windows\system32\spool\drivers\w32x86\2\.
  UINT length = GetSystemDirectoryW(directory, kDriverDirectoryChars);
  if (length == 0 || !WideAppend(directory, kDriverDirectoryChars, kFallbackDriverDir)) directory[0] = 0;
  return directory;
}

WCHAR* DriverIniPathEx(PrinterContext* context, const DRIVER_INFO_3W* driverInfo) {
  ContextWorkArea* area = AreaOf(context);
  if (!area) return nullptr;
  WCHAR* path = area->driverIniPath;
  path[0] = 0;
  WCHAR name[MAX_PATH];
  if (!ModelRecordWide(GetTemplateContext(), kModelSlotDriverIniName, name, MAX_PATH) || !name[0])
    return path;
  // A full path needs no driver directory, so the driver is not queried and the work area's
  // directory field stays as it was.
  if (name[1] == u':') {
    WideCopy(path, kDriverIniPathChars, name);
    return path;
  }
  // Also refreshes the driver directory in the work area, which the path is then built from.
  WCHAR* directory = DriverDirectoryEx(context, driverInfo);
  if (!directory || !WideCopy(path, kDriverIniPathChars, directory) ||
      !WideAppend(path, kDriverIniPathChars, name))
    path[0] = 0;
  return path;
}

WCHAR* InstallIniPath(PrinterContext* context) {
  ContextWorkArea* area = AreaOf(context);
  if (!area) return nullptr;
  // The result lives in the shared scratch field, so copy it before anything else writes there.
  WCHAR* path = area->scratchText;
  path[0] = 0;
  WCHAR* directory = DriverDirectory(context);
  if (!directory || !WideCopy(path, kScratchTextChars, directory)) return path;
  return AppendModelName(path, kScratchTextChars, kModelSlotInstallIniName);
}

WCHAR* DriverDirFileByHandle(HANDLE printer, WCHAR* buffer, const WCHAR* name) {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  // A null name, an unknown directory and a path that is too long all end as an empty buffer,
  // which must hold MAX_PATH characters.
  if (!name || !DriverDirectoryByHandle(printer, buffer, MAX_PATH) || !WideAppend(buffer, MAX_PATH, name))
    buffer[0] = 0;
  return buffer;
}
