/*
 * Serves the fixed N-up choices from one constant array, together with their count.
 */
#include "ui64/ui_tables/nup_values.h"

namespace {
// The first real row also has kind 0, so only zero pages per sheet marks the end.
constexpr NupValueRow kNupValues[] = {{0, 1}, {1, 2}, {2, 4}, {3, 9}, {4, 16}, {0, 0}};
// The closing row is left out: 6 rows give 5.
constexpr DWORD kNupValueCount = sizeof kNupValues / sizeof kNupValues[0] - 1;
}  // namespace

const NupValueRow* GetNupValueTable(DWORD* count) {
  if (count) *count = kNupValueCount;
  return kNupValues;
}
