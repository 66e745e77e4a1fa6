// Stub until document control: no page is started: FALSE after the instance check.
#include "entry/hooks.h"
#include "entry/pdev.h"

BOOL WINAPI DrvStartPage(SURFOBJ* pso) {
  if (!CheckedSurfacePdev(pso)) return FALSE;
  return FALSE;
}
