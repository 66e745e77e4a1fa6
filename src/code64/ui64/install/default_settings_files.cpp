/*
 * Puts in place what a driver's deployment INI and its default settings file list: plain files,
 * presets, quality files, custom sizes and stamps. InstallDefaultSettings takes the path from the
 * driver INI to the settings file it names and passes that on to the preset and quality installers
 * with the copy flags. InstallDefaultsFromFile does the adding for a given file. The imports of
 * sizes and stamps use the context's items as a staging area: an entry is loaded into them and
 * saved from there before the next one. Listed keys are numbered from 1, stored entries from 0.
 */
#include "ui64/install/default_settings_files.h"

#include <cstring>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/files.h"
#include "foundation/ini_access.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/trace.h"
#include "kolt/settings_file.h"
#include "persistence/device_store.h"
#include "persistence/lists/default_presets.h"
#include "persistence/lists/user_lists.h"
#include "persistence/settings_file.h"
#include "settings/capabilities/capabilities.h"
#include "settings/devmode/environment_setters.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/install/data_folder.h"
#include "ui64/install/install_data.h"
#include "ui64/install/installer_defaults.h"
#include "ui64/install/user_list_refresh.h"
#include "ui64/module_calls/quality_list_files.h"
#include "ui64/module_calls/stamp_list_files.h"
#include "ui64/session/context_services.h"
#include "winsub/format.h"

namespace {

constexpr DWORD kFilePathChars = 260;
constexpr DWORD kKeyChars = 64;
// A missing count reads as this, as does an explicit "none".
constexpr UINT kNoCount = 0xFFFF;
// One below kNoCount, so a capped count can never be mistaken for a missing one.
constexpr UINT kMaxListedFiles = 0xFFFE;
// Load mask of a whole settings file and of one custom-size slot.
constexpr DWORD kLoadAllSettings = 8;
constexpr DWORD kLoadFreeSize = 128;
constexpr DWORD kConditionMaskQuality = 16;

bool HasDriveLetter(const WCHAR* path) { return path && path[0] && path[1] == u':'; }

// The number of listed entries under countKey, 0 for none.
UINT ListedCount(const WCHAR* file, const WCHAR* section, const WCHAR* countKey) {
  // A missing key reads as 0xFFFF and gives 0, a count of 3 stays 3, and a value of 70000 is cut
  // to 65534.
  UINT count = IniGetInt(section, countKey, static_cast<INT>(kNoCount), file);
  if (count == kNoCount || count == 0) return 0;
  return count > kMaxListedFiles ? kMaxListedFiles : count;
}

// The destination must hold kFilePathChars characters. A null source gives an empty path, and a
// longer one is cut at 259 characters.
void CopyPath(WCHAR* dst, const WCHAR* src) {
  dst[0] = 0;
  if (!src) return;
  size_t n = 0;
  for (; src[n] && n + 1 < kFilePathChars; ++n) dst[n] = src[n];
  dst[n] = 0;
}

// One listed quality file put in place for the user, as flags say. 0 when its copy failed
// although a copy exists.
int InstallQualityEntry(const WCHAR* entry, const WCHAR* copy, const WCHAR* section, DWORD flags, int index,
                        const WCHAR* userIni, PrinterContext* context) {
  int result = 1;
  // The flag steps are independent and run in this order, so one call can add, copy and delete.
  // The entry is the listed file; the copy is the name MakeRsrFileName derived from it.
  if (flags & kQualityInstallAdd) {
    WCHAR name[kQualityNameChars] = {};
    ReadQualityFileName(entry, section, name);
    AddDefaultQualityEntry(userIni, copy, name, index, context);
    if (flags & kQualityInstallConditions)
      CopySettingFileConditions(copy, entry, kConditionMaskQuality, context);
  }
  if (flags & kQualityInstallCopy) {
    const WCHAR* fileName = FileNamePart(entry);
    int copied = SyncDriverFile(entry, fileName, 2, context);
    // Only a marking run tries the copy a second time, since its result decides whether the list
    // is recorded as done.
    if (!copied && (flags & kQualityInstallMark)) copied = SyncDriverFile(entry, fileName, 2, context);
    // With no copy yet, a marking run first tries to bring one in. Conditions are carried over
    // only while the copy has no settings header, and the result stays 1 on this branch.
    if (!FileExists(copy)) {
      if (flags & kQualityInstallMark) SyncDriverFile(copy, fileName, 1, context);
      if (!HasSettingsHeader(copy, context))
        CopySettingFileConditions(copy, entry, kConditionMaskQuality, context);
    } else {
      // An existing copy has its conditions refreshed from the entry unless the caller asked to
      // keep it as it is.
      if (!(flags & kQualityInstallKeepCopy))
        CopySettingFileConditions(copy, entry, kConditionMaskQuality, context);
      result = copied ? 1 : 0;
    }
  }
  // This runs last, so the file goes even if the steps above have just created or changed it.
  if (flags & kQualityInstallDelete) DeleteFileForced(copy);
  return result;
}

void ClearFreeSizeItems(PrinterContext* context) {
  static const WORD kItems[] = {kSetting_wdmFreeSizeName, kSetting_wdmFreeSizeWidth,
                                kSetting_wdmFreeSizeLength, kSetting_wdmFreeSizeTray,
                                kSetting_wdmFreeSizeOrient};
  for (WORD id : kItems) SetItemValue(context, id, 0);
}

// Whether a side of `units` 1/1200 inch lies between the printer's least and most (0.1 mm).
bool SideWithin(LONG units, LONG least, LONG most) {
  // An inch is 254 tenths of a millimetre, so both sides are multiplied out instead of divided,
  // which avoids rounding. With a most of 2100, 9921 units give 2519934 against 2520000 and pass,
  // while 9922 give 2520188 and do not. The 64-bit products cannot overflow.
  int64_t scaled = static_cast<int64_t>(units) * 254;
  return scaled >= static_cast<int64_t>(least) * 1200 && scaled <= static_cast<int64_t>(most) * 1200;
}

// A slot the printer cannot take would print at another size without a word: the slot being
// loaded is refused, and the installation says why on its error output.
bool IsLoadedSlotWithinPrinter(PrinterContext* context, int slot) {
  PaperSizePair least = {}, most = {};
  GetCustomSizeLimits(context, &least, 0);
  GetCustomSizeLimits(context, &most, 1);
  // Without positive limits there is nothing to compare with, so the slot is accepted.
  if (least.width <= 0 || most.width <= 0) return true;
  // The sizes come from the items, so this must be called after the slot was loaded and before
  // another load replaces them.
  LONG width = static_cast<LONG>(GetItemValue(context, kSetting_wdmFreeSizeWidth));
  LONG length = static_cast<LONG>(GetItemValue(context, kSetting_wdmFreeSizeLength));
  if (SideWithin(width, least.width, most.width) && SideWithin(length, least.length, most.length))
    return true;
  TraceLine("deployment",
            "custom size %d of the default settings file refused: %ld x %ld (1/1200 in) is outside the "
            "printer's %ld-%ld x %ld-%ld (0.1 mm)",
            slot, static_cast<long>(width), static_cast<long>(length), static_cast<long>(least.width),
            static_cast<long>(most.width), static_cast<long>(least.length), static_cast<long>(most.length));
  return false;
}

}  // namespace

