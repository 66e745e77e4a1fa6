// Stub until images and blits: FALSE after the instance check, leaving the stretch to GDI.
#include "entry/hooks.h"
#include "entry/pdev.h"

BOOL WINAPI DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*,
                          POINTL*, RECTL*, RECTL*, POINTL*, ULONG) {
  if (!CheckedSurfacePdev(psoDest)) return FALSE;
  return FALSE;
}
