// Stub until document control: there is no document to end: TRUE after the instance check.
#include "entry/hooks.h"
#include "entry/pdev.h"

BOOL WINAPI DrvEndDoc(SURFOBJ* pso, FLONG) {
  if (!CheckedSurfacePdev(pso)) return FALSE;
  return TRUE;
}
