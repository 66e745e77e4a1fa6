/*
 * Finds the row of an N-up layout by scanning inclusive ranges in table order; layout 162 falls
 * within 161..163, giving kind 10 and level 15.
 */
#include "status/nup_layouts.h"

namespace {

// clang-format off
const NupLayoutKind NupLayoutKinds[] = {
    {1, 3, 1, 0},
    {33, 34, 2, 0}, {37, 38, 2, 0},
    {65, 66, 3, 0}, {69, 70, 3, 0},
    {97, 98, 4, 0}, {101, 102, 4, 0},
    {129, 130, 11, 15},
    {161, 163, 10, 15},
    {32769, 32772, 9, 0},
};
// clang-format on

}  // namespace

const NupLayoutKind* FindNupLayoutKind(DWORD layout) {
  for (const NupLayoutKind& row : NupLayoutKinds) {
    if (layout >= row.firstLayout && layout <= row.lastLayout) return &row;
  }
  return nullptr;
}
