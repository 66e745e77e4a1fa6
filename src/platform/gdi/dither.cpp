// Solid colours on banding surfaces of few colours: the driver chooses through DrvDitherColor
// between an index of its palette, a cell of its own, and the engine's halftone, an ordered
// dither over the device's dither cell.
#include <algorithm>
#include <cmath>
#include <vector>

#include "dc_internal.h"

namespace winsub::gdi {
namespace {
// The cell the device dithers in (DEVINFO), 8 x 8 when it names none.
SIZEL DitherCell(const Dc* dc) {
  const LONG cx = dc->devinfo.cxDither ? dc->devinfo.cxDither : 8;
  const LONG cy = dc->devinfo.cyDither ? dc->devinfo.cyDither : 8;
  return SIZEL{std::min<LONG>(cx, 256), std::min<LONG>(cy, 256)};
}

// The dispersed-dot order of a square of side 2^bits: the bits of x ^ y and y interleaved
// and reversed.
ULONG BayerValue(ULONG x, ULONG y, int bits) {
  ULONG v = 0;
  for (int b = 0; b < bits; ++b) {
    v |= (((x ^ y) >> b) & 1u) << (2 * (bits - b) - 1);
    v |= ((y >> b) & 1u) << (2 * (bits - b) - 2);
  }
  return v;
}

// The rank 0 .. cx * cy - 1 of each cell pixel in that order, so that a cell of any size
// turns on its pixels one by one as the level rises.
std::vector<ULONG> DitherRanks(SIZEL cell) {
  int bits = 0;
  while ((1L << bits) < std::max(cell.cx, cell.cy)) ++bits;
  const size_t width = static_cast<size_t>(cell.cx), n = width * static_cast<size_t>(cell.cy);
  std::vector<size_t> order(n);
  std::vector<ULONG> value(n), rank(n);
  for (size_t i = 0; i < n; ++i) {
    order[i] = i;
    value[i] = BayerValue(static_cast<ULONG>(i % width), static_cast<ULONG>(i / width), bits);
  }
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return value[a] < value[b]; });
  for (size_t r = 0; r < n; ++r) rank[order[r]] = static_cast<ULONG>(r);
  return rank;
}

// The halftone of a colour in the palette's format at a pixel of rank r of n: on two colours
// the pixel is white while its rank lies below the colour's share of luminance; on more, each
// channel is moved by the rank's offset before the nearest entry is taken.
ULONG HalftonePixel(const Palette& palette, COLORREF color, ULONG r, size_t n) {
  const double R = color & 0xFF, G = (color >> 8) & 0xFF, B = (color >> 16) & 0xFF;
  if (palette.colors.size() <= 2) {
    const double luminance = 0.299 * R + 0.587 * G + 0.114 * B;
    const bool white = (r + 0.5) * 255.0 < luminance * static_cast<double>(n);
    return ColorRefToPalette(palette, white ? 0xFFFFFF : 0x000000);
  }
  const double levels = std::max(2.0, std::round(std::cbrt(static_cast<double>(palette.colors.size()))));
  const double offset = ((r + 0.5) / static_cast<double>(n) - 0.5) * 255.0 / (levels - 1);
  auto channel = [offset](double c) {
    return static_cast<ULONG>(std::clamp(std::lround(c + offset), 0L, 255L));
  };
  return ColorRefToPalette(palette, channel(R) | (channel(G) << 8) | (channel(B) << 16));
}

// A pattern brush of the cell's pixels (in the target's format), which owns its bitmap.
BRUSHOBJ* CellBrush(Dc* dc, SIZEL cell, ULONG format, const std::vector<ULONG>& pixels) {
  HSURF hsurf = reinterpret_cast<HSURF>(EngCreateBitmap(cell, 0, format, BMF_TOPDOWN, nullptr));
  SURFOBJ* so = hsurf ? EngLockSurface(hsurf) : nullptr;
  if (!so) return nullptr;
  for (LONG y = 0; y < cell.cy; ++y)
    for (LONG x = 0; x < cell.cx; ++x)
      WritePixel(so, x, y,
                 pixels[static_cast<size_t>(y) * static_cast<size_t>(cell.cx) + static_cast<size_t>(x)]);
  BRUSHOBJ* pbo = winsub::ddi::CreatePatternBrush(dc->hdev, TargetOf(dc), hsurf, nullptr, HS_DDI_MAX);
  BrushOf(pbo)->ownsPattern = true;
  return pbo;
}

bool DithersSolids(Dc* dc, const Palette** palette) {
  SURFOBJ* so = TargetOf(dc);
  Surface* surface = dc->printer ? SurfaceOf(dc->hsurf) : nullptr;
  *palette = PaletteOf(TargetPalette(dc));
  if (!so || !surface || !surface->banding || !*palette || (*palette)->mode != PAL_INDEXED) return false;
  return so->iBitmapFormat == BMF_1BPP || so->iBitmapFormat == BMF_4BPP || so->iBitmapFormat == BMF_8BPP;
}
}  // namespace

void DropDitheredBrushes(Dc* dc) {
  for (const auto& kept : dc->ditheredBrushes) winsub::ddi::DeleteBrush(kept.second);
  dc->ditheredBrushes.clear();
}

BRUSHOBJ* SolidBrushFor(Dc* dc, COLORREF color, bool* owned) {
  *owned = true;
  color &= 0xFFFFFF;
  const Palette* palette = nullptr;
  const ULONG nearest = DeviceColor(dc, color);
  if (!DithersSolids(dc, &palette) || PaletteToColorRef(*palette, nearest) == color)
    return winsub::ddi::CreateSolidBrush(nearest);
  for (const auto& kept : dc->ditheredBrushes)
    if (kept.first == color) {
      *owned = false;
      return kept.second;
    }
  auto dither =
      winsub::ddi::PfnAs<PFN_DrvDitherColor>(winsub::ddi::DeviceFunction(dc->hdev, INDEX_DrvDitherColor));
  const SIZEL cell = DitherCell(dc);
  const auto n = static_cast<size_t>(cell.cx) * static_cast<size_t>(cell.cy);
  std::vector<ULONG> pixels(n, 0);
  const ULONG answer = dither ? dither(dc->dhpdev, DM_DEFAULT, color, pixels.data()) : DCR_SOLID;
  const ULONG format = TargetOf(dc)->iBitmapFormat;
  if (answer == DCR_SOLID) return winsub::ddi::CreateSolidBrush(dither ? pixels[0] : nearest);
  if (answer == DCR_HALFTONE) {
    const std::vector<ULONG> ranks = DitherRanks(cell);
    for (size_t i = 0; i < n; ++i) pixels[i] = HalftonePixel(*palette, color, ranks[i], n);
  }
  BRUSHOBJ* pbo = CellBrush(dc, cell, format, pixels);
  if (!pbo) return winsub::ddi::CreateSolidBrush(nearest);
  dc->ditheredBrushes.emplace_back(color, pbo);
  *owned = false;
  return pbo;
}
}  // namespace winsub::gdi