int InstallListFiles(const WCHAR* driverIni, PrinterContext* context) {
  if (!driverIni || !context) return 1;
  const WCHAR* section = GetLanguageSectionCached(context);
  if (!section) return 1;
  UINT count = ListedCount(driverIni, section, u"NumInstallfiles");
  for (UINT u = 1; u <= count; ++u) {
    WCHAR key[kKeyChars] = {};
    wsprintfW(key, u"Installfiles%u", u);
    WCHAR file[kFilePathChars] = {};
    IniGetString(section, key, u"", file, kFilePathChars, driverIni);
    // An empty or unresolvable entry is skipped and the numbering goes on, so a gap in the list
    // does not hide the entries behind it.
    if (!file[0] || !ResolveConfigFilePath(file, kFilePathChars, 0, context)) continue;
    CopyDriverFileToPath(file, FileNamePart(file), 2, context, 0);
  }
  return 1;
}

int InstallDefaultSettings(PrinterContext* context, DWORD flags) {
  if (!context || !context->workArea) return 1;
  ImportDefaultListSections(context);
  WCHAR driverIni[kFilePathChars] = {};
  CopyPath(driverIni, DriverIniPath(context));
  // The INI is synced before the steps below read their lists and the default file name from it.
  if (HasDriveLetter(driverIni)) SyncDriverFile(driverIni, FileNamePart(driverIni), 2, context);
  InstallListFiles(driverIni, context);
  WCHAR file[kFilePathChars] = {};
  // A driver INI that names no default settings file is a normal case: the listed files are
  // installed and the answer is still 1.
  if (!ReadDriverIniDefaultRst(file, context)) return 1;
  // A name with a drive is synced like the INI. A bare name is looked up in the driver directory
  // instead, and stays as it was if the lookup yields nothing.
  if (HasDriveLetter(file)) {
    SyncDriverFile(file, FileNamePart(file), 2, context);
  } else {
    WCHAR qualified[kFilePathChars] = {};
    PathInDriverDirByHandle(qualified, kFilePathChars, file, context->printerHandle);
    if (qualified[0]) CopyPath(file, qualified);
  }
  const WCHAR* language = GetLanguageSectionCached(context);
  InstallDefaultConfigPresets(file, language, flags | kPresetInstallCopy, context, 0, nullptr);
  InstallDefaultQualityFiles(file, language, flags | kQualityInstallCopy, context);
  return 1;
}

