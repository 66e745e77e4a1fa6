// The allocation pair every subsystem uses: zero-filled process-heap blocks; releasing
// null is allowed.
#pragma once
#include "winsub/types.h"

void* AllocMem(DWORD bytes);
void FreeMem(void* block);
// A heap copy of text with its terminator; null for null text or when it cannot be allocated.
WCHAR* AllocWideCopy(const WCHAR* text);
