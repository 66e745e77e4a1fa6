// Stub until document control: no document is started: FALSE after the instance check.
#include "entry/hooks.h"
#include "entry/pdev.h"

BOOL WINAPI DrvStartDoc(SURFOBJ* pso, LPWSTR, DWORD) {
  if (!CheckedSurfacePdev(pso)) return FALSE;
  return FALSE;
}
