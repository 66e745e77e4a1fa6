// Capability queries by id: KOLTDrvGetCaps's answer, with the ids that build and free the
// all-capabilities record.
#pragma once
#include <cstdint>

// Any capability id, the record ids among them, under the global mutex the exports take.
int32_t getCapsById(uint32_t handle, uint32_t id, void* data);
// KOLTDrvGetCaps's whole answer: the call on the handle and the global mutex taken, then
// getCapsById; -1 for a handle that is not live.
int32_t getCapsUnderLock(uint32_t handle, uint32_t id, void* data);
