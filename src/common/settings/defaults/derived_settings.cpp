#include "settings/derived_settings.h"

#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
// The language numbers whose decimal separator is a comma.
constexpr INT_PTR kCommaLanguageFirst = 2;
constexpr INT_PTR kCommaLanguageLast = 15;
}  // namespace

int IsCommaDecimalLanguage(PrinterContext* context) {
  INT_PTR language = GetItemValue(context, kSetting_rdmLanguageID);
  return language >= kCommaLanguageFirst && language <= kCommaLanguageLast ? 1 : 0;
}
