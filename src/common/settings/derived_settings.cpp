// Stub until the derived settings: the decimal-comma test reads the language through the item store.
#include "settings/derived_settings.h"

#include "foundation/languages.h"
#include "settings/item_store.h"

int IsCommaDecimalLanguage(PrinterContext* context) {
  DWORD language = GetItemValue(context, kSettingLanguageId);
  return (language >= 2 && language <= 15) ? 1 : 0;
}
