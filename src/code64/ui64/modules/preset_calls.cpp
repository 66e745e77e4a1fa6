#include "ui64/modules/preset_calls.h"

#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/files.h"
#include "winsub/profile.h"
#include "winsub/wtext.h"

namespace {
constexpr int kPresetSlots = 16;
constexpr DWORD kKeyChars = 64;
constexpr DWORD kValueChars = 1025;

// The preset's value of that key kind from the per-user INI into value; false when unread.
bool ReadPresetValue(PrinterContext* context, int index, int kind, WCHAR* value) {
  WCHAR path[kUserIniPathChars];
  WCHAR key[kKeyChars];
  value[0] = 0;
  if (!CopyUserIniPath(context, path, true) || !PresetKeyName(key, kKeyChars, index, kind)) return false;
  const WCHAR* section = GetUserIniSection(context);
  if (!section) return false;
  GetPrivateProfileStringW(section, key, u"", value, kValueChars, path);
  return true;
}

char* PresetTextField(PrinterContext* context, WORD settingId) {
  return reinterpret_cast<char*>(ItemValueAddress(context, FindItemById(context, settingId)));
}
}  // namespace

int LoadPresetByKey(PrinterContext* context, const WCHAR* key) {
  // Stub until S6-1: the landed preset load, without the Name and Comment copy.
  return ApplyPresetByName(context, key);
}

int LoadPresetByIndex(PrinterContext* context, int index) {
  // Stub until S6-1: the landed preset load by index; outside the list the name and comment
  // are cleared.
  if (index >= 0 && index < kPresetSlots) return ApplyPresetByIndex(context, index);
  SetItemText(context, FindItemById(context, kSetting_wdmPresetName), u"");
  SetItemText(context, FindItemById(context, kSetting_wdmPresetComment), u"");
  return 0;
}

int EnsurePresetUserFile(PrinterContext*, int) {
  // Stub until S6-1: no user settings file is made.
  return 0;
}

int NextUserSettingsFile(PrinterContext*, WCHAR* destination) {
  // Stub until S6-1: no free file is looked for.
  if (destination) destination[0] = 0;
  return 0;
}

int SavePresetByIndex(PrinterContext*, int) {
  // Stub until S6-1: no preset is saved.
  return 0;
}

int IsPresetWritable(PrinterContext* context, int index) {
  // Stub until S6-1: the preset's settings file exists and its printer section is not
  // marked read-only.
  if (index < 0 || index >= kPresetSlots) return 0;
  WCHAR file[kValueChars];
  if (!ReadPresetValue(context, index, kPresetKeyPath, file) || !file[0]) return 0;
  if (GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES) return 0;
  const WCHAR* section = GetUserIniSection(context);
  return section && GetPrivateProfileIntW(section, u"Readonly", 0, file) == 1 ? 0 : 1;
}

char* GetPresetNameBuffer(PrinterContext* context) {
  return PresetTextField(context, kSetting_wdmPresetName);
}

char* GetPresetCommentBuffer(PrinterContext* context) {
  return PresetTextField(context, kSetting_wdmPresetComment);
}
