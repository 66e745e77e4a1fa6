// Stub until brush realization: FALSE after the instance check: no brush is realised, GDI keeps its own.
#include "entry/hooks.h"
#include "entry/pdev.h"

BOOL WINAPI DrvRealizeBrush(BRUSHOBJ*, SURFOBJ* psoTarget, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG) {
  if (!CheckedSurfacePdev(psoTarget)) return FALSE;
  return FALSE;
}
