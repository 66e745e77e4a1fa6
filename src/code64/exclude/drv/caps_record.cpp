// Stub until the all-capabilities record lands: no record is built (0), freeing answers 1.
#include "drv/caps_record.h"

int32_t getAllCaps(DWORD) { return 0; }
int32_t freeAllCaps(const void*) { return 1; }
