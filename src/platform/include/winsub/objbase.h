// The task allocator that shell and COM calls hand their results out from.
#pragma once
#include "winsub/types.h"

// Zero-filled blocks; freeing null is allowed.
WINSUB_API LPVOID CoTaskMemAlloc(SIZE_T bytes);
WINSUB_API void CoTaskMemFree(LPVOID block);
