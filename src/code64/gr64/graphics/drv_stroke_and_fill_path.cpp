/*
 * Draws the interior and outline of a path with one path record when both brushes are solid and
 * the path is within the limit. Pen, pattern, mode, ROP, clip and colours are sent ahead of that
 * record. Patterned brushes, and cosmetic pens on paths over the limit, are split into a fill
 * followed by a stroke, while a geometric pen on such a path ends in the engine's call.
 */
#include "graphics/graphics_state.h"
#include "graphics/mix_rop.h"
#include "graphics/path_drawing.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "pdev/realized_brush.h"
#include "winsub/errors.h"

BOOL WINAPI DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                 LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                 FLONG flOptions) {
  Pdev* pdev = nullptr;
  bool proceed = false;
  BOOL early = PathHookEntry(pso, &pdev, &proceed);
  if (!proceed) return early;
  if (!pboStroke || !pboFill || !plineattrs || !ppo) return FALSE;
  // A patterned fill or pen goes as two drawings, so that each can fall back on its own.
  if (pboFill->iSolidColor == 0xFFFFFFFFu || pboStroke->iSolidColor == 0xFFFFFFFFu)
    return FillThenStrokePath(pdev, pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                              flOptions);
  PenAttributes pen;
  int geometric = 0;
  if (!ConvertLineAttributes(pdev, plineattrs, pboStroke->iSolidColor, pxo, &pen, &geometric)) return FALSE;
  const bool within = PathWithinLimit(pdev, ppo);
  // Beyond the limit a cosmetic pen is still drawn here: only the fill goes to the engine.
  if (!within && !geometric)
    return FillThenStrokePath(pdev, pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                              flOptions);
  // Nothing has been sent by this hook up to here, so the split route above starts with the state
  // cache untouched.
  if (!WritePenAttributes(pdev, &pen)) return FALSE;
  RealizedBrush* fill = GetDrawingBrush(pdev, pso, pboFill, pptlBrushOrg);
  if (!fill || !SetBrushPattern(pdev, fill)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return static_cast<BOOL>(DDI_ERROR);
  }
  DrawingColors colors;
  // DecodeMix zeroes the whole structure, so the colours have to be filled in after it.
  DecodeMix(pdev, mixFill, &colors, 1);
  const uint16_t mode = fill->kind == kBrushColor ? 2 : colors.backgroundMode;
  if (!SetBackgroundMode(pdev, mode) || !SetRop(pdev, MixToRop3(static_cast<uint8_t>(colors.rop2))) ||
      SelectClip(pdev, pco) == -1)
    return FALSE;
  colors.foregroundColor = fill->foregroundColor;
  colors.backgroundColor = fill->backgroundColor;
  colors.strokeColor = pboStroke->iSolidColor;
  colors.strokeFlag = 1;
  // Runs once, after all three colours are set; a second swap would put red and blue back.
  SwapDrawingColors(&colors);
  colors.operationKind = 3;
  colors.hostIcm = (pboFill->flColorType & BR_HOST_ICM) ? 1 : 0;
  if (!SetDrawingColors(pdev, &colors)) return FALSE;
  // The options are compared as a whole: exactly FP_WINDINGMODE gives 4, anything else the
  // alternate fill, 3.
  const uint8_t operation = flOptions == FP_WINDINGMODE ? 4 : 3;
  if (within) return EncodePathRecord(pdev, ppo, operation) ? TRUE : FALSE;
  return EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                              flOptions);
}
