// Capability queries by id: the dispatcher behind KOLTDrvGetCaps for the ids of the map.
#pragma once
#include <cstdint>

#include "winsub/types.h"

// The answer of capability id for handle into data (null: the count or size only).
int32_t dispatchCapsCallback(DWORD handle, DWORD id, void* data);
