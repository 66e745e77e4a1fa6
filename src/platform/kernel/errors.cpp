/*
 * Keeps a separate last-error code for each thread, initially zero.
 */
#include "winsub/errors.h"

namespace {
thread_local DWORD tLastError = 0;
}

WINSUB_API DWORD GetLastError(void) { return tLastError; }
WINSUB_API void SetLastError(DWORD code) { tLastError = code; }
