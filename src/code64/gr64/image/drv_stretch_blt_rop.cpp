/*
 * Stretches a bitmap with a ROP4 and an optional brush. Background mode, brush, colours, ROP and
 * clip are set in that order, a failure ending the call, and StretchImage then writes the records.
 */
#include "graphics/graphics_state.h"
#include "image/image_output.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "pdev/realized_brush.h"

BOOL WINAPI DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                             XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                             RECTL* prclSrc, POINTL* pptlMask, ULONG, BRUSHOBJ* pbo, DWORD rop4) {
  bool proceed;
  BOOL answer;
  Pdev* pdev = RasterHookEntry(psoDest, &proceed, &answer);
  if (!proceed) return answer;
  if (!psoSrc || psoSrc->iType != STYPE_BITMAP) return FALSE;
  DrawingColors colors = {};
  colors.backgroundMode = (rop4 & 0xFF00) == 0xAA00 ? 1 : 2;
  if (!SetBackgroundMode(pdev, colors.backgroundMode)) return FALSE;
  colors.foregroundColor = colors.backgroundColor = 0xFFFFFF;
  if (pbo) {
    // Without a realized brush both colours stay white and the image is still drawn.
    if (RealizedBrush* brush = GetDrawingBrush(pdev, psoDest, pbo, pptlHTOrg)) {
      if (!SetBrushPattern(pdev, brush)) return FALSE;
      colors.foregroundColor = brush->foregroundColor;
      colors.backgroundColor = brush->backgroundColor;
    }
  }
  colors.operationKind = 4;
  colors.hostIcm = pbo && (pbo->flColorType & BR_HOST_ICM) ? 1 : 0;
  SwapDrawingColors(&colors);
  if (!SetDrawingColors(pdev, &colors)) return FALSE;
  // With no mask, 0xCCAA would reduce to 0xAA, which leaves the page as it is, so 0xCC is sent.
  const uint8_t rop = (rop4 & 0xFFFF) == 0xCCAA && !psoMask ? 0xCC : static_cast<uint8_t>(rop4);
  if (!SetRop(pdev, rop) || SelectClip(pdev, pco) == -1) return FALSE;
  return StretchImage(pdev, pxlo, psoSrc, pca, pptlHTOrg, prclDest, prclSrc, psoMask, pptlMask, rop4);
}
