/*
 * Implements the Global and Local allocation calls on malloc, with a counter of calls, a count of
 * live blocks and a switch that makes one chosen call fail. The Local functions forward to the
 * Global ones, so both share the same counters.
 */
#include "winsub/memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "winsub/errors.h"
#include "winsub/faults.h"

namespace {
// Each block carries its size in front so that GlobalSize can answer.
struct BlockHeader {
  size_t size;
  // Where size_t is 8 bytes this brings the header to 16, so the caller's pointer keeps malloc's
  // usual 16-byte alignment.
  size_t pad;
};
std::atomic<unsigned long long> gCalls{0};
std::atomic<unsigned long long> gFailAt{0};
std::atomic<long long> gLive{0};
}  // namespace

WINSUB_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  unsigned long long call = ++gCalls;
  unsigned long long failAt = gFailAt.load();
  // Fails exactly one call; later ones succeed again. Failed calls are counted too.
  if (failAt != 0 && call == failAt) {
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
  // Stores the requested size, so a zero-byte request reports 0 although one byte was reserved.
  header->size = bytes;
  ++gLive;
  return header + 1;
}

WINSUB_API HGLOBAL GlobalFree(HGLOBAL block) {
  if (block == nullptr) return nullptr;
  // Steps back to the header, where the real allocation starts, so only pointers from GlobalAlloc
  // or LocalAlloc may come here.
  std::free(static_cast<BlockHeader*>(block) - 1);
  --gLive;
  return nullptr;
}

WINSUB_API SIZE_T GlobalSize(HGLOBAL block) {
  if (block == nullptr) return 0;
  return (static_cast<BlockHeader*>(block) - 1)->size;
}

WINSUB_API HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) { return GlobalAlloc(flags & LMEM_ZEROINIT, bytes); }
WINSUB_API HLOCAL LocalFree(HLOCAL block) { return GlobalFree(block); }

namespace winsub::faults {
WINSUB_API void FailAllocationAt(unsigned long long n) { gFailAt = n == 0 ? 0 : gCalls.load() + n; }
WINSUB_API long long LiveAllocations() { return gLive.load(); }
WINSUB_API unsigned long long AllocationCalls() { return gCalls.load(); }
WINSUB_API void ResetAllocationCounters() {
  // The target is an absolute call number and loses its meaning once the count restarts, so both
  // are cleared. gLive stays, because blocks still held will lower it when freed.
  gCalls = 0;
  gFailAt = 0;
}
}  // namespace winsub::faults
