// placeholder
#include "drv/caps_record.h"

int32_t getAllCaps(DWORD) { return 0; }
int32_t freeAllCaps(const void*) { return 1; }
