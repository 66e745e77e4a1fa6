/*
 * Keeps the printer's drawing state in step with what each call needs while sending few records. A
 * setter compares the wanted values with pdev->stateCache, appends a record on a difference and
 * updates the cache only after the append worked, so a failed one is tried again by the next call.
 * For colours the order is DecodeMix, then the colour fields, then SwapDrawingColors, then
 * SetDrawingColors. Clearing the valid flags forces everything out again.
 */
#include "graphics/graphics_state.h"

#include <cstring>

#include "pdev/pdev.h"
#include "pdev/realized_brush.h"
#include "records/display_records.h"

// Stores the new block without looking at an old one, so each call needs a FreeGraphicsState
// before the next.
int CreateGraphicsState(Pdev* pdev) {
  auto* clip = static_cast<ClipCache*>(PrivateAlloc(pdev->heap, sizeof(ClipCache)));
  if (!clip) return 0;
  // Zeroing also leaves valid at 0: the cache starts out holding no clip.
  std::memset(clip, 0, sizeof *clip);
  pdev->graphicsState = clip;
  return 1;
}

void FreeGraphicsState(Pdev* pdev) {
  if (!pdev->graphicsState) return;
  PrivateFree(pdev->heap, pdev->graphicsState);
  // The null makes a second free do nothing and keeps InvalidateGraphicsState off the released
  // block.
  pdev->graphicsState = nullptr;
}

// Only the flags are cleared. The old values may stay, because the setters test the flag before
// they trust a value.
void InvalidateGraphicsState(Pdev* pdev) {
  GraphicsStateCache& cache = pdev->stateCache;
  cache.penValid = cache.ropValid = cache.modeValid = cache.brushValid = cache.colorsValid = 0;
  if (pdev->graphicsState) pdev->graphicsState->valid = 0;
}

int WritePenAttributes(Pdev* pdev, const PenAttributes* pen) {
  GraphicsStateCache& cache = pdev->stateCache;
  RecordStream* stream = &pdev->stream;
  // With no valid pen all four records go out. If one of them fails, penValid stays 0 and the next
  // call starts over with all four; with a valid pen, only the groups not yet updated are sent
  // again.
  const bool all = !cache.penValid;
  if (all || cache.penWidth != pen->width || cache.penDash != pen->dashPattern ||
      cache.penDashUnit != pen->dashUnit) {
    if (!WriteLineRecord(stream, pen->width, pen->dashPattern, static_cast<uint8_t>(pen->dashUnit))) return 0;
    cache.penWidth = pen->width;
    cache.penDash = pen->dashPattern;
    cache.penDashUnit = pen->dashUnit;
  }
  // The cache holds the byte the record carried; an offset beyond a byte is sent each time.
  if (all || cache.penDashOffset != pen->dashOffset) {
    if (!WriteDashOffsetRecord(stream, pen->dashOffset)) return 0;
    // An offset of 300 is kept as 44, which differs from 300 at the next call.
    cache.penDashOffset = static_cast<uint8_t>(pen->dashOffset);
  }
  if (all || cache.penCap != pen->cap) {
    if (!WriteCapRecord(stream, static_cast<uint8_t>(pen->cap))) return 0;
    cache.penCap = pen->cap;
  }
  if (all || cache.penJoin != pen->join || cache.penMiterLimit != pen->miterLimit) {
    if (!WriteJoinRecord(stream, static_cast<uint8_t>(pen->join), pen->miterLimit)) return 0;
    cache.penJoin = pen->join;
    cache.penMiterLimit = pen->miterLimit;
  }
  // Every pen record went out: from here on only changes are sent.
  cache.penValid = 1;
  return 1;
}

// All solid brushes of an instance share pdev->solidBrush, so the result for one is overwritten by
// the next solid brush and must be used before then.
RealizedBrush* GetDrawingBrush(Pdev* pdev, SURFOBJ*, BRUSHOBJ* brush, const POINTL* origin) {
  if (!brush) return nullptr;
  RealizedBrush* realized;
  if (brush->iSolidColor != 0xFFFFFFFFu) {
    realized = &pdev->solidBrush;
    realized->kind = kBrushSolid;
    realized->originX = realized->originY = 0;
    realized->foregroundColor = brush->iSolidColor;
    realized->backgroundColor = 0xFFFFFF;
  } else {
    realized = static_cast<RealizedBrush*>(BRUSHOBJ_pvGetRbrush(brush));
    if (!realized) return nullptr;
    // The mask also brings negative origins into range: -1 becomes 255.
    realized->originX = origin ? static_cast<uint16_t>(origin->x & 0xFF) : 0;
    realized->originY = origin ? static_cast<uint16_t>(origin->y & 0xFF) : 0;
  }
  realized->hostIcm = (brush->flColorType & BR_HOST_ICM) ? 1 : 0;
  return realized;
}

