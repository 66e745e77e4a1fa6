// Stub until banding: FALSE after the instance check: no band is started.
#include "entry/hooks.h"
#include "entry/pdev.h"

BOOL WINAPI DrvStartBanding(SURFOBJ* pso, POINTL*) {
  if (!CheckedSurfacePdev(pso)) return FALSE;
  return FALSE;
}
