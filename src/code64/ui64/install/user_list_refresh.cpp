/*
 * Brings a user's lists up to date from the driver's own files. One entry point saves device
 * settings for queues that are not connections, adds user defaults from the driver INI, then
 * re-saves presets, quality entries, stamps and free sizes. The other follows the driver INI to a
 * default settings file, whose language section names a combined file and numbered target files,
 * and copies each target's sections out of the combined one. One heap buffer, allocated once,
 * serves both lists.
 */
#include "ui64/install/user_list_refresh.h"

#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "foundation/wide_text.h"
#include "persistence/settings_file.h"
#include "ui64/install/data_folder.h"
#include "ui64/install/install_data.h"
#include "ui64/install/installer_inis.h"
#include "ui64/module_calls/free_size_list_files.h"
#include "ui64/module_calls/preset_calls.h"
#include "ui64/module_calls/quality_list_files.h"
#include "ui64/module_calls/stamp_list_files.h"
#include "ui64/texts/font_tables.h"

namespace {
constexpr DWORD kPath = 261;
constexpr DWORD kSectionChars = 261;
// The largest section a combined list file hands to one target file.
constexpr DWORD kCombinedSectionChars = 30720;

// Describes one list to the import loop. A prefixCount of 1 copies only the language section, 3
// also "condition" and "disable", so it must not exceed the three prefixes in SplitIntoFile.
struct CombinedList {
  const WCHAR* countKey;
  const WCHAR* fileKeyFormat;  // number 0 names the combined file
  int prefixCount;             // "condition" and "disable" come before the language section
};
const CombinedList kPresetList = {u"NumDeficonfiles", u"Deficonfiles%u", 3};
const CombinedList kQualityList = {u"NumDefqualityfiles", u"Defqualityfiles%u", 1};

// Entry number of a list in the default settings file, qualified against the driver directory.
bool ListEntry(const WCHAR* defaults, const WCHAR* language, const CombinedList& list, UINT number,
               WCHAR* path, PrinterContext* context) {
  WCHAR key[64];
  wsprintfW(key, list.fileKeyFormat, number);
  IniGetString(language, key, u"", path, kPath, defaults);
  if (!path[0]) return false;
  QualifyDriverDirPath(path, kPath, context);
  return true;
}

// The sections of one target file that the combined file holds under the target's file name.
void SplitIntoFile(const WCHAR* combined, const WCHAR* target, const WCHAR* language, int prefixCount,
                   WCHAR* buffer) {
  const WCHAR* prefixes[] = {language, u"condition", u"disable"};
  for (int i = 0; i < prefixCount; ++i) {
    WCHAR section[kSectionChars];
    // The combined file keys a section by prefix plus file name: for a target a.ini,
    // [conditiona.ini] becomes [condition] in a.ini. A name too long for the buffer skips that
    // section alone.
    if (!WideCopy(section, kSectionChars, prefixes[i]) ||
        !WideAppend(section, kSectionChars, FileNamePart(target)))
      continue;
    buffer[0] = buffer[1] = 0;
    // Writing replaces the target's whole section, so a missing or empty source section is passed
    // over and the target keeps what it has.
    if (GetPrivateProfileSectionW(section, buffer, kCombinedSectionChars, combined) && buffer[0])
      WritePrivateProfileSectionW(prefixes[i], buffer, target);
  }
}

void ImportList(const WCHAR* defaults, const WCHAR* language, const CombinedList& list, WCHAR* buffer,
                PrinterContext* context) {
  WCHAR combined[kPath];
  if (!ListEntry(defaults, language, list, 0, combined, context)) return;
  UINT count = IniGetInt(language, list.countKey, 0, defaults);
  // Entry 0 is the combined file, so targets start at 1. The cap ends the loop after 65534 rounds
  // even when a stored -1 becomes a huge unsigned count.
  for (UINT i = 1; i <= count && i <= 0xFFFE; ++i) {
    WCHAR file[kPath];
    if (!ListEntry(defaults, language, list, i, file, context)) continue;
    // A listed file that does not resolve is skipped, and the entries after it are still handled.
    if (!ResolveExistingConfigFile(file, kPath, context)) continue;
    SplitIntoFile(combined, file, language, list.prefixCount, buffer);
  }
}
}  // namespace

int RefreshUserLists(PrinterContext* context, HANDLE printer) {
  if (!context) return 1;
  if (!IsConnectionQueue(context))
    SaveDeviceSettingsChangedFonts(printer ? printer : context->printerHandle, context);
  CopyDriverIniUserDefaults(context, kCopyMissingKeys, nullptr);
  ResavePresets(context);
  ResaveQualityEntries(context);
  ResaveStamps(context);
  ResaveFreeSizes(context);
  return 1;
}

int ImportDefaultListSections(PrinterContext* context) {
  WCHAR ini[kPath], language[kSectionChars], defaults[kPath] = {};
  const WCHAR* driverIni = context ? DriverIniPath(context) : nullptr;
  // Only a drive-letter path goes on. A UNC path has a backslash at index 1 and returns 1, since
  // having nothing to import counts as success.
  if (!driverIni || !WideCopy(ini, kPath, driverIni) || ini[1] != u':') return 1;
  const WCHAR* section = GetLanguageSectionCached(context);
  if (!section || !WideCopy(language, kSectionChars, section)) return 1;
  IniGetString(language, u"DefaultRst", u"", defaults, kPath, ini);
  if (!defaults[0]) return 1;
  QualifyDriverDirPath(defaults, kPath, context);
  auto* buffer = static_cast<WCHAR*>(AllocMem(kCombinedSectionChars * sizeof(WCHAR)));
  if (!buffer) return 0;
  ImportList(defaults, language, kPresetList, buffer, context);
  ImportList(defaults, language, kQualityList, buffer, context);
  FreeMem(buffer);
  return 1;
}
