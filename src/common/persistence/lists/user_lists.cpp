// The preset and quality-set lists of the per-user INI, whose entries point to settings
// files, and the work items the per-user INI keeps.
#include "persistence/lists/user_lists.h"

#include "bus/module_bus.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "settings/services/setting_services.h"
#include "tables/setting_ids.h"

namespace {
constexpr int kPresetSlots = kPresetSnapshotSlots;
constexpr DWORD kNameChars = 260;  // a quality set's name

// A missing section name, path or key and a negative stored count all come back as 0, so callers
// get a usable upper bound but cannot tell an empty list from one that could not be read.
int ReadListCount(PrinterContext* context, const WCHAR* key) {
  WCHAR ini[kUserIniPathChars];
  const WCHAR* section = GetUserIniSection(context);
  if (!section || !CopyUserIniPath(context, ini, false)) return 0;
  auto count = static_cast<int>(IniGetInt(section, key, 0, ini));
  return count < 0 ? 0 : count;
}

}  // namespace

// Checks the stamp number in the current settings against the per-user list. With a count of 3,
// numbers up to 2 are kept and 3 switches the watermark off and resets the number to 0. A kept
// stamp has its items reloaded from the list only when its kind lies between kStampText and
// kStampOverlay; for another kind the settings stay as they are.
void KeepListedStamp(PrinterContext* context) {
  auto stamp = static_cast<int>(GetMappedValue(context, kSetting_rdmWmID));
  if (GetItemValue(context, kSetting_rdmFuncSelectWaterMark) != 0 && stamp < GetStampCount(context)) {
    INT_PTR kind = GetItemValue(context, kSetting_rdmWmKind);
    if (kind >= kStampText && kind <= kStampOverlay) {
      SelectStamp(context, stamp);
      SetMappedValue(context, kSetting_rdmWmID, stamp);
    }
    return;
  }
  SetMappedValue(context, kSetting_rdmFuncSelectWaterMark, 0);
  SetMappedValue(context, kSetting_rdmWmID, 0);
}

int GetPresetCount(PrinterContext* context) { return ReadListCount(context, u"Count"); }

// Result 0 before the load means nothing was touched. After it, the stamp check, snapshot and
// module refresh run whatever the load returned, so a caller seeing a failed load must still
// expect changed settings.
int ApplyPresetByName(PrinterContext* context, const WCHAR* key) {
  if (!context || !context->workArea || !key) return 0;
  WCHAR path[kListPathChars];
  ReadUserListText(context, key, path, kListPathChars);
  SetSettingsFileStatus(context, 0);
  // A key without a stored path falls back to the path of the first preset, "PresetList0".
  if (!path[0]) {
    WCHAR first[kUserListKeyChars];
    if (PresetKeyName(first, kUserListKeyChars, 0, kPresetKeyPath))
      ReadUserListText(context, first, path, kListPathChars);
  }
  int result = LoadSettingsFile(context->printerHandle, path, kListMaskPresetLoad, context);
  // Has to follow the load, which may bring in a stamp number this user's list does not hold, and
  // come before the snapshot and refresh, so both work on the corrected stamp.
  KeepListedStamp(context);
  // Gets the key that was asked for, even when the path came from the first preset.
  PresetSnapshot(context, key, kPresetSnapshotTake);
  RefreshModules(context);
  return result;
}

int ApplyPresetByIndex(PrinterContext* context, int index) {
  WCHAR key[kUserListKeyChars];
  // The limit is the number of snapshot slots, not the stored preset count, so an index past the
  // listed presets still goes through and ends in the first-preset fallback.
  if (index < 0 || index >= kPresetSlots || !PresetKeyName(key, kUserListKeyChars, index, kPresetKeyPath))
    return 0;
  return ApplyPresetByName(context, key);
}

int GetQualityCount(PrinterContext* context) { return ReadListCount(context, u"QualityCount"); }

// The INI entry holds only the path; the settings themselves go into the file it points to. The
// entry is not created here, so it must be stored before this call.
int SaveQualityFileByKey(PrinterContext* context, const WCHAR* key) {
  WCHAR path[kListPathChars];
  if (!context || !ReadUserListText(context, key, path, kListPathChars)) return 0;
  return SaveSettingsFile(context->printerHandle, path, kListMaskQuality, context);
}

int SaveQualityEntry(PrinterContext* context, int index) {
  WCHAR key[kUserListKeyChars];
  if (!QualityKeyName(key, kUserListKeyChars, index)) return 0;
  return SaveQualityFileByKey(context, key);
}

