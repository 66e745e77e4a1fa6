// The stamps of the per-user lists: "StampCount" in the language section and one settings-file
// section of stamp items per stamp, shared by the printers that use the same per-user INI.
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/locks.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {
constexpr WCHAR kStampCountKey[] = u"StampCount";
constexpr DWORD kSectionChars = 64;
}  // namespace

int GetStampCount(PrinterContext* context) {
  WCHAR ini[kUserIniPathChars];
  if (!CopyUserIniPath(context, ini, true)) return 0;
  WCHAR section[kLanguageCodeChars];
  ListLanguageCode(context, section, kLanguageCodeChars);
  auto count = static_cast<int>(IniGetInt(section, kStampCountKey, 0, ini));
  return count < 0 ? 0 : count;
}

int SetStampCount(PrinterContext* context, int count) {
  WCHAR ini[kUserIniPathChars];
  if (!CopyUserIniPath(context, ini, true)) return 0;
  WCHAR section[kLanguageCodeChars];
  ListLanguageCode(context, section, kLanguageCodeChars);
  WCHAR text[16];
  wsprintfW(text, u"%d", count);
  return IniPutString(section, kStampCountKey, text, ini) ? 1 : 0;
}

WCHAR* StampKeyName(WCHAR* buffer, DWORD capacity, int index, PrinterContext* context) {
  if (!buffer || capacity == 0) return nullptr;
  WCHAR code[kLanguageCodeChars];
  ListLanguageCode(context, code, kLanguageCodeChars);
  WCHAR name[kSectionChars + kLanguageCodeChars];
  wsprintfW(name, u"Stamp%d%s", index, code);
  return WideCopy(buffer, capacity, name) ? buffer : nullptr;
}

int LoadStampSection(PrinterContext* context, const WCHAR* section) {
  return LoadListSection(context, section, kListMaskStamp);
}

int SaveStampSection(PrinterContext* context, const WCHAR* section) {
  return SaveListSection(context, section, kListMaskStamp);
}

int SelectStamp(PrinterContext* context, int index) {
  WCHAR section[kSectionChars];
  if (!context || index < 0 || !StampKeyName(section, kSectionChars, index, context)) return 0;
  int result = LoadStampSection(context, section);
  SetMappedValue(context, kSetting_rdmWmID, index);
  return result;
}

int SaveStamp(PrinterContext* context, int index) {
  WCHAR section[kSectionChars];
  if (!context || index < 0 || !StampKeyName(section, kSectionChars, index, context)) return 0;
  // One process's read of the count and its write stay together, so two processes saving
  // new stamps at once both count theirs. The section goes first, so a process killed
  // between the two leaves no counted stamp without its section.
  WaitGlobalMutex(context);
  SetMappedValue(context, kSetting_rdmWmID, index);
  int result = SaveStampSection(context, section);
  if (index != kScratchStamp && index >= GetStampCount(context)) SetStampCount(context, index + 1);
  ReleaseGlobalMutex(context);
  PresetSnapshot(context, nullptr, kPresetSnapshotFree);
  return result;
}

// The stamp the settings name, read again from the per-user lists after a merge.
void ReloadCurrentStamp(PrinterContext* context) {
  if (!context || GetItemValue(context, kSetting_rdmFuncSelectWaterMark) == 0) return;
  if (!IsModelValue(kSetting_rdmWmKind, static_cast<int32_t>(GetItemValue(context, kSetting_rdmWmKind))))
    return;
  SelectStamp(context, static_cast<int>(GetMappedValue(context, kSetting_rdmWmID)));
}
