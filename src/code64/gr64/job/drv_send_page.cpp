// Stub until document control: no page is sent: FALSE after the instance check.
#include "entry/hooks.h"
#include "entry/pdev.h"

BOOL WINAPI DrvSendPage(SURFOBJ* pso) {
  if (!CheckedSurfacePdev(pso)) return FALSE;
  return FALSE;
}
