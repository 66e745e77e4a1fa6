// The font-substitution module's data half: the device-font check box of the TrueType pages
// is disabled while one document's settings are edited and on the user substitution dialog.
#include "modules/module_table.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

int TrueTypeModuleEvent(PrinterContext* context, DWORD event, void* params, void*) {
  if (event != kModuleEventControlDisabledState || !params) return 0;
  auto* record = static_cast<ControlStateEventParams*>(params);
  ControlRecord* control = record->control;
  if (!control || control->controlId != kControl_RPD_IDC_TTF_CHOICE_DEVICEFONT) return 0;
  bool documentSettings = GetItemValue(context, kSetting_rdmCallSrc) == 0;
  bool userSubstitutionPage = record->page && record->page->pageId == kPage_RPD_IDD_DIALOG_USER_TTF;
  if (documentSettings || userSubstitutionPage) {
    control->state = static_cast<WORD>((control->state & ~kControlDisabledMask) | kControlDisabled);
    record->handled = 1;
  }
  return 1;
}
