// What the status items use of the API's support: the support functions, the DEVMODE steps,
// the caller-text checks and the API's fixed tables.
#pragma once
#include "drv/api_support.h"
#include "drv/devmode_procedures.h"
#include "foundation/text_checks.h"
#include "tables/api_tables.h"
#include "winsub/types.h"

// Flags of a status-key row.
constexpr uint32_t kStatusKeyIgnoreWhileKeyLocked = 0x1;
constexpr uint32_t kStatusKeyIgnoreTypeWhileOff = 0x2;
