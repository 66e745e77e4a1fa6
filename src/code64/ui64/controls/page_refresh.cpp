#include "ui64/controls/page_refresh.h"

void RefreshPage(PrinterContext*, PageRecord*, int) {}
int ControlIsHidden(PrinterContext*, const DescItem*, WORD) { return 0; }
int ControlIsDisabled(PrinterContext*, const PageRecord*, ControlRecord*) { return 0; }
int HiddenStateMayChange(PrinterContext*, const ControlRecord*) { return 0; }
int DisabledStateMayChange(PrinterContext*, const PageRecord*, ControlRecord*) { return 0; }
int DependsOnChangedItem(PrinterContext*, const RuleCell*) { return 0; }
int AnyItemChanged(PrinterContext*) { return 0; }
void ClearItemChangeBits(PrinterContext*) {}
DWORD GetOptionEntryValue(const DescItem*, const DescValue*, const OptionRule** ruleHead) {
  if (ruleHead) *ruleHead = nullptr;
  return 0;
}
