/*
 * Prints the broken condition with its place, then aborts, so no caller resumes.
 */
#include "foundation/kolt_assert.h"

#include <cstdio>
#include <cstdlib>

#if defined(KOLT_ASSERTS)
void KoltAssertFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
  std::abort();
}
#endif
