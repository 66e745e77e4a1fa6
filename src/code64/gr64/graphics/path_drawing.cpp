/*
 * Turns a fill or a stroke into attribute records followed by a path record. PathHookEntry first
 * decides whether a hook may draw at all; the steps then obtain the brush and send the state
 * through the cached setters, and the path comes last, either encoded here or handed to the engine
 * when it is over the limit. Attribute records may already be in the stream when a step gives up,
 * and the state cache then reflects them.
 */
#include "graphics/path_drawing.h"

#include "graphics/graphics_state.h"
#include "graphics/mix_rop.h"
#include "pdev/pdev.h"
#include "pdev/realized_brush.h"
#include "winsub/errors.h"

namespace {
constexpr uint32_t kNoSolidColor = 0xFFFFFFFFu;
constexpr uint8_t kOperationStroke = 0;

// Gives a missing realization and a pattern record that could not be appended the same answer.
BOOL BrushNotSent() {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return static_cast<BOOL>(DDI_ERROR);
}

uint32_t HostIcmOf(const BRUSHOBJ* brush) { return (brush->flColorType & BR_HOST_ICM) ? 1 : 0; }
}  // namespace

BOOL PathHookEntry(SURFOBJ* surface, Pdev** pdev, bool* proceed) {
  *proceed = false;
  *pdev = CheckedSurfacePdev(surface);
  if (!*pdev) return static_cast<BOOL>(DDI_ERROR);
  // Tested before the output failure, so an instance with both conditions answers TRUE.
  if ((*pdev)->dropDrawing) return TRUE;
  if ((*pdev)->flags & kPdevOutputFailed) return FALSE;
  *proceed = true;
  // This value carries no meaning, since callers look at it only when proceed is false.
  return FALSE;
}

BOOL StrokePathSteps(Pdev* pdev, SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                     BRUSHOBJ* brush, POINTL* brushOrigin, LINEATTRS* lineAttrs, MIX mix) {
  // A patterned pen is GDI's to draw.
  if (!brush || brush->iSolidColor == kNoSolidColor || !lineAttrs || !path) return FALSE;
  PenAttributes pen;
  int geometric = 0;
  // A line that cannot be expressed is refused here, before any record is appended.
  if (!ConvertLineAttributes(pdev, lineAttrs, brush->iSolidColor, xform, &pen, &geometric)) return FALSE;
  if (!WritePenAttributes(pdev, &pen)) return FALSE;
  RealizedBrush* realized = GetDrawingBrush(pdev, surface, brush, brushOrigin);
  if (!realized || !SetBrushPattern(pdev, realized)) return BrushNotSent();
  DrawingColors colors;
  DecodeMix(pdev, mix, &colors, 0);
  if (!SetBackgroundMode(pdev, colors.backgroundMode) ||
      !SetRop(pdev, MixToRop3(static_cast<uint8_t>(colors.rop2))))
    return FALSE;
  if (SelectClip(pdev, clip) == -1) return FALSE;
  colors.foregroundColor = pen.color;
  colors.backgroundColor = kWhite;
  colors.strokeColor = 0;
  colors.strokeFlag = 0;
  SwapDrawingColors(&colors);
  // The kind is part of the cached colour comparison: a stroke (1) after a fill (0) sends a new
  // colour record even with equal colours.
  colors.operationKind = 1;
  colors.hostIcm = HostIcmOf(brush);
  if (!SetDrawingColors(pdev, &colors)) return FALSE;
  // Only a geometric pen over the limit goes to the engine; a cosmetic one is encoded at any curve
  // count.
  if (PathWithinLimit(pdev, path) || !geometric)
    return EncodePathRecord(pdev, path, kOperationStroke) ? TRUE : FALSE;
  return EngStrokePath(surface, path, clip, xform, brush, brushOrigin, lineAttrs, mix);
}

BOOL FillPathSteps(Pdev* pdev, SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                   POINTL* brushOrigin, MIX mix, FLONG options) {
  if (!path) return FALSE;
  RealizedBrush* realized = GetDrawingBrush(pdev, surface, brush, brushOrigin);
  if (!realized || !SetBrushPattern(pdev, realized)) return BrushNotSent();
  DrawingColors colors;
  DecodeMix(pdev, mix, &colors, 0);
  // A colour pattern forces mode 2, even where the mix's background is R2_NOP and would give 1.
  const uint16_t mode = realized->kind == kBrushColor ? 2 : colors.backgroundMode;
  const uint8_t rop3 = MixToRop3(static_cast<uint8_t>(colors.rop2));
  colors.foregroundColor = realized->foregroundColor;
  colors.backgroundColor = realized->backgroundColor;
  colors.strokeColor = 0;
  colors.strokeFlag = 0;
  SwapDrawingColors(&colors);
  colors.operationKind = 0;
  // The brush cannot be null here, because GetDrawingBrush returns null for it and the steps end
  // above.
  colors.hostIcm = HostIcmOf(brush);
  if (!SetDrawingColors(pdev, &colors)) return FALSE;
  if (!SetBackgroundMode(pdev, mode) || !SetRop(pdev, rop3)) return FALSE;
  if (SelectClip(pdev, clip) == -1) return FALSE;
  const uint8_t operation = options == FP_WINDINGMODE ? 2 : 1;
  if (PathWithinLimit(pdev, path)) return EncodePathRecord(pdev, path, operation) ? TRUE : FALSE;
  return EngFillPath(surface, path, clip, brush, brushOrigin, mix, options);
}

BOOL FillThenStrokePath(Pdev* pdev, SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                        BRUSHOBJ* strokeBrush, LINEATTRS* lineAttrs, BRUSHOBJ* fillBrush, POINTL* brushOrigin,
                        MIX fillMix, FLONG options) {
  // Compared with TRUE because DDI_ERROR is nonzero too and would pass a plain truth test. An
  // error from either half thus reaches the caller as FALSE.
  if (FillPathSteps(pdev, surface, path, clip, fillBrush, brushOrigin, fillMix, options) != TRUE)
    return FALSE;
  return StrokePathSteps(pdev, surface, path, clip, xform, strokeBrush, brushOrigin, lineAttrs, fillMix) ==
                 TRUE
             ? TRUE
             : FALSE;
}
