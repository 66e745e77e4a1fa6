// Pixel transfers between bitmaps: bit blits with the generic ROP4 over pattern, source
// and destination (a mask picks the foreground or background ROP3), copies between
// formats, and stretches by nearest neighbour with an ordered dither for HALFTONE.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine.h"
#include "winsub/errors.h"

namespace winsub::gdi {
namespace {
bool Inside(const SURFOBJ* pso, LONG x, LONG y) {
  return x >= 0 && y >= 0 && x < pso->sizlBitmap.cx && y < pso->sizlBitmap.cy;
}

bool Uses(ULONG rop3, int shift) {
  // A ROP3 uses an operand when its table differs with that operand flipped.
  for (ULONG k = 0; k < 8; ++k)
    if (((rop3 >> k) & 1) != ((rop3 >> (k ^ (1u << shift))) & 1)) return true;
  return false;
}

std::string RopText(const char* call, ULONG rop4) {
  char text[64];
  std::snprintf(text, sizeof(text), "%s rop4=0x%04X", call, rop4 & 0xFFFF);
  return text;
}

// Copies the source's pixels under target (the source's origin at target's top left) row by row;
// pixels the source does not cover stay as they are. Both surfaces have one format of whole bytes.
void CopyRows(SURFOBJ* psoTrg, const SURFOBJ* psoSrc, CLIPOBJ* pco, const RECTL& target, POINTL origin) {
  const size_t bytes = BitsPerPixel(psoTrg->iBitmapFormat) / 8;
  // The target columns and rows the source covers.
  const LONG left = target.left - origin.x, top = target.top - origin.y;
  for (const RECTL& r : ClipRects(psoTrg, pco, target)) {
    const LONG x0 = std::max<LONG>(r.left, left), x1 = std::min<LONG>(r.right, left + psoSrc->sizlBitmap.cx);
    const LONG y0 = std::max<LONG>(r.top, top), y1 = std::min<LONG>(r.bottom, top + psoSrc->sizlBitmap.cy);
    if (x0 >= x1) continue;
    for (LONG y = y0; y < y1; ++y) {
      auto* to = static_cast<BYTE*>(psoTrg->pvScan0) + static_cast<ptrdiff_t>(y) * psoTrg->lDelta;
      const auto* from =
          static_cast<const BYTE*>(psoSrc->pvScan0) + static_cast<ptrdiff_t>(y - top) * psoSrc->lDelta;
      std::memmove(to + static_cast<size_t>(x0) * bytes, from + static_cast<size_t>(x0 - left) * bytes,
                   static_cast<size_t>(x1 - x0) * bytes);
    }
  }
}

// 8 x 8 ordered-dither thresholds (0..63).
const BYTE kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},    {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
};
}  // namespace
}  // namespace winsub::gdi

using namespace winsub::gdi;

