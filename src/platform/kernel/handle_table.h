// winsub-internal: the one table of kernel-object handles of this process. Every kind of
// object (files, mappings, find searches, mutexes, and later ones) registers its objects
// here with a small table of operations, so that CloseHandle and WaitForSingleObject
// work on any kind without knowing it.
#pragma once
#include "winsub/types.h"

namespace winsub::internal {
struct HandleKind {
  const char* name;
  // Frees the object when its handle is closed.
  void (*close)(void* object);
  // Waits for the object; null for kinds that cannot be waited on.
  DWORD (*wait)(void* object, DWORD milliseconds);
  // False for kinds that only their own function closes (FindClose).
  bool closedByCloseHandle;
};

// A new handle for object (never null, never INVALID_HANDLE_VALUE); null when the table is full.
HANDLE AddHandle(const HandleKind* kind, void* object);
// The object behind handle when it is of that kind, else null.
void* LookupHandle(HANDLE handle, const HandleKind* kind);
// Removes the handle and returns its object when it is of that kind, else null.
void* TakeHandle(HANDLE handle, const HandleKind* kind);
// The kind and object behind any handle; false for an unknown handle.
bool LookupAnyHandle(HANDLE handle, const HandleKind** kind, void** object);
}  // namespace winsub::internal