int LoadQualityRsqByKey(PrinterContext* context, const WCHAR* key) {
  WCHAR path[kListPathChars];
  if (!context || !ReadUserListText(context, key, path, kListPathChars)) return 0;
  // The installed companion sits beside the per-user copy of the stored file.
  WCHAR companion[kListPathChars] = {};
  // The name is made in two steps, the second rewriting the buffer in place. With an empty stored
  // path both are skipped and the load is given an empty name.
  if (path[0] && MakeRsrFileName(companion, path, kListPathChars, context))
    MakeRsqFileName(companion, companion, kListPathChars);
  int result = LoadSettingsFile(context->printerHandle, companion, kListMaskQualityCompanion, context);
  // Read after the load and whatever its result, so the name from the list is the one that stands.
  ReadQualityEntryName(context, key);
  return result;
}

int LoadQualityRsqEntry(PrinterContext* context, int index) {
  WCHAR key[kUserListKeyChars];
  if (!QualityKeyName(key, kUserListKeyChars, index)) return 0;
  return LoadQualityRsqByKey(context, key);
}

void LoadChapterLimits(PrinterContext* context) {
  WCHAR ini[kUserIniPathChars];
  const WCHAR* section = GetUserIniSection(context);
  // Without a section or a path both limits keep their present values.
  if (!section || !CopyUserIniPath(context, ini, false)) return;
  // A user whose INI keeps no limits yet has the model's own.
  SetItemValue(context, kSetting_wdmChapterMax,
               IniGetInt(section, u"ChapterMax",
                         static_cast<int>(GetItemValue(context, kSetting_wdmChapterMax)), ini));
  SetItemValue(context, kSetting_wdmChapterTrayMax,
               IniGetInt(section, u"ChapterTrayMax",
                         static_cast<int>(GetItemValue(context, kSetting_wdmChapterTrayMax)), ini));
}

DWORD EnsureWorkItemsLoaded(PrinterContext* context) {
  // The answer starts as 1 and modules reply through the same structure, so 1 is returned when
  // none changes it. It is read straight after the broadcast, so a reply must be in place by then.
  EnsureWorkItemsEventParams params = {1};
  BroadcastModuleEvent(context, kModuleEventEnsureWorkItems, &params);
  return static_cast<DWORD>(params.value);
}

// The keys of one preset in the user-list section.
WCHAR* PresetKeyName(WCHAR* buffer, DWORD capacity, int index, int kind) {
  if (!buffer || capacity == 0) return nullptr;
  WCHAR key[kUserListKeyChars];
  wsprintfW(key, u"PresetList%d", index);
  // Index 2 gives "PresetList2Name", "PresetList2Comment" or, for any other kind, the bare
  // "PresetList2" that holds the path.
  const WCHAR* suffix = kind == kPresetKeyName ? u"Name" : kind == kPresetKeyComment ? u"Comment" : u"";
  if (WideCopy(buffer, capacity, key) && WideAppend(buffer, capacity, suffix)) return buffer;
  // Emptied so that no bare key is left behind when the suffix does not fit, since that would name
  // the path entry instead.
  buffer[0] = 0;
  return nullptr;
}

// The key a quality set of the per-user lists is kept under.
WCHAR* QualityKeyName(WCHAR* buffer, DWORD capacity, int index) {
  WCHAR key[kUserListKeyChars];
  wsprintfW(key, u"QualityList%d", index);
  // The buffer is not emptied here on failure, unlike in PresetKeyName, so callers have to go by
  // the null result.
  return WideCopy(buffer, capacity, key) ? buffer : nullptr;
}

// The name a quality set of the per-user lists is kept under, into wdmUserSetName.
void ReadQualityEntryName(PrinterContext* context, const WCHAR* key) {
  OptionItem* item = FindItemById(context, kSetting_wdmUserSetName);
  const WCHAR* section = GetUserIniSection(context);
  if (!item || !key || !section) return;
  // Four more characters than a key buffer, just enough for "Name" behind the longest key.
  WCHAR nameKey[kUserListKeyChars + 4];
  if (!WideCopy(nameKey, kUserListKeyChars + 4, key) || !WideAppend(nameKey, kUserListKeyChars + 4, u"Name"))
    return;
  WCHAR name[kNameChars] = {};
  IniGetString(section, nameKey, u"", name, kNameChars, UserIniPath(context));
  SetItemText(context, item, name);
}
