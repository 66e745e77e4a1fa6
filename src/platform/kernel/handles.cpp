/*
 * Keeps the process's handle table and closes or waits on an object through the operations of its
 * kind. One lock guards the table but is released before a kind's close or wait runs, so a long
 * wait does not block other handles. A slot without a kind is free, and its handle value is handed
 * out again.
 */
#include "winsub/handles.h"

#include <mutex>
#include <vector>

#include "kernel/handle_table.h"
#include "winsub/errors.h"

namespace {
struct Slot {
  const winsub::internal::HandleKind* kind = nullptr;
  void* object = nullptr;
};

std::mutex gHandlesLock;
// Slot i stands for handle value (i + 1) * 4, as Windows hands out multiples of four.
std::vector<Slot>& Slots() {
  static std::vector<Slot> slots;
  return slots;
}

// The caller must hold gHandlesLock. Value 8 gives index 1; null, values that are not multiples of
// four and free slots are refused.
bool SlotIndex(HANDLE handle, size_t& index) {
  auto value = reinterpret_cast<uintptr_t>(handle);
  if (value == 0 || value % 4 != 0) return false;
  index = value / 4 - 1;
  return index < Slots().size() && Slots()[index].kind != nullptr;
}
}  // namespace

namespace winsub::internal {
// object must not be null, because LookupHandle and TakeHandle answer null for a handle they do
// not find. The lowest free slot is used first.
HANDLE AddHandle(const HandleKind* kind, void* object) {
  std::lock_guard<std::mutex> guard(gHandlesLock);
  auto& slots = Slots();
  size_t index = 0;
  while (index < slots.size() && slots[index].kind != nullptr) ++index;
  if (index == slots.size()) {
    if (slots.size() >= (1u << 24)) return nullptr;
    slots.emplace_back();
  }
  slots[index] = Slot{kind, object};
  return reinterpret_cast<HANDLE>((index + 1) * 4);
}

void* LookupHandle(HANDLE handle, const HandleKind* kind) {
  std::lock_guard<std::mutex> guard(gHandlesLock);
  size_t index = 0;
  // Kinds are compared by address, so a kind needs one HandleKind object that outlives its
  // handles.
  if (!SlotIndex(handle, index) || Slots()[index].kind != kind) return nullptr;
  return Slots()[index].object;
}

void* TakeHandle(HANDLE handle, const HandleKind* kind) {
  std::lock_guard<std::mutex> guard(gHandlesLock);
  size_t index = 0;
  if (!SlotIndex(handle, index) || Slots()[index].kind != kind) return nullptr;
  void* object = Slots()[index].object;
  Slots()[index] = Slot{};
  return object;
}

bool LookupAnyHandle(HANDLE handle, const HandleKind** kind, void** object) {
  std::lock_guard<std::mutex> guard(gHandlesLock);
  size_t index = 0;
  if (!SlotIndex(handle, index)) return false;
  *kind = Slots()[index].kind;
  *object = Slots()[index].object;
  return true;
}
}  // namespace winsub::internal

using winsub::internal::HandleKind;

WINSUB_API BOOL CloseHandle(HANDLE handle) {
  const HandleKind* kind = nullptr;
  void* object = nullptr;
  if (!winsub::internal::LookupAnyHandle(handle, &kind, &object) || !kind->closedByCloseHandle ||
      winsub::internal::TakeHandle(handle, kind) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The slot is already empty here, so new lookups cannot reach the object while it is freed.
  kind->close(object);
  return TRUE;
}

WINSUB_API DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  const HandleKind* kind = nullptr;
  void* object = nullptr;
  if (!winsub::internal::LookupAnyHandle(handle, &kind, &object) || kind->wait == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return kind->wait(object, milliseconds);
}
