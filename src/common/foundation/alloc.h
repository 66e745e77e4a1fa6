// The allocation pair every subsystem uses: zero-filled process-heap blocks; releasing
// null is allowed.
#pragma once
#include "winsub/types.h"

void* AllocMem(DWORD bytes);
void FreeMem(void* block);
