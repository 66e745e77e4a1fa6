#include "foundation/alloc.h"

#include <cstring>

#include "winsub/memory.h"

void* AllocMem(DWORD bytes) {
  void* block = GlobalAlloc(GMEM_ZEROINIT, bytes);
  if (block) std::memset(block, 0, bytes);
  return block;
}

void FreeMem(void* block) {
  if (block) GlobalFree(block);
}
