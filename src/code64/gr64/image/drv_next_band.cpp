// Stub until banding: FALSE after the instance check: no band follows.
#include "entry/hooks.h"
#include "entry/pdev.h"

BOOL WINAPI DrvNextBand(SURFOBJ* pso, POINTL*) {
  if (!CheckedSurfacePdev(pso)) return FALSE;
  return FALSE;
}
