// The paths of configuration files as installer INI files write them ("%windir%", "%sysdir%",
// relative forms), and the names of a settings file's delivered and data-folder copies.
#include "foundation/context_records.h"
#include "foundation/os_env.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "persistence/settings_file.h"

namespace {
// Turns the path forms of configuration text into full paths and derives the names of related
// copies. PrefixOf finds which folder a leading marker stands for, and ResolveConfigFilePath
// rebuilds the path in the caller's own buffer on that folder. ResolveExistingConfigFile runs it
// in driver mode and then checks the shape of the file name. The copy names are built apart from
// this, from the data folder and the last part of the source path.
enum class Prefix { kWindir, kSysdir, kParent, kCurrent, kNone };

// The parent form leaves its "..\" in rest, because the folder is worked out from the whole
// relative path. The other markers are cut off with the backslashes after them, so
// "%windir%\a.ini" leaves "a.ini".
Prefix PrefixOf(const WCHAR* path, const WCHAR** rest) {
  struct Row {
    const WCHAR* text;
    Prefix prefix;
  };
  const Row rows[] = {{u"%windir%", Prefix::kWindir},
                      {u"%sysdir%", Prefix::kSysdir},
                      {u"..\\", Prefix::kParent},
                      {u".\\", Prefix::kCurrent}};
  for (const Row& row : rows) {
    if (!WideStartsWithNoCase(path, row.text)) continue;
    *rest = row.prefix == Prefix::kParent ? path : path + WideLength(row.text);
    while (row.prefix != Prefix::kParent && **rest == u'\\') ++*rest;
    return row.prefix;
  }
  *rest = path;
  return Prefix::kNone;
}
}  // namespace

int ResolveConfigFilePath(WCHAR* path, DWORD capacity, int mode, PrinterContext* context) {
  if (!path || capacity == 0) return 0;
  // A path with a colon second counts as already full and stays as it is.
  if (path[0] && path[1] == u':') return 1;
  size_t length = WideLength(path);
  WCHAR source[MAX_PATH];
  const WCHAR* rest = nullptr;
  Prefix prefix = PrefixOf(path, &rest);
  // rest points into path, which is both input and output, so the text is copied out before path
  // is cleared below.
  if (length >= MAX_PATH || !WideCopy(source, MAX_PATH, rest)) {
    path[0] = 0;
    return 0;
  }
  bool driverMode = mode == 1 && IsNt5OrLater();
  HANDLE printer = context ? context->printerHandle : nullptr;
  ContextWorkArea* area = context ? context->workArea : nullptr;
  const DRIVER_INFO_3W* driverInfo = area ? area->driverInfo : nullptr;
  path[0] = 0;
  switch (prefix) {
    case Prefix::kWindir:
      if (driverMode)
        PathInDriverDirEx(path, capacity, source, printer, driverInfo);
      else
        PathInWindowsDir(path, capacity, source);
      break;
    case Prefix::kSysdir:
      if (driverMode && context)
        PathInDataFolderEx(path, capacity, source, context, area ? area->printerInfo : nullptr);
      else
        PathInSystemDir(path, capacity, source);
      break;
    case Prefix::kParent:
      PathRelativeToSystemDir(path, capacity, source);
      break;
    case Prefix::kCurrent:
    case Prefix::kNone:
      if (driverMode)
        PathInDriverDirEx(path, capacity, source, printer, driverInfo);
      else
        PathInSystemDir(path, capacity, source);
      break;
  }
  // Success is judged only by whether the chosen helper left text in path.
  return path[0] ? 1 : 0;
}

int ResolveExistingConfigFile(WCHAR* path, DWORD capacity, PrinterContext* context) {
  if (!ResolveConfigFilePath(path, capacity, 1, context)) return 0;
  int baseLength = 0;
  const WCHAR* name = FileNamePart(path);
  // A path that ends in a folder, or whose name starts with a dot, is refused, though path has
  // been rewritten by then.
  if (!name || name[0] == u'.' || !name[0]) return 0;
  FileBaseNamePart(path, &baseLength);
  return baseLength > 0 && HasShortExtensionFlag(path) ? 1 : 0;
}

int MakeRsdFileName(WCHAR* dst, const WCHAR* src, DWORD capacity) {
  return ReplaceExtension(dst, src, u"rsd", static_cast<int>(capacity));
}

int MakeDataFolderCopyName(WCHAR* dst, const WCHAR* src, DWORD capacity, DWORD flags,
                           PrinterContext* context) {
  if (!dst || !src || capacity == 0) return 0;
  dst[0] = 0;
  const WCHAR* name = FileNamePart(src);
  if (!name || !name[0]) return 0;
  DWORD length = GetDataFolder(dst, capacity, context);
  if (length == 0) {
    dst[0] = 0;
    return 0;
  }
  // The separator is added only when the folder lacks one, so "X:\d" and "X:\d\" give the same
  // name.
  if (!(length > 0 && dst[length - 1] == u'\\') && !WideAppend(dst, capacity, u"\\")) {
    dst[0] = 0;
    return 0;
  }
  if (!WideAppend(dst, capacity, name)) {
    dst[0] = 0;
    return 0;
  }
  // The preset flag wins when both are set; with neither, the source's extension stays. "a.rsr"
  // with only the quality flag becomes "a.rsq".
  const WCHAR* extension = (flags & kRstPresetItems) ? u"rsd" : (flags & kRstQualityItems) ? u"rsq" : nullptr;
  if (extension && !ReplaceExtension(dst, dst, extension, static_cast<int>(capacity))) return 0;
  return 1;
}

int MakeRsqCopyName(WCHAR* dst, const WCHAR* src, DWORD capacity, PrinterContext* context) {
  return MakeDataFolderCopyName(dst, src, capacity, kRstQualityItems, context);
}
