// The default configuration presets: the installer list's files added to the per-user preset
// list and their installed copies kept in the per-user data folder, the rebuild of a user's
// list against the installer list, and the small reads of the installer's INI files.
#include "persistence/lists/default_presets.h"

#include <cstring>

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/files.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/library_variant.h"
#include "foundation/model_record.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/user_lists.h"
#include "persistence/preset_list.h"
#include "persistence/settings_file.h"
#include "persistence/settings_files/ini_codec.h"
#include "persistence/settings_files/settings_item_io.h"
#include "persistence/settings_files/settings_walk.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "settings/services/setting_services.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {
// The preset list holds as many presets as there are preset snapshots.
constexpr int kPresetListMax = kPresetSnapshotSlots;
constexpr DWORD kKeyChars = 32;
// The duplicate test compares 8.3 base names, and names as far as a list shows them.
constexpr size_t kRecordFileChars = 8;
constexpr size_t kRecordNameChars = 36;
constexpr DWORD kPresetNameFeatureBit = 16;
constexpr DWORD kRebuildFlags = kPresetInstallAdd | kPresetInstallChecked | kPresetInstallRebuild;

constexpr WCHAR kNumberKey[] = u"NumDeficonfiles";
constexpr WCHAR kDoneKey[] = u"DrvInstPresetDone";
constexpr WCHAR kEntryPrefix[] = u"Deficonfiles";
// Room for the key names of an installer list's language section.
constexpr DWORD kKeyListChars = 32768;

bool EqualPrefix(const WCHAR* a, const WCHAR* b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (a[i] != b[i]) return false;
    if (!a[i]) return true;
  }
  return true;
}

bool HasExtension(const WCHAR* path, const WCHAR* extension) {
  int length = 0;
  const WCHAR* found = FileExtensionPart(path, &length);
  return found && length == static_cast<int>(WideLength(extension)) &&
         _wcsnicmp(found, extension, static_cast<size_t>(length)) == 0;
}

bool HasNoExtension(const WCHAR* path) {
  int length = 0;
  FileExtensionPart(path, &length);
  return length == 0;
}

// "NumDeficonfiles" of the section, bounded; 0 when missing, zero or no number.
UINT DefaultFileCount(const WCHAR* installerIni, const WCHAR* section) {
  UINT count = IniGetInt(section, kNumberKey, 0, installerIni);
  return count > kMaxDefaultFiles ? kMaxDefaultFiles : count;
}

// The entries 1..kMaxDefaultFiles whose "Deficonfiles%u" key the section holds, one bit each,
// so that a large count costs no file read per missing entry; null when the keys cannot be
// listed (every entry is then read). Freed with FreeMem.
BYTE* ListedEntries(const WCHAR* installerIni, const WCHAR* section) {
  auto* keys = static_cast<WCHAR*>(AllocMem(kKeyListChars * sizeof(WCHAR)));
  auto* listed = static_cast<BYTE*>(AllocMem(kMaxDefaultFiles / 8 + 1));
  DWORD got = keys && listed ? IniGetString(section, nullptr, u"", keys, kKeyListChars, installerIni) : 0;
  if (!keys || !listed || got + 2 >= kKeyListChars) {
    FreeMem(keys);
    FreeMem(listed);
    return nullptr;
  }
  const size_t prefix = WideLength(kEntryPrefix);
  for (const WCHAR* key = keys; *key; key += WideLength(key) + 1) {
    if (_wcsnicmp(key, kEntryPrefix, prefix) != 0 || !key[prefix]) continue;
    UINT n = 0;
    const WCHAR* digit = key + prefix;
    for (; *digit >= u'0' && *digit <= u'9' && n <= kMaxDefaultFiles; ++digit)
      n = n * 10 + static_cast<UINT>(*digit - u'0');
    if (!*digit && n >= 1 && n <= kMaxDefaultFiles) listed[n / 8] |= static_cast<BYTE>(1u << (n % 8));
  }
  FreeMem(keys);
  return listed;
}

bool IsListed(const BYTE* listed, UINT n) { return !listed || (listed[n / 8] & (1u << (n % 8))) != 0; }

// "Deficonfiles%u" of the section, expanded; false when it is empty or does not resolve.
bool ReadDefaultFile(const WCHAR* installerIni, const WCHAR* section, UINT n, WCHAR* file,
                     PrinterContext* context) {
  WCHAR key[kKeyChars];
  wsprintfW(key, u"Deficonfiles%u", n);
  IniGetString(section, key, u"", file, MAX_PATH, installerIni);
  return file[0] && ResolveExistingConfigFile(file, MAX_PATH, context);
}

