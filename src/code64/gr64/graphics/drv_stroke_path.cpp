// Stub until paths and pens: FALSE after the instance check, leaving the stroke to GDI.
#include "entry/hooks.h"
#include "entry/pdev.h"

BOOL WINAPI DrvStrokePath(SURFOBJ* pso, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX) {
  if (!CheckedSurfacePdev(pso)) return FALSE;
  return FALSE;
}
