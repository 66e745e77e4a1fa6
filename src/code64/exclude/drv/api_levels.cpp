/*
 * Keeps the two levels as independent relaxed atomics, so each access is whole but a reader can
 * see one level change before the other. Setters store values unclamped; ApiLevelRow limits them
 * at table lookup.
 */
#include "drv/api_levels.h"

#include <atomic>

namespace {

std::atomic<int> gCurrentLevel{kApiLevelOnLoad};
std::atomic<int> gRequestedLevel{kApiRequestedOnLoad};

}  // namespace

void ResetApiLevels() {
  gCurrentLevel.store(kApiLevelOnLoad, std::memory_order_relaxed);
  gRequestedLevel.store(kApiRequestedOnLoad, std::memory_order_relaxed);
}

int currentApiLevel() { return gCurrentLevel.load(std::memory_order_relaxed); }
int requestedApiLevel() { return gRequestedLevel.load(std::memory_order_relaxed); }
void setCurrentApiLevel(int level) { gCurrentLevel.store(level, std::memory_order_relaxed); }
void setRequestedApiLevel(int level) { gRequestedLevel.store(level, std::memory_order_relaxed); }
