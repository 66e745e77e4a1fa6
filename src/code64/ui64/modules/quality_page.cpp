/*
 * Answers the quality page's hooks with 0 and looks up the option item behind a control.
 */
#include "ui64/modules/quality_page.h"

int QualityControlHook(PrinterContext*, const PageRecord*, ControlRecord*, DWORD, uint64_t, uint64_t, void*) {
  return 0;
}
int QualityCommandHook(PrinterContext*, WORD, void*) { return 0; }
int PrintQualityUserListHook(PrinterContext*, const PageRecord*, ControlRecord*, DWORD, uint64_t, uint64_t) {
  return 0;
}
int SelectCmmEntryInChoice(PrinterContext*, int) { return 0; }
OptionItem* LinkedControlItem(PrinterContext*, const ControlRecord* control) {
  // The cast drops const, so the caller gets a writable pointer to the item the control record
  // refers to, not a copy.
  return control ? static_cast<OptionItem*>(const_cast<void*>(control->optionItem)) : nullptr;
}
