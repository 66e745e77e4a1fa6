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

// The banded and vector runs of a whole page compared pixel by pixel: the normal build compares
// them. Under the sanitizers each run renders the page at full resolution for most of a minute,
// while the banded printing path itself is walked there by the banded-page and reviewed-picture
// tests, so the comparison runs only with KOLT_FULL_COUNTS=1.
inline bool ComparesWholePageRuns() { return !kSanitizedBuild || std::getenv("KOLT_FULL_COUNTS"); }
