// Stub until text output: FALSE after the instance check, leaving the text to GDI.
#include "entry/hooks.h"
#include "entry/pdev.h"

BOOL WINAPI DrvTextOut(SURFOBJ* pso, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                       POINTL*, MIX) {
  if (!CheckedSurfacePdev(pso)) return FALSE;
  return FALSE;
}
