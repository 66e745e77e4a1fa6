#include "ui64/change/option_change.h"

int CheckOptionChange(PrinterContext*, PageRecord*, const DescItem*) { return 0; }
int ApplyOptionChange(PrinterContext*, PageRecord*, const DescItem*, SHORT) { return 0; }
void ApplyChangeClassUi(PrinterContext*, WORD) {}
