// winsub-internal access to a loaded data module's bytes, for the resource calls.
#pragma once
#include <cstddef>
#include <cstdint>

#include "winsub/types.h"

namespace winsub::internal {
// The container of a data module; false for a code module or a bad handle. The bytes stay
// valid until the module's last FreeLibrary.
bool ModuleData(HMODULE module, const uint8_t** data, size_t* size);
}  // namespace winsub::internal
