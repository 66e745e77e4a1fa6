// Stub until colour transforms: no transform exists, so deleting one succeeds: TRUE after the instance check.
#include "entry/hooks.h"
#include "entry/pdev.h"

BOOL WINAPI DrvIcmDeleteColorTransform(DHPDEV dhpdev, HANDLE) {
  if (!CheckedPdev(dhpdev)) return FALSE;
  return TRUE;
}