WINSUB_API BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                          RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                          ROP4 rop4) {
  ULONG foreground = rop4 & 0xFF, background = (rop4 >> 8) & 0xFF;
  bool needSource = Uses(foreground, 1) || Uses(background, 1);
  bool needPattern = Uses(foreground, 2) || Uses(background, 2);
  bool needMask = foreground != background;
  if (!SurfaceOf(psoTrg) || !prclTrg || (needSource && (!SurfaceOf(psoSrc) || !pptlSrc)) ||
      (needPattern && !pbo) || (needMask && (!SurfaceOf(psoMask) || psoMask->iBitmapFormat != BMF_1BPP))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (LogIfDevice(psoTrg, RopText("EngBitBlt", rop4))) return TRUE;
  if (needSource && !psoSrc->pvScan0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL target = *prclTrg;
  if (target.left > target.right) std::swap(target.left, target.right);
  if (target.top > target.bottom) std::swap(target.top, target.bottom);
  ULONG mask = PixelMask(psoTrg->iBitmapFormat);
  POINTL maskOrigin = pptlMask ? *pptlMask : (pptlSrc ? *pptlSrc : POINTL{0, 0});
  // A solid brush and a ROP that ignores the destination are looked at once, not per pixel:
  // the dialogs fill most of the screen this way.
  const bool needDest = Uses(foreground, 0) || Uses(background, 0);
  const bool solidPattern = needPattern && BrushIsSolid(pbo);
  const ULONG solid = solidPattern ? BrushPixel(pbo, pptlBrush, 0, 0) : 0;
  // Whole rows where no pixel reads another: a fill that ignores the destination (the dialogs
  // paint most of the screen this way), and a plain copy between two surfaces of one byte format.
  if (!needMask && !needSource && !needDest && (!needPattern || solidPattern)) {
    const ULONG value = ApplyRop3(foreground, solid, 0, 0) & mask;
    for (const RECTL& r : ClipRects(psoTrg, pco, target))
      for (LONG y = r.top; y < r.bottom; ++y) WriteRun(psoTrg, y, r.left, r.right, value);
    return TRUE;
  }
  if (!needMask && foreground == 0xCC && psoSrc != psoTrg && psoTrg->pvScan0 &&
      psoSrc->iBitmapFormat == psoTrg->iBitmapFormat && BitsPerPixel(psoTrg->iBitmapFormat) >= 8 &&
      (!pxlo || (pxlo->flXlate & XO_TRIVIAL))) {
    CopyRows(psoTrg, psoSrc, pco, target, *pptlSrc);
    return TRUE;
  }
  ForEachClipped(psoTrg, pco, target, [&](LONG x, LONG y) {
    LONG dx = x - target.left, dy = y - target.top;
    ULONG rop3 = foreground;
    if (needMask) {
      LONG mx = maskOrigin.x + dx, my = maskOrigin.y + dy;
      if (!Inside(psoMask, mx, my)) return;
      rop3 = ReadPixel(psoMask, mx, my) ? foreground : background;
    }
    ULONG s = 0;
    if (needSource) {
      LONG sx = pptlSrc->x + dx, sy = pptlSrc->y + dy;
      // Never read past the source: pixels it does not cover stay as they are.
      if (!Inside(psoSrc, sx, sy)) return;
      s = Translate(pxlo, ReadPixel(psoSrc, sx, sy));
    }
    ULONG p = solidPattern ? solid : (needPattern ? BrushPixel(pbo, pptlBrush, x, y) : 0);
    WritePixel(psoTrg, x, y, ApplyRop3(rop3, p, s, needDest ? ReadPixel(psoTrg, x, y) : 0) & mask);
  });
  return TRUE;
}

WINSUB_API BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                            POINTL* pptlSrc) {
  if (SurfaceOf(psoDest) && LogIfDevice(psoDest, "EngCopyBits")) return TRUE;
  return EngBitBlt(psoDest, psoSrc, nullptr, pco, pxlo, prclDest, pptlSrc, nullptr, nullptr, nullptr, 0xCCCC);
}

// Nearest neighbour: destination pixel i of n takes source pixel floor(i * m / n); a
// rectangle given right to left (or bottom to top) mirrors that axis.
static BOOL StretchInto(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, const RECTL& dest,
                        const RECTL& source, ULONG iMode, bool raw) {
  bool mirrorX = (dest.right < dest.left) != (source.right < source.left);
  bool mirrorY = (dest.bottom < dest.top) != (source.bottom < source.top);
  RECTL d = {std::min(dest.left, dest.right), std::min(dest.top, dest.bottom),
             std::max(dest.left, dest.right), std::max(dest.top, dest.bottom)};
  RECTL s = {std::min(source.left, source.right), std::min(source.top, source.bottom),
             std::max(source.left, source.right), std::max(source.top, source.bottom)};
  long long dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return TRUE;
  Xlate* xlate = XlateOf(pxlo);
  bool dither = iMode == HALFTONE && psoDest->iBitmapFormat == BMF_1BPP && xlate && xlate->hasDestination &&
                xlate->hasSource;
  ULONG mask = PixelMask(psoDest->iBitmapFormat);
  ForEachClipped(psoDest, pco, d, [&](LONG x, LONG y) {
    long long i = x - d.left, j = y - d.top;
    if (mirrorX) i = dw - 1 - i;
    if (mirrorY) j = dh - 1 - j;
    LONG sx = static_cast<LONG>(s.left + i * sw / dw), sy = static_cast<LONG>(s.top + j * sh / dh);
    if (!Inside(psoSrc, sx, sy)) return;
    ULONG value = ReadPixel(psoSrc, sx, sy);
    if (dither) {
      ULONG c = PaletteToColorRef(xlate->source, value);
      ULONG grey = ((c & 0xFF) * 30 + ((c >> 8) & 0xFF) * 59 + ((c >> 16) & 0xFF) * 11) / 100;
      ULONG level = grey * 64 / 256;
      ULONG out = level > kBayer8[y & 7][x & 7] ? 0xFFFFFF : 0;
      WritePixel(psoDest, x, y, ColorRefToPalette(xlate->destination, out));
      return;
    }
    WritePixel(psoDest, x, y, (raw ? value : Translate(pxlo, value)) & mask);
  });
  return TRUE;
}

WINSUB_API BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                              XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                              RECTL* prclSrc, POINTL* pptlMask, ULONG iMode) {
  return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                          iMode, nullptr, 0xCCCC);
}

