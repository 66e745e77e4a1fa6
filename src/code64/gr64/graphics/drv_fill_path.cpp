/*
 * Fills a path once the shared entry check lets the call through; otherwise that check's answer
 * goes straight back to the caller.
 */
#include "graphics/path_drawing.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"

BOOL WINAPI DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                        MIX mix, FLONG flOptions) {
  Pdev* pdev = nullptr;
  bool proceed = false;
  BOOL early = PathHookEntry(pso, &pdev, &proceed);
  if (!proceed) return early;
  return FillPathSteps(pdev, pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
}
