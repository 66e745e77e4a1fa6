// Stub until colour transforms: no transform is made: null after the instance check.
#include "entry/hooks.h"
#include "entry/pdev.h"

HANDLE WINAPI DrvIcmCreateColorTransform(DHPDEV dhpdev, void*, PVOID, ULONG, PVOID, ULONG, PVOID, ULONG,
                                         DWORD) {
  if (!CheckedPdev(dhpdev)) return nullptr;
  return nullptr;
}
