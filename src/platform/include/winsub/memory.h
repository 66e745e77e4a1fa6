// Process heap blocks. Allocation can be made to fail on purpose (see winsub/faults.h).
#pragma once
#include "winsub/types.h"

#define GMEM_FIXED 0x0000u
#define GMEM_ZEROINIT 0x0040u
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

WINSUB_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
WINSUB_API HGLOBAL GlobalFree(HGLOBAL block);
WINSUB_API SIZE_T GlobalSize(HGLOBAL block);
// Blocks are fixed: locking gives the block itself, and unlocking a fixed block answers FALSE.
WINSUB_API LPVOID GlobalLock(HGLOBAL block);
WINSUB_API BOOL GlobalUnlock(HGLOBAL block);

// Local blocks are global blocks: the security calls free their descriptors with LocalFree.
#define LMEM_FIXED 0x0000u
#define LMEM_ZEROINIT 0x0040u
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
typedef HANDLE HLOCAL;
WINSUB_API HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
WINSUB_API HLOCAL LocalFree(HLOCAL block);

// Pages reserved and committed together, optionally below a highest ending address (the only
// extended parameter known); released whole with VirtualFree and MEM_RELEASE.
#define MEM_COMMIT 0x00001000u
#define MEM_RESERVE 0x00002000u
#define MEM_RELEASE 0x00008000u
#define PAGE_READWRITE 0x04u
typedef struct _MEM_ADDRESS_REQUIREMENTS {
  PVOID LowestStartingAddress;
  PVOID HighestEndingAddress;
  SIZE_T Alignment;
} MEM_ADDRESS_REQUIREMENTS;
#define MemExtendedParameterAddressRequirements 1
typedef struct _MEM_EXTENDED_PARAMETER {
  uint64_t Type;  // the low 8 bits
  union {
    uint64_t ULong64;
    PVOID Pointer;
    SIZE_T Size;
    HANDLE Handle;
    DWORD ULong;
  };
} MEM_EXTENDED_PARAMETER;
WINSUB_API PVOID VirtualAlloc2(HANDLE process, PVOID baseAddress, SIZE_T size, ULONG allocationType,
                               ULONG pageProtection, MEM_EXTENDED_PARAMETER* parameters,
                               ULONG parameterCount);
WINSUB_API BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);
