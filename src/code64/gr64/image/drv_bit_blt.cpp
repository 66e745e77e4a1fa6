/*
 * Turns raster operations on the page into display records. DrvBitBlt lets the hook entry answer
 * first, hands the call to the engine while imagePrint is set, and otherwise chooses an image or a
 * fill. Both paths set brush, colours, background mode, ROP and clip on the Pdev before they
 * write, and a failed step ends the call with FALSE. In a ROP4 the low byte applies where the mask
 * is 1, the next byte where it is 0.
 */
#include "graphics/graphics_state.h"
#include "graphics/mix_rop.h"
#include "image/image_output.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "pdev/realized_brush.h"
#include "records/display_records.h"

namespace {
constexpr uint32_t kLeaveDestination = 0xAAAA;

uint32_t HostIcmMark(const BRUSHOBJ* brush) { return brush && (brush->flColorType & BR_HOST_ICM) ? 1 : 0; }

// The instance's solid-brush record painting in one colour.
RealizedBrush* SolidBrush(Pdev* pdev, uint32_t foreground, uint32_t background) {
  // The Pdev holds a single such record, so a later call overwrites what an earlier one returned.
  RealizedBrush* brush = &pdev->solidBrush;
  brush->kind = kBrushSolid;
  brush->originX = brush->originY = 0;
  brush->foregroundColor = foreground;
  brush->backgroundColor = background;
  return brush;
}

BOOL DrawImage(Pdev* pdev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
               RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
               ROP4 rop4) {
  DrawingColors colors = {};
  // A background byte of 0xAA leaves the page alone where the mask is 0: 0xAACC gives mode 1,
  // 0xCCCC gives mode 2.
  colors.backgroundMode = (rop4 & 0xFF00) == 0xAA00 ? 1 : 2;
  // White stands when there is no brush or none is realized; unlike a fill, the image still goes
  // out.
  colors.foregroundColor = colors.backgroundColor = 0xFFFFFF;
  if (pbo) {
    if (RealizedBrush* brush = GetDrawingBrush(pdev, psoTrg, pbo, pptlBrush)) {
      if (!SetBrushPattern(pdev, brush)) return FALSE;
      colors.foregroundColor = brush->foregroundColor;
      colors.backgroundColor = brush->backgroundColor;
    }
  }
  colors.operationKind = 4;
  colors.hostIcm = HostIcmMark(pbo);
  if (!SetBackgroundMode(pdev, colors.backgroundMode)) return FALSE;
  // Without a mask, the low byte of 0xCCAA would be 0xAA and draw nothing, so the source copy is
  // sent.
  const uint8_t rop = (rop4 & 0xFFFF) == 0xCCAA && !psoMask ? 0xCC : static_cast<uint8_t>(rop4);
  if (!SetRop(pdev, rop)) return FALSE;
  SwapDrawingColors(&colors);
  if (!SetDrawingColors(pdev, &colors)) return FALSE;
  if (SelectClip(pdev, pco) == -1) return FALSE;
  return BlitImage(pdev, pxlo, psoSrc, pptlBrush, prclTrg, pptlSrc, psoMask, pptlMask, rop4);
}

BOOL DrawFill(Pdev* pdev, SURFOBJ* psoTrg, CLIPOBJ* pco, RECTL* prclTrg, BRUSHOBJ* pbo, POINTL* pptlBrush,
              ROP4 rop4) {
  const uint8_t low = static_cast<uint8_t>(rop4);
  RealizedBrush* brush;
  // Black and white results need no caller's brush, and an inversion (0x55) can do without one.
  if (low == 0x00 || low == 0xFF)
    brush = SolidBrush(pdev, low == 0x00 ? 0x000000 : 0xFFFFFF, 0xFFFFFF);
  else if (low == 0x55 && !pbo)
    brush = SolidBrush(pdev, 0xFFFFFF, 0xFFFFFF);
  else
    brush = GetDrawingBrush(pdev, psoTrg, pbo, pptlBrush);
  if (!brush) return FALSE;
  brush->hostIcm = HostIcmMark(pbo);
  if (!SetBrushPattern(pdev, brush)) return FALSE;

  DrawingColors colors;
  const uint16_t mix = RopToMix(rop4);
  DecodeMix(pdev, mix, &colors, 0);
  colors.backgroundMode = (mix >> 8) == R2_NOP ? 1 : 2;
  // DecodeMix has already been given this structure, so the brush's colours go in after it.
  colors.foregroundColor = brush->foregroundColor;
  colors.backgroundColor = brush->backgroundColor;
  colors.strokeColor = 0;
  colors.strokeFlag = 0;
  colors.operationKind = 0;
  colors.hostIcm = HostIcmMark(pbo);
  SwapDrawingColors(&colors);
  if (!SetDrawingColors(pdev, &colors) || !SetBackgroundMode(pdev, colors.backgroundMode)) return FALSE;
  if (!SetRop(pdev, MixToRop3(RopMixTable[low]))) return FALSE;

  // A clip path beyond the instance's limit goes out as the fill's spans instead.
  if (pdev->clipPathLimit && pco && pco->iDComplexity == DC_COMPLEX) {
    // The path belongs to this code once fetched and is deleted on both ways out.
    PATHOBJ* path = CLIPOBJ_ppoGetPath(pco);
    if (path && !PathWithinLimit(pdev, path)) {
      EngDeletePath(path);
      // The spans already carry the clip's shape, so no clip stays selected.
      if (SelectClip(pdev, nullptr) == -1) return FALSE;
      WriteClipSpans(&pdev->stream, pco, prclTrg);
      return TRUE;
    }
    if (path) EngDeletePath(path);
  }
  if (SelectClip(pdev, pco) == -1) return FALSE;
  return WriteRectangleRecord(&pdev->stream, prclTrg, prclTrg, kOperationFill) != nullptr;
}
}  // namespace

BOOL WINAPI DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                      ROP4 rop4) {
  bool proceed;
  BOOL answer;
  Pdev* pdev = RasterHookEntry(psoTrg, &proceed, &answer);
  if (!proceed) return answer;
  if (pdev->imagePrint)
    return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
  if ((rop4 & 0xFFFF) == kLeaveDestination) return TRUE;
  if (!prclTrg) return FALSE;
  const uint8_t low = static_cast<uint8_t>(rop4);
  // Results 0x00 and 0xFF do not depend on the source, so they go out as fills even with a bitmap.
  if (psoSrc && low != 0x00 && low != 0xFF)
    return DrawImage(pdev, psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush,
                     rop4);
  return DrawFill(pdev, psoTrg, pco, prclTrg, pbo, pptlBrush, rop4);
}
