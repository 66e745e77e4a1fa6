/*
 * Removes and rewrites stamps of the printer's list, and loads stamps from the driver-directory
 * INI or a given settings file. The list operations use the context's current settings as their
 * carrier: a stamp is selected into them and saved from there, between a push and a pop of the
 * devmode snapshot. The loading calls funnel into one: an index becomes a section name, and that
 * section is entered for the duration of a single settings load.
 */
#include "ui64/module_calls/stamp_list_files.h"

#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"

namespace {
constexpr DWORD kSectionChars = 64;
constexpr WCHAR kCountKey[] = u"StampCount";

// The driver-directory INI's path, copied: the work area's buffer is rebuilt by other lookups.
bool CopyDriverIniPath(PrinterContext* context, WCHAR* path) {
  path[0] = 0;
  const WCHAR* ini = context ? DriverIniPath(context) : nullptr;
  return ini && ini[0] && WideCopy(path, kUserIniPathChars, ini);
}
}  // namespace

int DeleteStamp(PrinterContext* context, int index) {
  if (!context || !context->workArea) return 0;
  int count = GetStampCount(context);
  // With an empty list every index is refused here, so the count is never lowered below 0.
  if (index < 0 || index >= count) return 0;
  // The count keeps naming every stamp while they move down: a kill leaves one stamp listed
  // twice at worst, never one lost. Each save stays inside the count, so it never raises it.
  PushDevmodeSnapshot(context);
  // Ascending order matters: each stamp is read before its own slot is overwritten. Deleting index
  // 1 of 4 saves 2 into 1, then 3 into 2, and the count becomes 3. For the last stamp the loop
  // does not run and only the count changes.
  for (int from = index + 1; from < count; ++from) {
    SelectStamp(context, from);
    SaveStamp(context, from - 1);
  }
  PopDevmodeSnapshot(context, 1);
  int lowered = SetStampCount(context, count - 1);
  PresetSnapshot(context, nullptr, kPresetSnapshotFree);
  return lowered;
}

int ResaveStamps(PrinterContext* context) {
  if (!context || !context->workArea) return 0;
  int count = GetStampCount(context);
  PushDevmodeSnapshot(context);
  for (int index = 0; index < count; ++index) {
    SelectStamp(context, index);
    SaveStamp(context, index);
  }
  PopDevmodeSnapshot(context, 1);
  return 1;
}

int GetDriverIniStampCount(PrinterContext* context) {
  WCHAR ini[kUserIniPathChars];
  if (!CopyDriverIniPath(context, ini)) return 0;
  WCHAR language[kLanguageCodeChars];
  ListLanguageCode(context, language, kLanguageCodeChars);
  return ReadStampCount(ini, language);
}

// The smaller of the INI's count and kInstalledStamps; 0 when the INI path cannot be had.
int ProtectedStampCount(PrinterContext* context) {
  int installed = GetDriverIniStampCount(context);
  if (installed < 0) return 0;
  return installed < kInstalledStamps ? installed : kInstalledStamps;
}

int LoadDriverIniStamp(PrinterContext* context, int index) {
  WCHAR ini[kUserIniPathChars];
  return CopyDriverIniPath(context, ini) ? LoadStampFromFile(ini, index, context) : 0;
}

int LoadDriverIniStampSection(PrinterContext* context, const WCHAR* section) {
  WCHAR ini[kUserIniPathChars];
  return CopyDriverIniPath(context, ini) ? LoadStampSectionFromFile(ini, section, context) : 0;
}

int ReadStampCount(const WCHAR* file, const WCHAR* section) {
  if (!file || !section) return 0;
  auto count = static_cast<int>(IniGetInt(section, kCountKey, 0, file));
  // A stored -1 counts as 0, the same as a missing key.
  return count < 0 ? 0 : count;
}

int LoadStampFromFile(const WCHAR* file, int index, PrinterContext* context) {
  WCHAR section[kSectionChars];
  if (!context || index < 0 || !StampKeyName(section, kSectionChars, index, context)) return 0;
  return LoadStampSectionFromFile(file, section, context);
}

int LoadStampSectionFromFile(const WCHAR* file, const WCHAR* section, PrinterContext* context) {
  if (!context || !file || !section) return 0;
  // The scope lives until the return, so it still holds while the load runs.
  ListSectionScope scope(context, section);
  if (!scope.Entered()) return 0;
  return LoadSettingsFile(context->printerHandle, file, kListMaskStamp, context);
}
