// The preset-list writer: entries are appended under the index "Count" names and the count
// raised after them, or the count reset. Both hold the global mutex from the read of the
// count to its write, so two processes appending at once keep both entries.
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/locks.h"
#include "foundation/paths.h"
#include "modules/feature_modules.h"
#include "persistence/user_lists.h"

namespace {
// The list has one slot per preset snapshot; an entry beyond them could never be applied.
constexpr UINT kPresetListSlots = kPresetSnapshotSlots;
constexpr WCHAR kCountKey[] = u"Count";

// The per-user INI and the user-list section; false when either cannot be named.
bool PresetListPlace(PrinterContext* context, const WCHAR** file, const WCHAR** section) {
  if (!context || !context->workArea) return false;
  ContextWorkArea* area = context->workArea;
  *file = UserIniPathEx(context, area->printerInfo, area->driverInfo);
  *section = GetUserIniSection(context);
  return *file && **file && *section && **section;
}

bool PutKey(const WCHAR* section, int index, int kind, const WCHAR* text, const WCHAR* file) {
  WCHAR key[kUserListKeyChars];
  return PresetKeyName(key, kUserListKeyChars, index, kind) &&
         IniPutString(section, key, text ? text : u"", file) != FALSE;
}

bool PutCount(const WCHAR* section, UINT count, const WCHAR* file) {
  WCHAR text[16];
  wsprintfW(text, u"%d", static_cast<int>(count));
  return IniPutString(section, kCountKey, text, file) != FALSE;
}
}  // namespace

int AppendPresetEntry(PrinterContext* context, const WCHAR* file, const WCHAR* name, const WCHAR* comment) {
  const WCHAR* ini = nullptr;
  const WCHAR* section = nullptr;
  if (!file || !PresetListPlace(context, &ini, &section)) return 0;
  WaitGlobalMutex(context);
  // A count read as unsigned also refuses a negative one, which names no key.
  UINT count = IniGetInt(section, kCountKey, 0, ini);
  bool written = false;
  if (count < kPresetListSlots) {
    int index = static_cast<int>(count);
    // The count is raised only after the entry's keys are all there, so a reader (or a
    // process killed in between) never sees a counted entry without its keys.
    written = PutKey(section, index, kPresetKeyPath, file, ini) &&
              PutKey(section, index, kPresetKeyName, name, ini) &&
              PutKey(section, index, kPresetKeyComment, comment, ini) && PutCount(section, count + 1, ini);
    PresetSnapshot(context, nullptr, kPresetSnapshotFree);
  }
  ReleaseGlobalMutex(context);
  return written ? 1 : 0;
}

int ResetPresetList(PrinterContext* context) {
  const WCHAR* ini = nullptr;
  const WCHAR* section = nullptr;
  if (!PresetListPlace(context, &ini, &section)) return 0;
  WaitGlobalMutex(context);
  bool written = PutCount(section, 0, ini);
  PresetSnapshot(context, nullptr, kPresetSnapshotFree);
  ReleaseGlobalMutex(context);
  return written ? 1 : 0;
}
