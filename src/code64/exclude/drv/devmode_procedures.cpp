// Stub until the DEVMODE procedures land: GetDevmode answers -1, the enable steps do nothing.
#include "drv/devmode_procedures.h"

int32_t GetDevmodeProcedure(DWORD, DWORD, void*) { return -1; }
int32_t GetDevmodeExProcedure(DWORD, DWORD, void*, const void*) { return -1; }
void resetShiftMarginDefaults(PrinterContext*) {}
void setOsKindByVersion(PrinterContext*) {}
