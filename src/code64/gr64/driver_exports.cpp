// The driver entries GDI looks up by name.
#include "kolt/export.h"
#include "pdev/hooks.h"

KOLT_EXPORT BOOL WINAPI DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
KOLT_EXPORT BOOL WINAPI DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded);
KOLT_EXPORT void WINAPI DrvDisableDriver();

KOLT_EXPORT BOOL WINAPI DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  // The koltgr qualifier selects the namespaced function of the same name; a bare name could call
  // this wrapper again. Arguments and result pass unchanged, so GDI sees the inner function's own
  // failure value.
  return koltgr::DrvEnableDriver(iEngineVersion, cj, pded);
}

KOLT_EXPORT BOOL WINAPI DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
  return koltgr::DrvQueryDriverInfo(dwMode, pBuffer, cbBuf, pcbNeeded);
}

KOLT_EXPORT void WINAPI DrvDisableDriver() { koltgr::DrvDisableDriver(); }
