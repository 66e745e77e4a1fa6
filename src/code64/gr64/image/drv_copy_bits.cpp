/*
 * Copies a bitmap to the page as an image, setting ROP 0xCC and the clip before CopyImage writes
 * the record.
 */
#include "graphics/graphics_state.h"
#include "image/image_output.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"

BOOL WINAPI DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                        POINTL* pptlSrc) {
  if (!psoDest) return FALSE;
  // The page cannot be read back: a copy from the device gives white.
  if (psoSrc && psoSrc->iType != STYPE_BITMAP) return EngEraseSurface(psoDest, prclDest, 0xFFFFFFFF);
  if (psoSrc && psoDest->iType != STYPE_DEVICE) return FALSE;
  bool proceed;
  BOOL answer;
  Pdev* pdev = RasterHookEntry(psoDest, &proceed, &answer);
  if (!proceed) return answer;
  // A null source passes both checks above and is refused only after the hook entry has had its
  // say.
  if (!psoSrc) return FALSE;
  if (!SetRop(pdev, 0xCC) || SelectClip(pdev, pco) == -1) return FALSE;
  return CopyImage(pdev, pxlo, psoSrc, pptlSrc, prclDest);
}
