// Whether the per-user INI keeps the API's scratch stamp (stamp slot 256).
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "status/status_items.h"
#include "tables/setting_ids.h"

namespace {
constexpr DWORD kStampKeyChars = 64;
}  // namespace

// The slot counts as saved when the section holds any text under the key named by rdmWmKind; a
// missing INI path, key name or section name reads as not saved.
int hasSavedStampSlot256(PrinterContext* context) {
  const WCHAR* file = UserIniPath(context);
  const WCHAR* kindName = GetItemName(context, kSetting_rdmWmKind);
  WCHAR section[kStampKeyChars];
  if (!file || !file[0] || !kindName || !kindName[0] ||
      !StampKeyName(section, kStampKeyChars, kScratchStamp, context))
    return 0;
  WCHAR value[8] = {};
  // Eight characters may cut a longer value short, which does no harm because only the first is
  // tested.
  IniGetString(section, kindName, u"", value, 8, file);
  return value[0] ? 1 : 0;
}
