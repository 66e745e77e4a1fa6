// Stub until the per-user lists: the two custom-size conversions, as they will answer them.
#include <cstdint>

#include "persistence/user_lists.h"

DWORD InchToMetricSize(DWORD hundredthInch) {
  uint64_t inch = hundredthInch;
  uint64_t metric = inch * 254 / 100;
  while (metric * 100 / 254 < inch) ++metric;
  return metric > UINT32_MAX ? UINT32_MAX : static_cast<DWORD>(metric);
}

DWORD MetricToInchSize(DWORD tenthMm) { return static_cast<DWORD>(uint64_t{tenthMm} * 100 / 254); }
