/*
 * Serves the Global, Local and VirtualAlloc2 memory calls on top of malloc and mmap, and counts
 * them for fault injection. Heap blocks and page runs draw call numbers from one counter, and each
 * number goes through FailsAt before memory is taken. A successful allocation raises a live count
 * that the matching free lowers. Heap blocks carry their size in a header in front, while page
 * runs keep theirs in a locked map, because munmap needs the length back.
 */
#include "winsub/memory.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "kernel/write_faults.h"
#include "winsub/errors.h"
#include "winsub/faults.h"

namespace {
// Each block carries its size in front so that GlobalSize can answer.
struct BlockHeader {
  size_t size;
  // Fills the header to 16 bytes where size_t has 8, so the address after it keeps malloc's
  // alignment.
  size_t pad;
};
std::atomic<unsigned long long> gCalls{0};
std::atomic<unsigned long long> gFailAt{0};
std::atomic<long long> gLive{0};
}  // namespace

WINSUB_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  unsigned long long call = ++gCalls;
  unsigned long long failAt = gFailAt.load();
  if (winsub::internal::FailsAt(call, failAt)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // calloc knows when fresh pages are zero already and then skips the clearing.
  size_t total = sizeof(BlockHeader) + (bytes ? bytes : 1);
  auto* header =
      static_cast<BlockHeader*>((flags & GMEM_ZEROINIT) ? std::calloc(1, total) : std::malloc(total));
  if (header == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Holds the requested size, not the allocated one: a request for 0 bytes takes one byte but
  // GlobalSize answers 0.
  header->size = bytes;
  ++gLive;
  return header + 1;
}

WINSUB_API HGLOBAL GlobalFree(HGLOBAL block) {
  if (block == nullptr) return nullptr;
  std::free(static_cast<BlockHeader*>(block) - 1);
  --gLive;
  return nullptr;
}

WINSUB_API SIZE_T GlobalSize(HGLOBAL block) {
  if (block == nullptr) return 0;
  return (static_cast<BlockHeader*>(block) - 1)->size;
}

WINSUB_API LPVOID GlobalLock(HGLOBAL block) { return block; }
// FALSE with ERROR_SUCCESS is the Win32 answer for a block whose lock count is zero; blocks never
// move, so no count is kept.
WINSUB_API BOOL GlobalUnlock(HGLOBAL) {
  SetLastError(ERROR_SUCCESS);
  return FALSE;
}

WINSUB_API HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) { return GlobalAlloc(flags & LMEM_ZEROINIT, bytes); }
WINSUB_API HLOCAL LocalFree(HLOCAL block) { return GlobalFree(block); }

namespace winsub::faults {
// Counts from now: after 10 calls, n = 3 stores 13, the number the third call from here draws.
WINSUB_API void FailAllocationAt(unsigned long long n) { gFailAt = n == 0 ? 0 : gCalls.load() + n; }
WINSUB_API long long LiveAllocations() { return gLive.load(); }
WINSUB_API unsigned long long AllocationCalls() { return gCalls.load(); }
// The live count stays, because blocks handed out earlier are still to be freed.
WINSUB_API void ResetAllocationCounters() {
  gCalls = 0;
  gFailAt = 0;
}
}  // namespace winsub::faults

// ---- Pages ---------------------------------------------------------------------------------
// Counted with the heap blocks, so that fault loops reach them too.
namespace {
std::mutex gPagesLock;
std::map<void*, size_t>& PageRuns() {
  static auto* runs = new std::map<void*, size_t>();
  return *runs;
}
}  // namespace

WINSUB_API PVOID VirtualAlloc2(HANDLE, PVOID baseAddress, SIZE_T size, ULONG allocationType, ULONG,
                               MEM_EXTENDED_PARAMETER* parameters, ULONG parameterCount) {
  if (baseAddress || size == 0 || !(allocationType & MEM_COMMIT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  uintptr_t highest = 0;
  for (ULONG i = 0; parameters && i < parameterCount; ++i) {
    if ((parameters[i].Type & 0xFF) != MemExtendedParameterAddressRequirements) continue;
    const auto* need = static_cast<const MEM_ADDRESS_REQUIREMENTS*>(parameters[i].Pointer);
    if (need && need->HighestEndingAddress) highest = reinterpret_cast<uintptr_t>(need->HighestEndingAddress);
  }
  unsigned long long call = ++gCalls;
  unsigned long long failAt = gFailAt.load();
  if (winsub::internal::FailsAt(call, failAt)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // MAP_32BIT places the pages in the first 2 GB, which meets any requirement from there up.
  int flags = MAP_PRIVATE | MAP_ANONYMOUS | (highest ? MAP_32BIT : 0);
  void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, flags, -1, 0);
  if (pages == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The limit is the last usable byte, hence the - 1: a run of 0x1000 bytes at 0x7FFFF000 ends at
  // 0x7FFFFFFF and still meets that limit.
  if (highest && reinterpret_cast<uintptr_t>(pages) + size - 1 > highest) {
    munmap(pages, size);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard guard(gPagesLock);
  PageRuns()[pages] = size;
  ++gLive;
  return pages;
}

WINSUB_API BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType) {
  if (!address || size != 0 || freeType != MEM_RELEASE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Held across munmap and erase: otherwise another thread could be given the same address and
  // record it, only to have its new entry erased here.
  std::lock_guard guard(gPagesLock);
  auto found = PageRuns().find(address);
  if (found == PageRuns().end()) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  munmap(found->first, found->second);
  PageRuns().erase(found);
  --gLive;
  return TRUE;
}
