// The outline route: each glyph's outline as path data in a character record, placed at the
// top-left corner of its bounds.
#include <cstring>

#include "graphics/graphics_state.h"
#include "pdev/pdev.h"
#include "records/display_records.h"
#include "text/glyph_walk.h"
#include "text/text_output.h"

namespace {
// Draws one glyph; FALSE stops the walk in EmitGlyphOutlines.
BOOL EmitOutline(Pdev* pdev, FONTOBJ* pfo, STROBJ* pstro, const GlyphStep& step) {
  HGLYPH hg = step.glyph->hg;
  GLYPHDATA* data = nullptr;
  if (FONTOBJ_cGetGlyphs(pfo, FO_PATHOBJ, 1, &hg, reinterpret_cast<PVOID*>(&data)) != 1 || !data ||
      !data->gdf.ppo)
    return FALSE;
  PATHOBJ* path = data->gdf.ppo;
  RECTFX bounds;
  PATHOBJ_vGetBounds(path, &bounds);
  const POINTL at = GlyphPosition(pstro, step);
  // Bounds are in sixteenths of a pixel, and the shift rounds down: with at.x 100, xLeft 24 and
  // xRight 88, x is 101 and the rectangle's right edge 105.
  const LONG x = at.x + (bounds.xLeft >> 4);
  const LONG y = at.y + (bounds.yTop >> 4);
  const RECTL rect = {x, y, x + ((bounds.xRight - bounds.xLeft) >> 4),
                      y + ((bounds.yBottom - bounds.yTop) >> 4)};
  uint32_t size = 0;
  BYTE* buffer = AllocPathBuffer(pdev, path->cCurves, &size);
  if (!buffer) return FALSE;
  std::memset(buffer, 0, size);
  // The negated corner shifts the outline to start at its own origin, since the record carries the
  // position separately.
  const uint32_t n = EncodePathIntoBuffer(pdev, path, nullptr, buffer, size, -bounds.xLeft, -bounds.yTop);
  BOOL ok = TRUE;
  // A path that encodes to no bytes sends no record and still counts as done, so the walk goes on.
  if (n) {
    const auto code = static_cast<uint16_t>(pstro->pwszOrg[step.index]);
    ok = WriteOutlineCharacterRecord(&pdev->stream, &rect, x, y, code, buffer, n) ? TRUE : FALSE;
  }
  PrivateFree(pdev->heap, buffer);
  return ok;
}
}  // namespace

BOOL EmitGlyphOutlines(Pdev* pdev, FONTOBJ* pfo, STROBJ* pstro) {
  // EmitOutline indexes pwszOrg without a test of its own and relies on this one.
  if (!pstro->pwszOrg) return TRUE;
  return WalkGlyphs(pstro, [&](const GlyphStep& step) { return EmitOutline(pdev, pfo, pstro, step) == TRUE; })
             ? TRUE
             : FALSE;
}