WINSUB_API BOOL EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                 XLATEOBJ* pxlo, COLORADJUSTMENT*, POINTL*, RECTL* prclDest, RECTL* prclSrc,
                                 POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
  if (!SurfaceOf(psoDest) || !SurfaceOf(psoSrc) || !prclDest || !prclSrc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (LogIfDevice(psoDest, RopText(rop4 == 0xCCCC && !pbo ? "EngStretchBlt" : "EngStretchBltROP", rop4)))
    return TRUE;
  if (!psoSrc->pvScan0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((rop4 & 0xFFFF) == 0xCCCC && !psoMask)
    return StretchInto(psoDest, psoSrc, pco, pxlo, *prclDest, *prclSrc, iMode, false);
  // Other ROPs: stretch source (and mask) to the destination size first, then blit.
  LONG w = std::abs(prclDest->right - prclDest->left), h = std::abs(prclDest->bottom - prclDest->top);
  if (w == 0 || h == 0) return TRUE;
  HSURF temp =
      reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{w, h}, 0, psoDest->iBitmapFormat, BMF_TOPDOWN, nullptr));
  if (!temp) return FALSE;
  SURFOBJ* tempSo = EngLockSurface(temp);
  RECTL tempRect = {0, 0, w, h};
  if (prclDest->right < prclDest->left) std::swap(tempRect.left, tempRect.right);
  if (prclDest->bottom < prclDest->top) std::swap(tempRect.top, tempRect.bottom);
  StretchInto(tempSo, psoSrc, nullptr, pxlo, tempRect, *prclSrc, iMode, false);
  HSURF tempMask = nullptr;
  SURFOBJ* maskSo = nullptr;
  if (psoMask && SurfaceOf(psoMask)) {
    tempMask = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{w, h}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
    maskSo = EngLockSurface(tempMask);
    POINTL m = pptlMask ? *pptlMask : POINTL{0, 0};
    RECTL maskSource = {m.x, m.y, m.x + std::abs(prclSrc->right - prclSrc->left),
                        m.y + std::abs(prclSrc->bottom - prclSrc->top)};
    StretchInto(maskSo, psoMask, nullptr, nullptr, tempRect, maskSource, COLORONCOLOR, true);
  }
  RECTL target = {std::min(prclDest->left, prclDest->right), std::min(prclDest->top, prclDest->bottom),
                  std::max(prclDest->left, prclDest->right), std::max(prclDest->top, prclDest->bottom)};
  POINTL origin = {0, 0};
  ROP4 rop = maskSo ? rop4 & 0xFFFF : ((rop4 & 0xFF) | ((rop4 & 0xFF) << 8));
  BOOL ok = EngBitBlt(psoDest, tempSo, maskSo, pco, nullptr, &target, &origin, &origin, pbo, nullptr, rop);
  if (tempMask) EngDeleteSurface(tempMask);
  EngDeleteSurface(temp);
  return ok;
}
