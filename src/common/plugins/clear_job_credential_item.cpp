/*
 * Finds the type's row in the credential table and resets the item that row names, after refusing
 * types that have no item to empty.
 */
#include "plugins/clear_job_credential_item.h"

#include "kolt/job_credential.h"
#include "plugins/job_credential_binding.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
// An item the context lacks is skipped, and the caller still answers 0.
void EmptyText(PrinterContext* context, WORD settingId) {
  if (OptionItem* item = FindItemById(context, settingId)) SetItemText(context, item, u"");
}
}  // namespace

DWORD ClearJobCredentialItem(PrinterContext* context, DWORD type) {
  const JobCredentialRow* row = FindJobCredentialRow(type);
  // The driver identification values (256 and up) are the DLL's own, not settings to empty.
  if (!row || row->settingId == 0 || type >= kJcProductWord) return kJobCredentialBufferTooSmall;
  // This item holds a number, so it returns before the text path.
  if (type == kJcTelLine) {
    WriteItemValue(context, FindItemById(context, row->settingId), 0);
    return 0;
  }
  EmptyText(context, row->settingId);
  if (type == kJcJobPassword) EmptyText(context, kSetting_wdmJOBPassword);
  if (type == kJcStoredPassword) EmptyText(context, kSetting_wdmStoredPassword);
  return 0;
}
