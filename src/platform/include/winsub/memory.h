// Process heap blocks. Allocation can be made to fail on purpose (see winsub/faults.h).
#pragma once
#include "winsub/types.h"

#define GMEM_FIXED 0x0000u
#define GMEM_ZEROINIT 0x0040u
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

WINSUB_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
WINSUB_API HGLOBAL GlobalFree(HGLOBAL block);
WINSUB_API SIZE_T GlobalSize(HGLOBAL block);
