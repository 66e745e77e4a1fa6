// The name a quality set of the per-user lists is kept under, into wdmUserSetName.
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
constexpr DWORD kNameChars = 260;
}  // namespace

// The set's name sits beside its path, under the same key with "Name" added, so "QualityList3" is
// read through "QualityList3Name".
void ReadQualityEntryName(PrinterContext* context, const WCHAR* key) {
  OptionItem* item = FindItemById(context, kSetting_wdmUserSetName);
  const WCHAR* section = GetUserIniSection(context);
  if (!item || !key || !section) return;
  WCHAR nameKey[kUserListKeyChars + 4];
  if (!WideCopy(nameKey, kUserListKeyChars + 4, key) || !WideAppend(nameKey, kUserListKeyChars + 4, u"Name"))
    return;
  // A set without a stored name reads as empty text, which replaces whatever name the item held
  // from an earlier set.
  WCHAR name[kNameChars] = {};
  IniGetString(section, nameKey, u"", name, kNameChars, UserIniPath(context));
  SetItemText(context, item, name);
}
