// Stub until the item store: every setting reads its catalogue default and no write is kept.
#include "settings/item_store.h"

#include "foundation/languages.h"
#include "tables/setting_ids.h"

namespace {
// The defaults that differ from 0 and that the callers of this stub depend on: the language
// settings start at the driver's default language, so a fresh context resolves the "us"
// sections and resource DLL rather than those of language 0.
struct SettingDefault {
  WORD settingId;
  DWORD value;
};

const SettingDefault kSettingDefaults[] = {
    {kSetting_rdmLanguageID, kDefaultLanguageNumber},
    {kSetting_rdmDspLanguageID, kDefaultLanguageNumber},
};
}  // namespace

DWORD GetItemValue(PrinterContext*, WORD settingId) {
  for (const SettingDefault& row : kSettingDefaults)
    if (row.settingId == settingId) return row.value;
  return 0;
}

DWORD SetItemValue(PrinterContext*, WORD, DWORD) { return 0; }

DWORD SetItemBytes(PrinterContext*, WORD, const void*, DWORD) { return 0; }

WCHAR* GetItemTextById(PrinterContext*, WORD, WCHAR*, int) { return nullptr; }

// Reads the setting through the store, so it answers truly once the store holds values.
int IsMetricDisplay(PrinterContext* context) {
  return GetItemValue(context, kSetting_rdmDspUnit) == 0 ? 1 : 0;
}
