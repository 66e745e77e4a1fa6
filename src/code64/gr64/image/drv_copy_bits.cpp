// Stub until images and blits: FALSE after the instance check, leaving the copy to GDI.
#include "entry/hooks.h"
#include "entry/pdev.h"

BOOL WINAPI DrvCopyBits(SURFOBJ* psoDest, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*) {
  if (!CheckedSurfacePdev(psoDest)) return FALSE;
  return FALSE;
}
