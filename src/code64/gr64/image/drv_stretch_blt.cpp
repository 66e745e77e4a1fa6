/*
 * Stretches a bitmap onto the page, through the engine or as image records. The engine takes the
 * call in image printing and for monochrome output on a 1-bit surface; otherwise the clip and ROP
 * 0xCC are set before StretchImage writes.
 */
#include "graphics/graphics_state.h"
#include "image/image_output.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"

BOOL WINAPI DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                          COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                          POINTL* pptlMask, ULONG iMode) {
  bool proceed;
  BOOL answer;
  Pdev* pdev = RasterHookEntry(psoDest, &proceed, &answer);
  if (!proceed) return answer;
  const bool monochrome = pdev->colorProcess == 1 && pdev->color == 1;
  if (pdev->imagePrint)
    return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                         monochrome ? HALFTONE : iMode);
  if (!psoSrc || psoSrc->iType != STYPE_BITMAP) return FALSE;
  // A 1-bit device surface: the engine halftones the image into it.
  if (pdev->monoSurface && monochrome) {
    // The default adjustment is used only when the caller passes none.
    COLORADJUSTMENT adjustment = DefaultColorAdjustment;
    return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca ? pca : &adjustment, pptlHTOrg, prclDest,
                         prclSrc, pptlMask, HALFTONE);
  }
  if (SelectClip(pdev, pco) == -1 || !SetRop(pdev, 0xCC)) return FALSE;
  // 0xCCAA makes StretchImage send the mask as a record of its own; 0xCCCC is a plain source copy.
  return StretchImage(pdev, pxlo, psoSrc, pca, pptlHTOrg, prclDest, prclSrc, psoMask, pptlMask,
                      psoMask ? 0xCCAA : 0xCCCC);
}
