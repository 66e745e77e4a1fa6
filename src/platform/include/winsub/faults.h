// Fault injection: switches that make platform calls fail on purpose, so that
// failure paths are tested without changing the code under test.
#pragma once
#include "winsub/types.h"

namespace winsub::faults {
// Fail the n-th GlobalAlloc from now (1 = the next one); 0 switches it off.
WINSUB_API void FailAllocationAt(unsigned long long n);
// Number of GlobalAlloc calls that succeeded and have not been freed.
WINSUB_API long long LiveAllocations();
// Number of GlobalAlloc calls made since the counter was last reset.
WINSUB_API unsigned long long AllocationCalls();
WINSUB_API void ResetAllocationCounters();
}  // namespace winsub::faults

namespace winsub::faults {
// Make the n-th WriteFile from now (1 = the next one) write half its bytes and fail with
// ERROR_DISK_FULL; 0 switches it off.
WINSUB_CXX_API void FailWriteAt(unsigned long long n);
// Make the n-th critical-section initialisation from now fail; 0 switches it off.
WINSUB_CXX_API void FailCriticalSectionInitAt(unsigned long long n);
}  // namespace winsub::faults