// 1 when the copy's printer section carries the header of this model exactly; a copy that is
// not there has none.
bool CopyHeaderMatchesStrictly(const WCHAR* copy, PrinterContext* context) {
  if (!FileExists(copy)) return false;
  WCHAR section[kPrinterNameChars];
  if (!ChooseSettingsSection(context, kRstLoad, section)) return false;
  CHAR* image = IniImageFromPath(copy);
  if (!image) return false;
  const CHAR* sectionImage = SeekIniSection(section, image);
  bool matches = sectionImage &&
                 CheckSettingsHeader(copy, section, kRstLoad, 0, context, sectionImage, nullptr, nullptr, 0);
  FreeIniImage(image);
  return matches;
}

bool PassesFileTests(const WCHAR* file, PrinterContext* context) {
  return IsSettingsFileEnabledForDriver(file, context) && EvalConditionOptions(file, context) &&
         IsSettingsFileAllowedByKey(file, context);
}

// Whether listed file n becomes a preset under the installation's flags. The tests read the
// delivered file, whose conditions and language section the installed copy does not have yet.
bool ShouldAdd(const WCHAR* file, const WCHAR* copy, const WCHAR* name, UINT n, DWORD flags,
               DWORD recordCount, const PresetRecord* records, PrinterContext* context) {
  if (!(flags & kPresetInstallChecked)) return IsSettingsFileEnabledForDriver(file, context) != 0;
  if (flags & kPresetInstallFirst) return PassesFileTests(file, context);
  if (!(flags & kPresetInstallRebuild) || n == 1) return false;
  DWORD index = 0;
  if (FindPresetRecord(copy, name, recordCount, records, &index)) return false;
  return PassesFileTests(file, context);
}

// Puts the installed copy in place; the copy's result.
int PlaceInstalledCopy(const WCHAR* file, const WCHAR* copy, DWORD flags, PrinterContext* context) {
  bool first = (flags & kPresetInstallFirst) != 0;
  bool keep = (flags & kPresetInstallKeepCopy) != 0;
  // A copy the user already has is not replaced by the driver's when it is to be kept.
  if (keep && FileExists(copy)) return 1;
  int copied = SyncDriverFile(copy, nullptr, 2, context);
  if (!copied && first) copied = SyncDriverFile(copy, nullptr, 2, context);
  if (!FileExists(copy)) {
    if (first) SyncDriverFile(copy, nullptr, 1, context);
    if (!HasSettingsHeader(copy, context)) CopySettingFileConditions(copy, file, kRstPresetItems, context);
    return 1;
  }
  if (keep) return copied;
  // The driver delivers installed copies only for some files; a refreshed copy is as good.
  return CopySettingFileConditions(copy, file, kRstPresetItems, context) ? 1 : copied;
}

// The description node of the control that shows rdmPresetNo, or null.
const DescItem* PresetControlNode(PrinterContext* context) {
  const SettingControlLink* link = FindSettingControlLink(kSetting_rdmPresetNo);
  if (!link || link->pageId == 0 || link->controlId == 0) return nullptr;
  const PageRecord* page = FindPageRecord(context, static_cast<WORD>(link->pageId));
  if (!page) return nullptr;
  const ControlRecord* control = FindControlById(context, page, static_cast<WORD>(link->controlId));
  return control ? FindControlNode(control->key, context) : nullptr;
}

// The listed presets into records (kPresetListMax of them); their number.
DWORD ReadPresetRecords(PrinterContext* context, PresetRecord* records) {
  int count = GetPresetCount(context);
  if (count > kPresetListMax) count = kPresetListMax;
  WCHAR key[kUserListKeyChars];
  for (int i = 0; i < count; ++i) {
    PresetRecord* record = &records[i];
    if (PresetKeyName(key, kUserListKeyChars, i, kPresetKeyPath))
      ReadUserListText(context, key, record->path, kPresetTextChars);
    if (PresetKeyName(key, kUserListKeyChars, i, kPresetKeyName))
      ReadUserListText(context, key, record->name, kPresetRecordTextChars);
    if (PresetKeyName(key, kUserListKeyChars, i, kPresetKeyComment))
      ReadUserListText(context, key, record->comment, kPresetRecordTextChars);
    const WCHAR* fileName = FileNamePart(record->path);
    if (fileName && fileName[0]) MakeRsdFileName(record->rsdName, fileName, kPresetTextChars);
  }
  return static_cast<DWORD>(count);
}

