#include "ui64/controls/list_refreshers.h"

void RefreshChoiceLists(PrinterContext*, const PageControlPair*) {}
void RefreshSourceTrayLists(PrinterContext*) {}
void RefreshPaperSizeLists(PrinterContext*) {}
void RefreshOutputTrayLists(PrinterContext*) {}
void RefreshLayoutTypeLists(PrinterContext*) {}
void RefreshPresetControls(PrinterContext*) {}
void RefreshStampTypeList(PrinterContext*) {}
