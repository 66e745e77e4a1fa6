// The all-capabilities record: every capability answer of a handle in one block.
#pragma once
#include <cstdint>

#include "winsub/types.h"

// Builds the record of handle; its reference (a positive address below 2 GB) or 0.
int32_t getAllCaps(DWORD handle);
// Frees a record getAllCaps built and has not freed; anything else is left alone. Returns 1.
int32_t freeAllCaps(const void* record);
