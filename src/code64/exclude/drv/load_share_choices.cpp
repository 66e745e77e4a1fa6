// Stub until the API's fixed tables land: fillLoadShareChoices marks no choice, so none is available.
#include "drv/api_support.h"

void fillLoadShareChoices(PrinterContext*) {}

int isLoadShareChoiceAvailable(int) { return 0; }
