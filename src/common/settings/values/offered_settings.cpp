#include "settings/values/offered_settings.h"

#include "description/desc_queries.h"
#include "foundation/context_records.h"
#include "kolt/model_records.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "settings/services/option_names.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {

// The block of the settings image that a document carries privately.
constexpr DWORD kDocumentBlock = 1;

// The print type's texts and choice, filled in its own dialog and sent with the job's
// credentials rather than by a command of the model; and the chosen preset, which the driver
// keeps itself and which stands for settings of the model.
constexpr WORD kOwnSettings[] = {
    kSetting_rdmOwnerName,          kSetting_rdmDocumentName,      kSetting_rdmSharedPrnData,
    kSetting_rdmPausePrintFileName, kSetting_rdmSavePrintFileName, kSetting_rdmPrintAndSaveFileName,
    kSetting_rdmPresetNo,
};

// The chapter dialog's choices are kept in the per-user INI rather than in the document, yet a
// person and an application meet them as any other setting of the sheets.
constexpr WORD kChapterChoices[] = {kSetting_wdmChapterKind, kSetting_wdmChapterTray,
                                    kSetting_wdmChapterPrint};

bool IsChapterChoice(WORD settingId) {
  for (WORD id : kChapterChoices)
    if (id == settingId) return true;
  return false;
}

bool IsOwnSetting(WORD settingId) {
  for (WORD id : kOwnSettings)
    if (id == settingId) return true;
  return false;
}

}  // namespace

BOOL IsSettingOffered(PrinterContext* context, WORD settingId) {
  if (!context || !context->descImage) return TRUE;
  const OptionItem* item = FindItemById(context, settingId);
  if (!item || settingId <= kSetting_dmPanningHeight) return TRUE;
  if (DescriptorBlock(item->descriptor) != kDocumentBlock && !IsChapterChoice(settingId)) return TRUE;
  if (IsCredentialSetting(settingId) || IsOwnSetting(settingId)) return TRUE;
  if (DescFindItemNode(settingId, context)) return TRUE;
  auto key = static_cast<WORD>(item->key);
  if (key && FindDescItemByKey(key, context)) return TRUE;
  // A setting no control stands for is the driver's own bookkeeping, not hidden from anyone.
  return key && FindControlByKey(context, nullptr, key) ? FALSE : TRUE;
}

BOOL IsOptionValueOffered(PrinterContext* context, WORD settingId, INT_PTR optionCode) {
  if (!context || optionCode <= 0 || optionCode > 0xFFFF) return TRUE;
  const ValueSymbol* symbol = FindOptionValue(settingId, static_cast<WORD>(optionCode));
  if (!symbol || symbol->valueFlag != 1) return TRUE;
  return IsOptionNamedByNumberOnly(context, settingId, static_cast<UINT>(optionCode)) ? FALSE : TRUE;
}
