#include <cstring>

#include "entry/hooks.h"
#include "entry/pdev.h"
#include "image/image_output.h"

BOOL WINAPI DrvNextBand(SURFOBJ* pso, POINTL* pptl) {
  bool proceed;
  BOOL answer;
  Pdev* pdev = RasterHookEntry(pso, &proceed, &answer);
  if (!proceed) return answer;
  ++pdev->bandCount;
  const RECTL band = {pdev->bandX, pdev->bandY, pdev->bandX + pso->sizlBitmap.cx,
                      pdev->bandY + pso->sizlBitmap.cy};
  const bool last = band.bottom >= pdev->surfaceHeight;
  const POINTL next = last ? POINTL{-1, -1} : POINTL{pdev->bandX, band.bottom};
  if (pptl) *pptl = next;
  const POINTL origin = {pdev->bandX, pdev->bandY};
  if (!CopyImage(pdev, nullptr, pso, &origin, &band)) return FALSE;
  if (pso->pvBits) std::memset(pso->pvBits, 0xFF, pso->cjBits);
  pdev->bandX = next.x;
  pdev->bandY = next.y;
  return last ? DrvSendPage(pso) : TRUE;
}