// Marks the records whose preset no longer holds; listed[i] says whether the installer list
// names record i's delivered file. Whether any was marked.
bool MarkPresetsToDrop(PresetRecord* records, DWORD count, const bool* listed, PrinterContext* context) {
  bool any = false;
  for (DWORD i = 0; i < count; ++i) {
    PresetRecord* record = &records[i];
    bool keep = true;
    if (HasExtension(record->path, u"rsr"))
      keep = !listed[i] || (EvalConditionOptions(record->path, context) &&
                            IsSettingsFileAllowedByKey(record->path, context));
    else if (!HasNoExtension(record->path))
      keep = IsPresetFileUsable(record->path, context) != 0;
    record->drop = keep ? 0 : 1;
    any = any || !keep;
  }
  return any;
}
}  // namespace

int InstallDefaultConfigPresets(const WCHAR* installerIni, const WCHAR* section, DWORD flags,
                                PrinterContext* context, DWORD recordCount, const PresetRecord* records) {
  if (!installerIni || !section || !context || !context->workArea) return 0;
  bool add = (flags & kPresetInstallAdd) != 0;
  bool keepsList =
      (flags & kPresetInstallRebuild) || ((flags & kPresetInstallFirst) && (flags & kPresetInstallChecked));
  if (add && !keepsList) ResetPresetList(context);
  UINT number = DefaultFileCount(installerIni, section);
  if (number == 0) return 1;
  WCHAR ini[kUserIniPathChars];
  if (!CopyUserIniPath(context, ini, true) || !IsDriveLetterPath(ini)) return 0;
  BYTE* listed = ListedEntries(installerIni, section);
  int result = 1;
  WCHAR file[MAX_PATH];
  WCHAR copy[MAX_PATH];
  WCHAR name[kPresetTextChars];
  WCHAR comment[kPresetTextChars];
  for (UINT n = 1; n <= number; ++n) {
    // A file that is not there (or is a directory) cannot become a preset or be copied.
    if (!IsListed(listed, n) || !ReadDefaultFile(installerIni, section, n, file, context) ||
        !FileExists(file))
      continue;
    if (!MakeRsrFileName(copy, file, MAX_PATH, context)) continue;
    if (add) {
      ReadPresetNameAndComment(file, section, name, comment);
      if (ShouldAdd(file, copy, name, n, flags, recordCount, records, context)) {
        if (GetPresetListCount(context) >= kPresetListMax) break;
        AddPresetIfAllowed(ini, copy, name, comment, 0, context);
        if ((flags & kPresetInstallChecked) && !(flags & kPresetInstallFirst) &&
            !CopyHeaderMatchesStrictly(copy, context))
          CopySettingFileConditions(copy, file, kRstPresetItems, context);
      }
    }
    if (flags & kPresetInstallRefresh) CopySettingFileConditions(copy, file, kRstPresetItems, context);
    if (flags & kPresetInstallCopy) result = PlaceInstalledCopy(file, copy, flags, context);
    if (flags & kPresetInstallDelete) DeleteFileForced(copy);
  }
  FreeMem(listed);
  if ((flags & kPresetInstallFirst) && result) WriteIniInt(installerIni, section, 1, kDoneKey);
  return result;
}

int RebuildPresetList(PrinterContext* context, int ask) {
  if (!context || !context->workArea) return 0;
  auto* records = static_cast<PresetRecord*>(AllocMem(sizeof(PresetRecord) * kPresetListMax));
  if (!records) return 0;
  DWORD count = ReadPresetRecords(context, records);
  bool listed[kPresetListMax] = {};
  WCHAR installer[kPresetTextChars];
  const WCHAR* section = CopyLanguageCode(context);
  UINT number = section && GetDefaultRstPath(installer, context) ? DefaultFileCount(installer, section) : 0;
  bool complete = number != 0;
  WCHAR file[MAX_PATH];
  for (UINT n = 1; complete && n <= number; ++n) {
    complete = ReadDefaultFile(installer, section, n, file, context);
    const WCHAR* fileName = complete ? FileNamePart(file) : nullptr;
    for (DWORD i = 0; fileName && i < count; ++i)
      if (WideEqualNoCase(fileName, records[i].rsdName)) listed[i] = true;
  }
  int result = 0;
  bool marked = complete && MarkPresetsToDrop(records, count, listed, context);
  bool cancelled =
      marked && ask && GetLibraryVariant()->settingsForm.showsSettingsMessages &&
      ShowVariantMessage(context, kMessage_RebuildDrop, nullptr, kMessageOkCancel) != kMessageAnswerOk;
  // The kept presets and the new default files make the new list, written whole at the end:
  // a process killed before leaves the old list as it was.
  if (complete && !cancelled && BeginPresetListDraft(context)) {
    for (DWORD i = 0; i < count; ++i)
      if (!records[i].drop) AppendPresetEntry(context, records[i].path, records[i].name, records[i].comment);
    result = InstallDefaultConfigPresets(installer, section, kRebuildFlags, context, count, records);
    if (!EndPresetListDraft(context, 1)) result = 0;
  }
  FreeMem(records);
  return result;
}

