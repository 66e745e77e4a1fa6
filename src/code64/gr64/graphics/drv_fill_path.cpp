// Stub until paths and pens: FALSE after the instance check, leaving the fill to GDI.
#include "entry/hooks.h"
#include "entry/pdev.h"

BOOL WINAPI DrvFillPath(SURFOBJ* pso, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG) {
  if (!CheckedSurfacePdev(pso)) return FALSE;
  return FALSE;
}
