/*
 * Links each GlobalAlloc block at the front of the heap's list and hands out the address just past
 * the link. The list has no lock, so calls on one heap must not overlap.
 */
#include "pdev/private_heap.h"

#include <cstdint>

#include "winsub/memory.h"

// A block is an 8-byte link followed by the payload; the heap is the list head.
struct HeapBlock {
  HeapBlock* next;
};
struct PrivateHeap {
  HeapBlock* first;
};
static_assert(sizeof(HeapBlock) == 8 && sizeof(PrivateHeap) == 8);

PrivateHeap* CreatePrivateHeap() {
  auto* heap = static_cast<PrivateHeap*>(GlobalAlloc(GMEM_FIXED, sizeof(PrivateHeap)));
  if (heap) heap->first = nullptr;
  return heap;
}

void* PrivateAlloc(PrivateHeap* heap, size_t n) {
  // Without this bound the sum below would wrap round to a tiny block.
  if (!heap || n > SIZE_MAX - sizeof(HeapBlock)) return nullptr;
  auto* block = static_cast<HeapBlock*>(GlobalAlloc(GMEM_FIXED, sizeof(HeapBlock) + n));
  if (!block) return nullptr;
  block->next = heap->first;
  heap->first = block;
  return block + 1;
}

void PrivateFree(PrivateHeap* heap, void* payload) {
  if (!heap || !payload) return;
  // link is the address of the pointer leading to the block, so unlinking the first block needs no
  // special case.
  for (HeapBlock** link = &heap->first; *link; link = &(*link)->next) {
    if (*link + 1 != payload) continue;
    HeapBlock* block = *link;
    *link = block->next;
    GlobalFree(block);
    return;
  }
}

void DestroyPrivateHeap(PrivateHeap* heap) {
  if (!heap) return;
  for (HeapBlock* block = heap->first; block;) {
    // The link lies inside the block, so it is read before the free.
    HeapBlock* next = block->next;
    GlobalFree(block);
    block = next;
  }
  GlobalFree(heap);
}
