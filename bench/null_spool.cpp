// The benchmarks' spool DLL: it takes every byte a job writes and keeps none, so that what is
// measured is the driver and winsub, not a disk.
#include "winsub/windows.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
constexpr uintptr_t kHandleMark = uintptr_t{1} << 40;
}

EXPORT HANDLE WINAPI DrvSplStartDocEx(HANDLE, DWORD job) {
  return reinterpret_cast<HANDLE>(kHandleMark | job);
}

EXPORT BOOL WINAPI DrvSplWritePrinter(HANDLE, LPVOID, DWORD size, LPDWORD written) {
  if (written) *written = size;
  return TRUE;
}

EXPORT BOOL WINAPI DrvSplStartPage(HANDLE) { return TRUE; }
EXPORT BOOL WINAPI DrvSplEndPage(HANDLE) { return TRUE; }
EXPORT BOOL WINAPI DrvSplEndDoc(HANDLE) { return TRUE; }
EXPORT BOOL WINAPI DrvSplClose(HANDLE) { return TRUE; }
