// Brush objects and raster operations: solid, hatched and pattern brushes, realised by
// the driver on first use, and the truth tables of binary and ternary raster operations.
#include <cstring>

#include "engine.h"
#include "winsub/errors.h"

namespace winsub::gdi {
namespace {
// Rows of the six hatch patterns, bit 7 the leftmost pixel; a set bit is a line pixel.
const BYTE kHatchRows[HS_DDI_MAX][8] = {
    {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

LONG Wrap(LONG v, LONG n) { return ((v % n) + n) % n; }
}  // namespace

Brush* BrushOf(BRUSHOBJ* pbo) { return IsObject(pbo, kKindBrush) ? reinterpret_cast<Brush*>(pbo) : nullptr; }

ULONG ApplyRop3(ULONG rop3, ULONG p, ULONG s, ULONG d) {
  ULONG result = 0;
  for (ULONG k = 0; k < 8; ++k) {
    if (!(rop3 & (1u << k))) continue;
    result |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
  }
  return result;
}

// R2 codes 1 to 16: code - 1 is the truth table over (pen, destination).
ULONG ApplyRop2(ULONG rop2, ULONG p, ULONG d) {
  ULONG table = (rop2 - 1) & 0x0F;
  ULONG result = 0;
  for (ULONG k = 0; k < 4; ++k) {
    if (!(table & (1u << k))) continue;
    result |= ((k & 2) ? p : ~p) & ((k & 1) ? d : ~d);
  }
  return result;
}

bool BrushIsSolid(BRUSHOBJ* pbo) { return pbo && (pbo->iSolidColor != 0xFFFFFFFFu || !BrushOf(pbo)); }

ULONG BrushPixel(BRUSHOBJ* pbo, const POINTL* origin, LONG x, LONG y) {
  if (!pbo) return 0;
  Brush* brush = BrushOf(pbo);
  if (!brush || pbo->iSolidColor != 0xFFFFFFFFu) return pbo->iSolidColor;
  LONG ox = origin ? origin->x : 0, oy = origin ? origin->y : 0;
  if (brush->hatch < HS_DDI_MAX) {
    BYTE row = kHatchRows[brush->hatch][Wrap(y - oy, 8)];
    return (row & (0x80 >> Wrap(x - ox, 8))) ? brush->foreground : brush->background;
  }
  Surface* surface = SurfaceOf(brush->pattern);
  if (!surface) return brush->foreground;
  SURFOBJ* pattern = &surface->so;
  LONG px = Wrap(x - ox, pattern->sizlBitmap.cx), py = Wrap(y - oy, pattern->sizlBitmap.cy);
  return Translate(brush->xlate, ReadPixel(pattern, px, py));
}
}  // namespace winsub::gdi

using namespace winsub::gdi;

WINSUB_API PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
  Brush* brush = BrushOf(pbo);
  if (!brush || cj == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  brush->rbrush.assign(cj, 0);
  pbo->pvRbrush = brush->rbrush.data();
  return pbo->pvRbrush;
}

// The driver's realisation of the brush, asked for through its DrvRealizeBrush hook the
// first time and kept with the brush after that.
WINSUB_API PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
  Brush* brush = BrushOf(pbo);
  if (!brush) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (pbo->pvRbrush) return pbo->pvRbrush;
  if (!brush->device) return nullptr;
  auto realize = winsub::ddi::PfnAs<PFN_DrvRealizeBrush>(
      winsub::ddi::DeviceFunction(reinterpret_cast<HDEV>(brush->device), INDEX_DrvRealizeBrush));
  if (!realize) return nullptr;
  SURFOBJ* pattern = brush->pattern ? &SurfaceOf(brush->pattern)->so : nullptr;
  ++brush->realizeCount;
  if (!realize(pbo, brush->target, pattern, nullptr, brush->xlate, brush->hatch)) return nullptr;
  return pbo->pvRbrush;
}

WINSUB_API ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo) {
  if (!pbo) return 0xFFFFFFFFu;
  return pbo->iSolidColor;
}

namespace winsub::ddi {
WINSUB_CXX_API BRUSHOBJ* CreateSolidBrush(ULONG color) {
  auto* brush = new Brush();
  brush->bo = BRUSHOBJ{color, nullptr, 0};
  RegisterObject(brush, kKindBrush);
  return &brush->bo;
}

// pattern null with iHatch below HS_DDI_MAX gives a hatch brush; its colours are set later
// with SetHatchColors (black lines on white by default).
WINSUB_CXX_API BRUSHOBJ* CreatePatternBrush(HDEV hdev, SURFOBJ* target, HSURF pattern, XLATEOBJ* pxlo,
                                            ULONG iHatch) {
  auto* brush = new Brush();
  brush->bo = BRUSHOBJ{0xFFFFFFFFu, nullptr, 0};
  brush->device = DeviceOf(hdev);
  brush->target = target;
  brush->pattern = SurfaceOf(pattern) ? pattern : nullptr;
  brush->xlate = pxlo;
  brush->hatch = brush->pattern ? HS_DDI_MAX : iHatch;
  if (!brush->pattern && iHatch < HS_DDI_MAX) {
    // The driver realises a hatch from an 8 x 8 monochrome pattern, lines as 1.
    HSURF hatch = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{8, 8}, 4, BMF_1BPP, BMF_TOPDOWN, nullptr));
    SURFOBJ* so = EngLockSurface(hatch);
    for (LONG y = 0; y < 8; ++y)
      static_cast<BYTE*>(so->pvScan0)[static_cast<ptrdiff_t>(y) * so->lDelta] = kHatchRows[iHatch][y];
    brush->pattern = hatch;
    brush->ownsPattern = true;
    brush->hatch = iHatch;
  }
  RegisterObject(brush, kKindBrush);
  return &brush->bo;
}

// A driver reads a hatch's colours from the translation it realises the hatch with: entry 0 is
// the background, entry 1 the lines' colour. A hatch made without a translation gets its own.
WINSUB_CXX_API void SetHatchColors(BRUSHOBJ* pbo, ULONG foreground, ULONG background) {
  Brush* brush = BrushOf(pbo);
  if (!brush) return;
  brush->foreground = foreground;
  brush->background = background;
  if (brush->hatch >= HS_DDI_MAX || (brush->xlate && !brush->ownsXlate)) return;
  if (brush->ownsXlate) DeleteXlate(brush->xlate);
  brush->xlate = CreateTableXlate({background, foreground});
  brush->ownsXlate = true;
}

WINSUB_CXX_API void DeleteBrush(BRUSHOBJ* pbo) {
  Brush* brush = BrushOf(pbo);
  if (!brush) return;
  UnregisterObject(brush);
  if (brush->ownsPattern) EngDeleteSurface(brush->pattern);
  if (brush->ownsXlate) DeleteXlate(brush->xlate);
  delete brush;
}

WINSUB_CXX_API ULONG RealizeCount(BRUSHOBJ* pbo) {
  Brush* brush = BrushOf(pbo);
  return brush ? brush->realizeCount : 0;
}
}  // namespace winsub::ddi
