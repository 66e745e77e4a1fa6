// Stub until the API support tables land: binding and load-share marking do nothing.
#include "drv/api_support.h"

void bindSettingControlNode(PrinterContext*, WORD) {}
void fillLoadShareChoices(PrinterContext*) {}
