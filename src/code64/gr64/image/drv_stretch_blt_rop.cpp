// Stub until images and blits: FALSE after the instance check, leaving the stretch to GDI.
#include "entry/hooks.h"
#include "entry/pdev.h"

BOOL WINAPI DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*,
                             POINTL*, RECTL*, RECTL*, POINTL*, ULONG, BRUSHOBJ*, DWORD) {
  if (!CheckedSurfacePdev(psoDest)) return FALSE;
  return FALSE;
}
