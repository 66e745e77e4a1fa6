// The private heap of a device instance: every block the instance needs, the instance
// itself included, is linked into one list, so that destroying the heap frees whatever
// is still held, whichever path led there.
#pragma once
#include <cstddef>

struct PrivateHeap;

// An empty heap (its list head is a block of its own); null when that cannot be allocated.
PrivateHeap* CreatePrivateHeap();
// A payload of n bytes, not zero-filled; null when it cannot be allocated.
void* PrivateAlloc(PrivateHeap* heap, size_t n);
// Frees a payload of this heap; a pointer that is not in the list is ignored.
void PrivateFree(PrivateHeap* heap, void* payload);
// Frees every block and then the head.
void DestroyPrivateHeap(PrivateHeap* heap);