int InstallDefaultQualityFiles(const WCHAR* file, const WCHAR* section, DWORD flags,
                               PrinterContext* context) {
  if (!file || !section || !context || !context->workArea) return 0;
  // The reset comes before the list is read, so it also takes place when the new list turns out to
  // be empty.
  if (flags & kQualityInstallAdd) ResetQualityCount(context);
  UINT count = ListedCount(file, section, u"NumDefqualityfiles");
  if (count == 0) return 1;
  WCHAR userIni[kFilePathChars] = {};
  CopyPath(userIni, UserIniPath(context));
  // Without a full path to the user's INI no entry can be recorded, so nothing is installed and
  // the answer is 0.
  if (!HasDriveLetter(userIni)) return 0;
  int result = 1;
  for (UINT u = 1; u <= count; ++u) {
    WCHAR key[kKeyChars] = {};
    wsprintfW(key, u"Defqualityfiles%u", u);
    WCHAR entry[kFilePathChars] = {};
    IniGetString(section, key, u"", entry, kFilePathChars, file);
    if (!entry[0] || !ResolveExistingConfigFile(entry, kFilePathChars, context)) continue;
    WCHAR copy[kFilePathChars] = {};
    if (!MakeRsrFileName(copy, entry, kFilePathChars, context)) continue;
    // The key number becomes a zero-based index: Defqualityfiles1 is entry 0.
    result = InstallQualityEntry(entry, copy, section, flags, static_cast<int>(u - 1), userIni, context);
  }
  // The mark goes into the settings file the list came from, under the same section. A list
  // without entries has returned earlier and is not marked.
  if ((flags & kQualityInstallMark) && result) WriteIniInt(file, section, 1, u"DrvInstQualityDone");
  return result;
}

int InstallDefaultsFromFile(const WCHAR* file, const WCHAR* section, DWORD flags, PrinterContext* context) {
  if (!file || !section || !context) return 0;
  ReadDeviceItemsFromFile(file, kItemRangeSkipLogCode, context);
  int presets = InstallDefaultConfigPresets(file, section, flags | kPresetInstallAdd, context, 0, nullptr);
  // Both installers run before the results are combined, so a failure with the presets does not
  // keep the quality files from being installed.
  int quality = InstallDefaultQualityFiles(file, section, flags | kQualityInstallAdd, context);
  return presets && quality ? 1 : 0;
}

int LoadDefaultRstFile(const WCHAR* file, const WCHAR*, PrinterContext* context) {
  if (!file || !context) return 1;
  LoadSettingsFile(context->printerHandle, file, kLoadAllSettings, context);
  ReadDeviceItemsFromFile(file, kItemRangeSkipLogCode, context);
  // The mode is read only after both loads, so it follows the values the file has just set.
  if (GetItemValue(context, kSetting_rdmUIModeChange) != 0)
    SetPresentUIModeOn(context);
  else
    SetPresentUIModeOff(context);
  return 1;
}

int ImportFreeSizesFromFile(const WCHAR* file, const WCHAR* section, PrinterContext* context) {
  if (!file || !section || !context || !context->workArea) return 1;
  // A missing, zero or negative count means that the loop does not run.
  int count = static_cast<int>(IniGetInt(section, u"FreeSizeCount", 0, file));
  WCHAR* printerName = context->workArea->printerName;
  WCHAR kept[kPrinterNameChars] = {};
  // The name is swapped in the shared work area itself, so the original has to be kept and put
  // back after each load.
  std::memcpy(kept, printerName, sizeof kept);
  for (int slot = 0; slot < count; ++slot) {
    // The slot's section stands in for the printer's while the file is loaded.
    WCHAR slotSection[kPrinterNameChars] = {};
    // This skip happens before the swap, so the printer's own name is still in place when the next
    // slot starts.
    if (!FreeSizeKeyName(slotSection, kPrinterNameChars, slot, context)) continue;
    std::memcpy(printerName, slotSection, sizeof kept);
    // Clearing first keeps the sizes of the previous slot from being saved under this one where
    // the load sets none.
    ClearFreeSizeItems(context);
    int loaded = LoadSettingsFile(context->printerHandle, file, kLoadFreeSize, context);
    // The name is restored whether or not the load succeeded, and before SaveFreeSize, which must
    // not run under the slot's name. A refused slot is left out and the next one is still tried.
    std::memcpy(printerName, kept, sizeof kept);
    if (loaded && IsLoadedSlotWithinPrinter(context, slot)) SaveFreeSize(context, slot);
  }
  return 1;
}

int ImportStampsFromFile(const WCHAR* file, const WCHAR* section, PrinterContext* context) {
  if (!file || !section || !context) return 1;
  int count = ReadStampCount(file, section);
  // The count is only raised: with 5 stamps stored and 3 in the file it stays 5, and the first 3
  // are overwritten.
  if (GetStampCount(context) < count) SetStampCount(context, count);
  // Loading stamps passes through the context's items, so the selected id is kept here and put
  // back after the loop.
  INT_PTR keptId = GetItemValue(context, kSetting_rdmWmID);
  for (int index = 0; index < count; ++index) {
    LoadStampFromFile(file, index, context);
    // Each stamp is saved under the same index before the next load takes its place in the
    // context.
    SaveStamp(context, index);
  }
  SetItemValue(context, kSetting_rdmWmID, keptId);
  return 1;
}
