#include "ui64/controls/choice_controls.h"

#include "foundation/context_records.h"

INT_PTR InitChoiceCombo(PrinterContext*, const PageRecord*, ControlRecord*) { return 0; }
INT_PTR InitChoiceList(PrinterContext*, const PageRecord*, ControlRecord*) { return 0; }
INT_PTR InitOwnerDrawList(PrinterContext*, const PageRecord*, ControlRecord*) { return 0; }
INT_PTR SelectComboByValue(PrinterContext*, const PageRecord*, ControlRecord*) { return 0; }
INT_PTR RefreshChangedCombo(PrinterContext*, const PageRecord*, ControlRecord*) { return 0; }
INT_PTR SelectListByValue(PrinterContext*, const PageRecord*, ControlRecord*) { return 0; }
INT_PTR OnChoiceComboCommand(PrinterContext*, const PageRecord*, ControlRecord*, WPARAM, LPARAM) { return 0; }
INT_PTR OnChoiceListCommand(PrinterContext*, const PageRecord*, ControlRecord*, WPARAM, LPARAM) { return 0; }
INT_PTR DrawChoiceComboItem(PrinterContext*, const PageRecord*, ControlRecord*, UINT, WPARAM, LPARAM) {
  return 0;
}
INT_PTR DrawChoiceListItem(PrinterContext*, const PageRecord*, ControlRecord*, UINT, WPARAM, LPARAM) {
  return 0;
}
INT_PTR OnCheckListMessage(PrinterContext*, const PageRecord*, ControlRecord*, UINT, WPARAM, LPARAM) {
  return 0;
}
INT_PTR InitPresetIconList(PrinterContext*, const PageRecord*, ControlRecord*) { return 0; }
INT_PTR OnPresetIconListCommand(PrinterContext*, const PageRecord*, ControlRecord*, WPARAM, LPARAM) {
  return 0;
}
INT_PTR DrawPresetIconItem(PrinterContext*, const PageRecord*, ControlRecord*, UINT, WPARAM, LPARAM) {
  return 0;
}
int StepRadioButton(PrinterContext*, const PageRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
INT_PTR RefreshRadioButton(PrinterContext*, const PageRecord*, ControlRecord*) { return 0; }
INT_PTR OnRadioButtonCommand(PrinterContext*, const PageRecord*, ControlRecord*, WPARAM, LPARAM) { return 0; }
int StepCheckBox(PrinterContext*, const PageRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
INT_PTR RefreshCheckBox(PrinterContext*, const PageRecord*, ControlRecord*) { return 0; }
INT_PTR OnCheckBoxCommand(PrinterContext*, const PageRecord*, ControlRecord*, WPARAM, LPARAM) { return 0; }
WORD GetValuePicture(const ControlRecord*, WORD) { return 0; }
WORD GetValueTipText(WORD, WORD) { return 0; }
