#include "ui64/install/scenario_backup.h"

#include "foundation/files.h"
#include "foundation/ini_access.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "ui64/install/data_folder.h"
#include "ui64/module_calls/scenario_export.h"
#include "winsub/clock.h"
#include "winsub/format.h"
#include "winsub/windows.h"

namespace {

constexpr WCHAR kExportFolder[] = u"\\kolt";
// What the backup file's path adds to the data folder besides the base name: "\kolt", "\",
// the 14-digit stamp, "\R", the code, "1.rsb" and the terminator.
constexpr DWORD kBackupPathOverhead = 34;

// The file name's length up to its last '.', or -1 without one.
int BaseNameLength(const WCHAR* file) {
  const WCHAR* name = FileNamePart(file);
  int length = -1;
  for (int i = 0; name[i]; ++i)
    if (name[i] == u'.') length = i;
  return length;
}

// The data folder followed by "\kolt"; false when it cannot be determined or does not fit.
bool ExportFolder(WCHAR* folder, PrinterContext* context) {
  folder[0] = 0;
  return GetDataFolder(folder, MAX_PATH, context) && folder[0] && WideAppend(folder, MAX_PATH, kExportFolder);
}

// A backup file is "<data folder>\kolt\<folder>\<file>": one folder level, no relative step.
bool IsBackupFile(const WCHAR* path, PrinterContext* context) {
  WCHAR root[MAX_PATH];
  if (!ExportFolder(root, context) || !WideAppend(root, MAX_PATH, u"\\")) return false;
  if (!WideStartsWithNoCase(path, root)) return false;
  const WCHAR* rest = path + WideLength(root);
  int separators = 0;
  for (const WCHAR* p = rest; *p; ++p) {
    if (*p == u'/') return false;
    if (*p == u'\\') ++separators;
  }
  if (separators != 1 || rest[0] == u'\\' || rest[0] == u'.') return false;
  const WCHAR* name = FileNamePart(rest);
  return name[0] && !(name[0] == u'.' && (!name[1] || (name[1] == u'.' && !name[2])));
}

}  // namespace

int MakeScenarioBackupPath(const WCHAR* file, WCHAR* destination, PrinterContext* context) {
  if (!destination) return 0;
  for (DWORD i = 0; i < MAX_PATH; ++i) destination[i] = 0;
  if (!file || !context || WideLength(file) >= MAX_PATH) return 0;
  int baseLength = BaseNameLength(file);
  if (baseLength < 0) return 0;
  WCHAR folder[MAX_PATH] = {};
  if (!GetDataFolder(folder, MAX_PATH, context) || !folder[0]) return 0;
  int room = static_cast<int>(MAX_PATH - kBackupPathOverhead) - static_cast<int>(WideLength(folder));
  if (room < 0) return 0;
  if (baseLength > room) baseLength = room;

  int result = CreateSharedDataFolderForContext(context);
  WideAppend(folder, MAX_PATH, kExportFolder);
  if (result) result = CreateDirectoryIfMissing(folder);

  SYSTEMTIME now = {};
  GetLocalTime(&now);
  WCHAR stamp[24];
  wsprintfW(stamp, u"\\%04d%02d%02d%02d%02d%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
            now.wSecond);
  WCHAR code[kNameCodeChars + 1];
  FormatBase36Code(PseudoSecondsSince1970(&now), code);
  WCHAR base[MAX_PATH];
  lstrcpynW(base, FileNamePart(file), baseLength + 1);
  if (!WideAppend(folder, MAX_PATH, stamp) || !WideAppend(folder, MAX_PATH, base)) return 0;
  if (result) result = CreateDirectoryIfMissing(folder);

  WCHAR name[16];
  wsprintfW(name, u"\\R%s1.rsb", code);
  WideCopy(destination, MAX_PATH, folder);
  return WideAppend(destination, MAX_PATH, name) ? result : 0;
}

int RemoveFileFolder(const WCHAR* path) {
  if (!path) return 0;
  const WCHAR* name = FileNamePart(path);
  if (name == path || static_cast<DWORD>(name - path) + 4 > MAX_PATH) return 0;
  WCHAR pattern[MAX_PATH];
  lstrcpynW(pattern, path, static_cast<int>(name - path) + 1);
  if (!WideAppend(pattern, MAX_PATH, u"*.*") || !DeleteFilesByPattern(pattern)) return 0;
  pattern[name - path - 1] = 0;
  return RemoveDirectoryW(pattern) ? 1 : 0;
}

int DeleteScenarioExport(const WCHAR* file, PrinterContext* context) {
  WCHAR list[MAX_PATH];
  if (!file || !ReplaceExtension(list, file, u"lst", MAX_PATH) || !FileExists(list)) return 1;
  WCHAR backup[MAX_PATH] = {};
  IniGetString(u"ScenarioInstallData", u"DefaultRst", u"", backup, MAX_PATH, list);
  // The list file is the user's to edit: a backup named outside the export folder stays.
  if (IsBackupFile(backup, context)) RemoveFileFolder(backup);
  DeleteFileForced(list);
  return 1;
}
