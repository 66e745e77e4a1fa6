// The answer of one capability by id: the dispatcher over the capability table, and the
// status bitmap of id 0. The exports' dispatcher and the all-capabilities record both ask here.
#pragma once
#include <cstdint>

#include "winsub/types.h"

// The answer of capability id for handle into data (null: the count or size only).
int32_t dispatchCapsCallback(DWORD handle, DWORD id, void* data);
// Capability id 0: the status bitmap of the current level; its size, and with data the map.
int32_t getCapsIdBitmap(void* data);
// One capability id (0: the bitmap) for a caller that holds the global mutex the exports take;
// -1 for a handle that is not live, 0 for an id the map does not hold.
int32_t getSingleCaps(uint32_t handle, uint32_t id, void* data);

using CapsAnswer = int32_t (*)(uint32_t handle, uint32_t id, void* data);
// Takes the call on the handle and then the global mutex, and answers; -1 for a handle that is
// not live. The call lock is recursive, so a thread already inside a call may take it again.
int32_t RunCapsUnderLock(uint32_t handle, uint32_t id, void* data, CapsAnswer answer);
