// The compiler state and the blocks it owns.
#include <cstring>

#include "description/desc_compiler.h"
#include "winsub/memory.h"

// Process-wide like the rule-name lists: parses run one at a time under the global mutex.
static bool g_allocationFailed = false;

// Asks for at least one byte, so null always means failure. GPTR zero-fills the block, and the
// failure flag stays set until BeginDescAllocations.
void* DescRawAlloc(size_t bytes) {
  void* block = GlobalAlloc(GPTR, bytes ? bytes : 1);
  if (!block) g_allocationFailed = true;
  return block;
}

void BeginDescAllocations() { g_allocationFailed = false; }

bool DescAllocationFailed() { return g_allocationFailed; }

// The zero-filled state is what makes its lists and arena start empty. These allocations bypass
// DescRawAlloc, so a failure shows only as null.
DescCompilerState* NewDescCompilerState() {
  auto* state = static_cast<DescCompilerState*>(GlobalAlloc(GPTR, sizeof(DescCompilerState)));
  if (!state) return nullptr;
  state->header = static_cast<DescImageHeader*>(GlobalAlloc(GPTR, sizeof(DescImageHeader)));
  if (!state->header) {
    GlobalFree(state);
    return nullptr;
  }
  return state;
}

void FreeDescCompilerState(DescCompilerState* state) {
  if (!state) return;
  // Names are separate heap blocks outside the arena and must go while the state still holds their
  // heads.
  FreeRuleNameLists(state);
  // Every record of the statement lists and of the header lives in the arena.
  for (uint32_t i = 0; i < state->arena.count; ++i) GlobalFree(state->arena.blocks[i]);
  // The block table itself is not an arena block, so it is freed after the blocks it lists.
  if (state->arena.blocks) GlobalFree(state->arena.blocks);
  if (state->openBlockName) GlobalFree(state->openBlockName);
  if (state->itemIndex.slots) GlobalFree(state->itemIndex.slots);
  GlobalFree(state->header);
  GlobalFree(state);
}

// Takes ownership of the block. If the table cannot grow, the block is freed here, so callers must
// not free it after a null result. A null block passes through, which lets allocations be nested
// directly in the call.
void* DescKeep(DescCompilerState* state, void* block) {
  if (!block) return nullptr;
  DescArena& arena = state->arena;
  if (arena.count == arena.capacity) {
    // The table grows 256, 512, 1024 entries.
    uint32_t capacity = arena.capacity ? arena.capacity * 2 : 256;
    auto* blocks = static_cast<void**>(DescRawAlloc(capacity * sizeof(void*)));
    if (!blocks) {
      GlobalFree(block);
      return nullptr;
    }
    if (arena.count) std::memcpy(blocks, arena.blocks, arena.count * sizeof(void*));
    if (arena.blocks) GlobalFree(arena.blocks);
    arena.blocks = blocks;
    arena.capacity = capacity;
  }
  arena.blocks[arena.count++] = block;
  return block;
}

void* DescAlloc(DescCompilerState* state, size_t bytes) { return DescKeep(state, DescRawAlloc(bytes)); }