int IsPresetFileUsable(const WCHAR* path, PrinterContext* context) {
  if (!path || !context || !context->workArea || !context->settingsImage) return 1;
  DWORD size = SettingsImageSize();
  auto* saved = static_cast<BYTE*>(AllocMem(size));
  // Without room to put the settings back the file cannot be tried; it keeps its place.
  if (!saved) return 1;
  std::memcpy(saved, context->settingsImage, size);
  DWORD modified = context->workArea->modifiedFlag;
  LoadSettingsFile(context->printerHandle, path, kListMaskPresetLoad, context);
  int usable = 1;
  if (!(GetSettingsFileStatus(context) & kRstStatusHeaderMismatch)) {
    const DescItem* node = PresetControlNode(context);
    if (node && GetFirstTrueAlert(node, context) > 0) usable = 0;
  }
  std::memcpy(context->settingsImage, saved, size);
  context->workArea->modifiedFlag = modified;
  FreeMem(saved);
  return usable;
}

int FindPresetRecord(const WCHAR* rsrPath, const WCHAR* name, DWORD count, const PresetRecord* records,
                     DWORD* outIndex) {
  if (!records) return 0;
  const WCHAR* copyName = rsrPath ? FileNamePart(rsrPath) : nullptr;
  bool byName = name && TestFeatureBit(kPresetNameFeatureBit);
  for (DWORD i = 0; i < count; ++i) {
    const WCHAR* recordName = FileNamePart(records[i].rsdName);
    bool sameFile = copyName && copyName[0] && recordName && recordName[0] &&
                    _wcsnicmp(recordName, copyName, kRecordFileChars) == 0;
    if (sameFile || (byName && EqualPrefix(records[i].name, name, kRecordNameChars))) {
      if (outIndex) *outIndex = i;
      return 1;
    }
  }
  return 0;
}

int ReadPresetNameAndComment(const WCHAR* file, const WCHAR* section, WCHAR* name, WCHAR* comment) {
  if (comment) comment[0] = 0;
  int named = ReadIniText(file, section, u"setname", name);
  ReadIniText(file, section, u"setcomment", comment);
  return named;
}

int ReadIniText(const WCHAR* file, const WCHAR* section, const WCHAR* key, WCHAR* dst) {
  if (!dst) return 0;
  dst[0] = 0;
  if (!file || !section || !key) return 0;
  IniGetString(section, key, u"", dst, kPresetTextChars, file);
  return dst[0] ? 1 : 0;
}

int WriteIniInt(const WCHAR* file, const WCHAR* section, int value, const WCHAR* key) {
  if (!file || !section || !key) return 0;
  WCHAR text[16];
  wsprintfW(text, u"%d", value);
  return IniPutString(section, key, text, file) ? 1 : 0;
}

int GetDefaultRstPath(WCHAR* dst, PrinterContext* context) {
  if (!dst) return 0;
  dst[0] = 0;
  WCHAR ini[kUserIniPathChars];
  if (!context || !CopyUserIniPath(context, ini, true) || !IsDriveLetterPath(ini)) return 0;
  const WCHAR* section = GetUserIniSection(context);
  if (!section || !section[0]) return 0;
  IniGetString(section, u"DefaultRst", u"", dst, kPresetTextChars, ini);
  return dst[0] ? 1 : 0;
}

int HasBatchInstRst(PrinterContext* context) {
  if (!context || !context->workArea) return 0;
  WCHAR nameBuffer[MAX_PATH];
  const WCHAR* name = ModelRecordWide(context, kModelSlotUserIniName, nameBuffer, MAX_PATH);
  const WCHAR* fileName = name ? FileNamePart(name) : nullptr;
  if (!fileName || !fileName[0]) return 0;
  WCHAR path[MAX_PATH];
  if (!PathInDataFolder(path, MAX_PATH, fileName, context) || !path[0]) return 0;
  const WCHAR* section = PrinterNameWithServer(context);
  if (!section || !section[0]) return 0;
  WCHAR value[kPresetTextChars];
  IniGetString(section, u"BatchInstRst", u"", value, kPresetTextChars, path);
  return value[0] ? 1 : 0;
}
