#include "foundation/alloc.h"

#include <cstring>

#include "winsub/memory.h"
#include "winsub/wtext.h"

// GMEM_ZEROINIT hands the block back zero-filled; a second pass would only cost time.
void* AllocMem(DWORD bytes) { return GlobalAlloc(GMEM_ZEROINIT, bytes); }

void FreeMem(void* block) {
  if (block) GlobalFree(block);
}

WCHAR* AllocWideCopy(const WCHAR* text) {
  if (!text) return nullptr;
  DWORD bytes = static_cast<DWORD>((lstrlenW(text) + 1) * sizeof(WCHAR));
  void* copy = AllocMem(bytes);
  if (copy) std::memcpy(copy, text, bytes);
  return static_cast<WCHAR*>(copy);
}