int DecodeMix(Pdev*, MIX mix, DrawingColors* colors, int16_t strokeFlag) {
  std::memset(colors, 0, sizeof *colors);
  // A mix of 0x0B0D gives ROP2 0x0D (R2_COPYPEN); its high byte 0x0B is R2_NOP, hence mode 1.
  colors->rop2 = static_cast<uint16_t>(mix & 0xFF);
  // A background mix that leaves the page alone is the transparent mode.
  colors->backgroundMode = ((mix >> 8) & 0xFF) == R2_NOP ? 1 : 2;
  colors->strokeFlag = strokeFlag;
  return 1;
}

// A solid brush following another solid brush needs no record even if the colour differs, as the
// colour travels in the colour record.
int SetBrushPattern(Pdev* pdev, const RealizedBrush* brush) {
  GraphicsStateCache& cache = pdev->stateCache;
  // A pattern is sent with every use: the cache does not know which cell was sent last.
  if (!cache.brushValid || brush->kind != kBrushSolid || cache.brushKind != brush->kind) {
    if (!WritePatternRecord(&pdev->stream, brush)) return 0;
    cache.brushKind = brush->kind;
    cache.brushValid = 1;
  }
  cache.brushOriginX = brush->originX;
  cache.brushOriginY = brush->originY;
  return 1;
}

int SetBackgroundMode(Pdev* pdev, uint16_t mode) {
  GraphicsStateCache& cache = pdev->stateCache;
  if (cache.modeValid && cache.mode == mode) return 1;
  if (!WriteBackgroundModeRecord(&pdev->stream, static_cast<uint8_t>(mode))) return 0;
  cache.mode = mode;
  cache.modeValid = 1;
  return 1;
}

int SetRop(Pdev* pdev, uint8_t rop3) {
  GraphicsStateCache& cache = pdev->stateCache;
  if (cache.ropValid && cache.rop == rop3) return 1;
  if (!WriteRopRecord(&pdev->stream, rop3)) return 0;
  cache.rop = rop3;
  cache.ropValid = 1;
  return 1;
}

// Colours are compared as given, so they must already be swapped: unswapped 0x0000FF would match a
// cached, swapped 0xFF0000. The stroke colour counts only when the stroke flag is set.
int SetDrawingColors(Pdev* pdev, const DrawingColors* colors) {
  GraphicsStateCache& cache = pdev->stateCache;
  if (cache.colorsValid && cache.colorsKind == colors->operationKind &&
      cache.colorsMode == colors->backgroundMode && cache.colorsStrokeFlag == colors->strokeFlag &&
      cache.colorsBackground == colors->backgroundColor &&
      cache.colorsForeground == colors->foregroundColor &&
      (!colors->strokeFlag || cache.colorsStroke == colors->strokeColor))
    return 1;
  if (!WriteColorRecord(&pdev->stream, colors)) return 0;
  cache.colorsKind = colors->operationKind;
  cache.colorsMode = colors->backgroundMode;
  cache.colorsStrokeFlag = colors->strokeFlag;
  cache.colorsBackground = colors->backgroundColor;
  cache.colorsForeground = colors->foregroundColor;
  // Stored even with the flag at 0; a later call that sets the flag already differs by the flag
  // and sends its record.
  cache.colorsStroke = colors->strokeColor;
  cache.colorsHostIcm = colors->hostIcm;
  cache.colorsValid = 1;
  return 1;
}

namespace {
// 0x00112233 becomes 0x00332211.
uint32_t SwapRedBlue(uint32_t color) {
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}
}  // namespace

void SwapDrawingColors(DrawingColors* colors) {
  colors->foregroundColor = SwapRedBlue(colors->foregroundColor);
  colors->backgroundColor = SwapRedBlue(colors->backgroundColor);
  if (colors->strokeColor != 0) colors->strokeColor = SwapRedBlue(colors->strokeColor);
}

// With the switch on, 5000 curves still pass and 5001 do not.
bool PathWithinLimit(const Pdev* pdev, const PATHOBJ* path) {
  return !(pdev->clipPathLimit && path->cCurves > kPathCurveLimit);
}
