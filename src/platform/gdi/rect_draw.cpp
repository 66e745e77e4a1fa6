// Rectangles as dialogs and controls draw them (filled, framed, the dotted focus frame), pixels
// read back, and rectangles taken out of the clip.
#include <algorithm>

#include "dc_internal.h"
#include "winsub/errors.h"

namespace winsub::gdi {
namespace {
// Left and top are inside, right and bottom are not: {0, 0, 8, 8} holds (7, 7) but not (8, 8). An
// empty or reversed rectangle holds no point.
bool Inside(const RECTL& r, LONG x, LONG y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Runs a fill with this brush in place of the DC's own.
class BrushInPlace {
 public:
  // PatBlt paints with the DC's current brush, so the caller's brush is swapped in for the
  // object's lifetime and the old one returns on scope exit, whatever the blit returned.
  BrushInPlace(Dc* dc, GdiObj* brush) : dc_(dc), old_(dc->brush) { dc->brush = brush; }
  ~BrushInPlace() { dc_->brush = old_; }
  BrushInPlace(const BrushInPlace&) = delete;
  BrushInPlace& operator=(const BrushInPlace&) = delete;

 private:
  Dc* dc_;
  GdiObj* old_;
};

Dc* CheckedRect(HDC hdc, const RECT* rect) {
  Dc* dc = DcOf(hdc);
  if (dc && rect) return dc;
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

GdiObj* CheckedBrush(HBRUSH hbr) {
  GdiObj* brush = ObjOf(hbr);
  if (brush && brush->kind == kGdiBrush) return brush;
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// Callers log before their empty-rectangle test, so a call that paints nothing still leaves a
// record.
void LogRect(Dc* dc, const char* call, const RECT& rect, const GdiObj* brush) {
  if (!LogsDrawing(dc)) return;
  DrawRecord record;
  record.call = call;
  record.rect = rect;
  record.point = POINTL{rect.left, rect.top};
  LogDrawing(dc, std::move(record), brush);
}

// The border's four edges, each pixel once: top and bottom rows whole, the sides between them.
BOOL BorderBlits(HDC hdc, const RECT& r, DWORD rop) {
  // No pixel may be hit twice, because under PATINVERT a second hit would undo the first. A 4 x 3
  // frame gets rows of 4 and 4 and sides of 1 and 1: 10 pixels. Each later PatBlt stands before
  // "&& ok", so one failed edge doesn't stop the rest.
  const LONG w = r.right - r.left, h = r.bottom - r.top;
  BOOL ok = PatBlt(hdc, r.left, r.top, w, 1, rop);
  if (h > 1) ok = PatBlt(hdc, r.left, r.bottom - 1, w, 1, rop) && ok;
  if (h > 2) {
    ok = PatBlt(hdc, r.left, r.top + 1, 1, h - 2, rop) && ok;
    if (w > 1) ok = PatBlt(hdc, r.right - 1, r.top + 1, 1, h - 2, rop) && ok;
  }
  return ok;
}

// The focus frame's dots: every other pixel, white in an 8 x 8 monochrome pattern.
HBRUSH DotBrush() {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
    DWORD rows[8];
  } dib = {};
  dib.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 8, 8, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
  dib.colors[1] = RGBQUAD{0xFF, 0xFF, 0xFF, 0};
  // DIB rows are padded to 32 bits, hence a DWORD for 8 pixels. 0xAA is 10101010 and 0x55 is
  // 01010101, so neighbouring rows are shifted by one pixel and form a checkerboard.
  for (size_t y = 0; y < 8; ++y) dib.rows[y] = (y % 2) ? 0x55 : 0xAA;
  return CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
}
}  // namespace
}  // namespace winsub::gdi

using namespace winsub::gdi;

WINSUB_API INT FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  Dc* dc = CheckedRect(hDC, lprc);
  // The brush is looked up only for a good DC and rectangle, so the one null test below covers all
  // three arguments.
  GdiObj* brush = dc ? CheckedBrush(hbr) : nullptr;
  if (!brush) return 0;
  LogRect(dc, "FillRect", *lprc, brush);
  if (lprc->right <= lprc->left || lprc->bottom <= lprc->top) return 1;
  QuietDrawing quiet;
  BrushInPlace use(dc, brush);
  return PatBlt(hDC, lprc->left, lprc->top, lprc->right - lprc->left, lprc->bottom - lprc->top, PATCOPY);
}

WINSUB_API INT FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  Dc* dc = CheckedRect(hDC, lprc);
  GdiObj* brush = dc ? CheckedBrush(hbr) : nullptr;
  if (!brush) return 0;
  LogRect(dc, "FrameRect", *lprc, brush);
  if (lprc->right <= lprc->left || lprc->bottom <= lprc->top) return 1;
  QuietDrawing quiet;
  BrushInPlace use(dc, brush);
  return BorderBlits(hDC, *lprc, PATCOPY);
}

// PATINVERT XORs the dots into the target: white ones flip a pixel, black ones leave it. Drawing
// the same frame again with the pattern aligned the same way erases it.
WINSUB_API BOOL DrawFocusRect(HDC hDC, const RECT* lprc) {
  Dc* dc = CheckedRect(hDC, lprc);
  if (!dc) return FALSE;
  LogRect(dc, "DrawFocusRect", *lprc, nullptr);
  if (lprc->right <= lprc->left || lprc->bottom <= lprc->top) return TRUE;
  HBRUSH dots = DotBrush();
  GdiObj* brush = ObjOf(dots);
  if (!brush) return FALSE;
  BOOL ok;
  {
    QuietDrawing quiet;
    BrushInPlace use(dc, brush);
    ok = BorderBlits(hDC, *lprc, PATINVERT);
  }
  // The inner block has ended by now, so the DC no longer points at the brush being deleted.
  DeleteObject(dots);
  return ok;
}

WINSUB_API COLORREF GetPixel(HDC hdc, INT x, INT y) {
  Dc* dc = DcOf(hdc);
  SURFOBJ* so = dc && !dc->printer ? TargetOf(dc) : nullptr;
  if (!so || !so->pvScan0) return CLR_INVALID;
  // The clip is tested with the caller's x and y, before the origin is added. With hasClip set and
  // an empty list, every point is refused.
  if (dc->hasClip &&
      std::none_of(dc->clip.begin(), dc->clip.end(), [x, y](const RECTL& r) { return Inside(r, x, y); }))
    return CLR_INVALID;
  // From here on coordinates are the surface's: with origin (100, 50), point (3, 4) reads (103,
  // 54).
  const LONG sx = x + dc->origin.x, sy = y + dc->origin.y;
  const RECTL page = dc->display ? dc->visible : RECTL{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
  if (!Inside(page, sx, sy)) return CLR_INVALID;
  const ULONG value = ReadPixel(so, sx, sy);
  Palette* palette = PaletteOf(TargetPalette(dc));
  return palette ? PaletteToColorRef(*palette, value) : value & 0xFFFFFF;
}

WINSUB_API INT ExcludeClipRect(HDC hdc, INT left, INT top, INT right, INT bottom) {
  Dc* dc = DcOf(hdc);
  if (!dc) return ERROR_REGION;
  // Corners may come in any order: (10, 10, 2, 4) becomes {2, 4, 10, 10}.
  RECTL r = {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  return CombineClip(dc, {r}, RGN_DIFF);
}
