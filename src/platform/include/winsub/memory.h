// Process heap blocks. Allocation can be made to fail on purpose (see winsub/faults.h).
#pragma once
#include "winsub/types.h"

#define GMEM_FIXED 0x0000u
#define GMEM_ZEROINIT 0x0040u
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

WINSUB_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
WINSUB_API HGLOBAL GlobalFree(HGLOBAL block);
WINSUB_API SIZE_T GlobalSize(HGLOBAL block);

// Local blocks are global blocks: the security calls free their descriptors with LocalFree.
#define LMEM_FIXED 0x0000u
#define LMEM_ZEROINIT 0x0040u
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
typedef HANDLE HLOCAL;
WINSUB_API HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
WINSUB_API HLOCAL LocalFree(HLOCAL block);
