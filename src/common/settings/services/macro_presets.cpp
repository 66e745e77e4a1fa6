// The user print macro: which user quality set it selects, and loading that set from the
// per-user lists.
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/library_variant.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"
#include "settings/services/setting_services.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"

namespace {
// Earlier releases kept quality set k as 135 + k (its old option code) or as k itself.
constexpr INT_PTR kFirstOldMacroCode = 135;
constexpr INT_PTR kQualitySets = 8;
// Stored values of the user print macro that name a quality set: 32 to 39 for sets 0 to 7, and
// in the interface and graphics DLLs 160 for set 128.
constexpr INT_PTR kFirstStoredMacro = 32;
constexpr INT_PTR kLastStoredMacro = 39;
// Quality items, read from the file's own section.
constexpr DWORD kQualitySetMask = 0x1010;
constexpr DWORD kSettingsPathChars = 260;

// The quality set a stored macro value names in this deliverable, or -1.
int QualitySetOf(INT_PTR stored) {
  if (stored >= kFirstStoredMacro && stored <= kLastStoredMacro)
    return static_cast<int>(stored - kFirstStoredMacro);
  if (stored == kUserMacroCustomQuality && GetLibraryVariant()->settingsForm.readsExtraStoredMacro)
    return static_cast<int>(stored - kFirstStoredMacro);
  return -1;
}
}  // namespace

LONG GetUserMacroIndex(PrinterContext* context) {
  if (GetItemValue(context, kSetting_rdmUseUserMacro) != 1) return -1;
  return QualitySetOf(GetItemValue(context, kSetting_rdmUserPrintMacro));
}

void NormaliseUserMacroForm(PrinterContext* context) {
  if (!context || !context->settingsImage) return;
  INT_PTR stored = GetItemValue(context, kSetting_rdmUserPrintMacro);
  INT_PTR set = -1;
  if (stored >= 0 && stored < kQualitySets) set = stored;
  if (stored >= kFirstOldMacroCode && stored < kFirstOldMacroCode + kQualitySets)
    set = stored - kFirstOldMacroCode;
  if (set >= 0) SetItemValue(context, kSetting_rdmUserPrintMacro, kFirstStoredMacro + set);
}

void LoadUserMacroPreset(PrinterContext* context) {
  if (!context || !context->workArea || GetItemValue(context, kSetting_rdmUseUserMacro) != 1) return;
  int set = QualitySetOf(GetItemValue(context, kSetting_rdmUserPrintMacro));
  if (set < 0) return;
  WCHAR key[kUserListKeyChars];
  if (!QualityKeyName(key, kUserListKeyChars, set)) return;
  WCHAR path[kSettingsPathChars] = {};
  const WCHAR* section = GetUserIniSection(context);
  const WCHAR* ini = UserIniPath(context);
  if (section && ini) IniGetString(section, key, u"", path, kSettingsPathChars, ini);
  LoadSettingsFile(context->printerHandle, path, kQualitySetMask, context);
  if (!GetLibraryVariant()->settingsForm.skipsQualityEntryName &&
      (context->workArea->mergeState & kMergeKeepDisabledValues))
    ReadQualityEntryName(context, key);
}
