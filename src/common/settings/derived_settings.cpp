// Stub until the derived settings: the decimal-comma test reads the language through the item store.
#include "settings/derived_settings.h"

#include "foundation/languages.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

int IsCommaDecimalLanguage(PrinterContext* context) {
  DWORD language = GetItemValue(context, kSetting_rdmLanguageID);
  return (language >= 2 && language <= 15) ? 1 : 0;
}
