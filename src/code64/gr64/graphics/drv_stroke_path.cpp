/*
 * Strokes a path by passing the call's arguments to the shared stroke steps, unless the entry
 * check has already settled the hook's answer.
 */
#include "graphics/path_drawing.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"

BOOL WINAPI DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                          POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
  Pdev* pdev = nullptr;
  bool proceed = false;
  BOOL early = PathHookEntry(pso, &pdev, &proceed);
  if (!proceed) return early;
  return StrokePathSteps(pdev, pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
}
