#pragma once
// Loop counts of the long reliability and replay tests. Under the sanitizers every process
// start and every write is many times slower, so there a loop takes a smaller count that walks
// the same code paths; the normal build keeps the full count, which also decides the coverage
// of kill points and inputs. KOLT_FULL_COUNTS=1 (make test-full) gives the full count everywhere.
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

inline int LoopCount(int full, int sanitized) {
  if (kSanitizedBuild && !std::getenv("KOLT_FULL_COUNTS")) return sanitized;
  return full;
}
