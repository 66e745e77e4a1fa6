#include "settings/derived_settings.h"

#include "foundation/context_records.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/item_store.h"
#include "settings/paper/paper_sync.h"
#include "settings/paper/resolution.h"
#include "settings/values/value_checks.h"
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

int ResyncDerivedSettings(PrinterContext* context) {
  WORD reduced = GetResolutionDown(context, 0);
  if (reduced) SetItemValue(context, kSetting_dmPrintQuality, reduced);
  SetItemValue(context, kSetting_dmFields, GetItemValue(context, kSetting_dmFields) | kDmPrintQuality);
  auto* devmode = context ? reinterpret_cast<DEVMODEW*>(context->settingsImage) : nullptr;
  SyncResolutionFromPrintQuality(devmode, context);
  SyncSourcePaper(static_cast<LONG>(GetItemValue(context, kSetting_dmPaperSize)), kSetting_dmPaperSize,
                  context, devmode);
  SyncOutputPaper(static_cast<LONG>(GetItemValue(context, kSetting_rdmOutPaperSize)),
                  kSetting_rdmOutPaperSize, context, devmode);
  ApplyAllTransactRules(context);
  return 0;
}
