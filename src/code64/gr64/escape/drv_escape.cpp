// Stub until the private escapes: no escape is supported: 0 after the instance check.
#include "entry/hooks.h"
#include "entry/pdev.h"

ULONG WINAPI DrvEscape(SURFOBJ* pso, ULONG, ULONG, PVOID, ULONG, PVOID) {
  if (!CheckedSurfacePdev(pso)) return 0;
  return 0;
}
