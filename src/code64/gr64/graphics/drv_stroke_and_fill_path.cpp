// Stub until paths and pens: FALSE after the instance check, leaving the path to GDI.
#include "entry/hooks.h"
#include "entry/pdev.h"

BOOL WINAPI DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*,
                                 BRUSHOBJ*, POINTL*, MIX, FLONG) {
  if (!CheckedSurfacePdev(pso)) return FALSE;
  return FALSE;
}
