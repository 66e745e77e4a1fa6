// Stub until images and blits: FALSE after the instance check, leaving the blit to GDI.
#include "entry/hooks.h"
#include "entry/pdev.h"

BOOL WINAPI DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*,
                      BRUSHOBJ*, POINTL*, ROP4) {
  if (!CheckedSurfacePdev(psoTrg)) return FALSE;
  return FALSE;
}
