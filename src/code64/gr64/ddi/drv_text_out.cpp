// DrvTextOut: the clip, the opaque box, the text colours, the font and its glyphs by one of
// four routes, then the underline and strike-out rectangles.
#include "glyph/glyph_routes.h"
#include "graphics/graphics_state.h"
#include "graphics/mix_rop.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "pdev/realized_brush.h"
#include "records/display_records.h"
#include "text/text_output.h"
#include "winsub/errors.h"

namespace {
// A brush whose iSolidColor holds this value has no single colour, so its colours must come from
// the realized brush.
constexpr uint32_t kPatternBrush = 0xFFFFFFFFu;
constexpr int16_t kTextOperation = 2;
constexpr uint8_t kFillRectangle = 1;

// Only equal edges count as empty. The same test ends the prclExtra list in DrvTextOut.
bool EmptyRect(const RECTL& r) { return r.left == r.right || r.top == r.bottom; }

// The colours, background mode and ROP of a brush drawn with mix; realized may be null for
// a pattern brush that could not be fetched (white on white then).
bool SendTextColors(Pdev* pdev, MIX mix, const BRUSHOBJ* brush, const RealizedBrush* realized) {
  DrawingColors colors;
  // This comes first because the code below replaces the mode and both colours, while rop2 stays
  // as decoded here for SetRop.
  DecodeMix(pdev, mix, &colors, 0);
  // The brush decides the background mode, not the mix; the colour record carries it too.
  if (brush->iSolidColor == kPatternBrush) {
    colors.backgroundMode = 2;
    colors.foregroundColor = realized ? realized->foregroundColor : kWhite;
    colors.backgroundColor = realized ? realized->backgroundColor : kWhite;
  } else {
    colors.backgroundMode = 1;
    colors.foregroundColor = brush->iSolidColor;
    colors.backgroundColor = kWhite;
  }
  colors.strokeColor = 0;
  colors.strokeFlag = 0;
  SwapDrawingColors(&colors);
  colors.operationKind = kTextOperation;
  colors.hostIcm = (brush->flColorType & BR_HOST_ICM) ? 1 : 0;
  // The first call that fails stops the chain, so the ROP is set only after the colours and
  // background mode were accepted.
  return SetDrawingColors(pdev, &colors) && SetBackgroundMode(pdev, colors.backgroundMode) &&
         SetRop(pdev, MixToRop3(static_cast<uint8_t>(colors.rop2)));
}

// A null realized brush is no failure here, unlike in SendForeground. The colours go out before
// the rectangle record, which carries only coordinates.
bool DrawOpaqueBox(Pdev* pdev, SURFOBJ* pso, const RECTL* box, BRUSHOBJ* brush, POINTL* origin, MIX mix) {
  const RealizedBrush* realized = GetDrawingBrush(pdev, pso, brush, origin);
  return SendTextColors(pdev, mix, brush, realized) &&
         WriteRectangleRecord(&pdev->stream, box, box, kFillRectangle) != nullptr;
}

bool SendForeground(Pdev* pdev, SURFOBJ* pso, BRUSHOBJ* brush, POINTL* origin, MIX mix) {
  if (!brush) return false;
  const RealizedBrush* realized = GetDrawingBrush(pdev, pso, brush, origin);
  if (!realized || !SetBrushPattern(pdev, realized)) return false;
  return SendTextColors(pdev, mix, brush, realized);
}

// The character and outline routes, or the download and per-glyph bitmap routes.
bool DrawGlyphs(Pdev* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, const IFIMETRICS* pifi,
                const FontTransform& transform, const TextMetrics& metrics) {
  FontDescription font;
  // Bitmap text needs textAsBitmap set and all three exceptions absent: with textAsBitmap 1, a
  // printMethod of 5 still takes the character route.
  const bool characters =
      !pdev->textAsBitmap || pdev->printMethod == 5 || pdev->apiUse || pdev->jobDevmodeBlock;
  if (characters) {
    if (!DescribeTextFont(pdev, pstro, pfo, pco, pifi, transform, metrics, &font)) return false;
    // The describe call fills font.kind, so it must run before this choice. Only TRUE counts as
    // success, not just any nonzero result.
    return (font.kind == 2 ? EmitCharacterRun(pdev, pstro, metrics, &font)
                           : EmitGlyphOutlines(pdev, pfo, pstro)) == TRUE;
  }
  if (!DescribeDownloadFont(pdev, pstro, pfo, pco, pifi, transform, metrics, &font)) return false;
  if (font.kind == 2) return EmitCharacterRun(pdev, pstro, metrics, &font) == TRUE;
  return ChooseGlyphRoute(pdev, pfo, pstro, metrics.ascent, metrics.descent, transform, &font) == TRUE;
}
}  // namespace

BOOL WINAPI DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                       RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  Pdev* pdev = pso ? CheckedSurfacePdev(pso) : nullptr;
  // A null surface, string or font and a refused instance all end as a null pifi, so one check
  // covers them.
  const IFIMETRICS* pifi = pdev && pstro && pfo ? FONTOBJ_pifi(pfo) : nullptr;
  if (!pifi) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Tested before the failure flag, so an instance that drops drawing reports success even after
  // output has failed.
  if (pdev->dropDrawing) return TRUE;
  if (pdev->flags & kPdevOutputFailed) return FALSE;
  // On the banded path GDI draws the text itself into the band bitmap, and a missing brush origin
  // becomes 0,0.
  if (pdev->imagePrint) {
    POINTL zero = {0, 0};
    return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque,
                      pptlOrg ? pptlOrg : &zero, mix);
  }
  if (SelectClip(pdev, pco) == -1) return FALSE;
  // The box goes out before the glyphs so that it lies beneath them. A missing brush or an empty
  // rectangle skips it without error.
  if (pboOpaque && prclOpaque && !EmptyRect(*prclOpaque) &&
      !DrawOpaqueBox(pdev, pso, prclOpaque, pboOpaque, pptlOrg, mix))
    return FALSE;
  // This must follow the box, which set the same colour state for its own brush.
  if (!SendForeground(pdev, pso, pboFore, pptlOrg, mix)) return FALSE;
  XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
  if (!pxo) return FALSE;
  XFORML xform = {};
  XFORMOBJ_iGetXform(pxo, &xform);
  // Only the four matrix elements are kept; the translation is left out.
  const FontTransform transform = {xform.eM11, xform.eM12, xform.eM21, xform.eM22};
  const TextMetrics metrics = ComputeTextMetrics(pifi, transform);
  if (!DrawGlyphs(pdev, pstro, pfo, pco, pifi, transform, metrics)) return FALSE;
  // An empty rectangle ends the list, so two bars followed by 0,0,0,0 write two records. They use
  // the foreground colours set before the glyphs.
  for (const RECTL* r = prclExtra; r && !EmptyRect(*r); ++r)
    if (!WriteRectangleRecord(&pdev->stream, r, r, kFillRectangle)) return FALSE;
  return TRUE;
}
