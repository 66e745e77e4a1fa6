// Surfaces: engine bitmaps of 1 to 32 bits per pixel, device surfaces that the driver
// draws itself, their association with a device, banding, locking and erasing.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine.h"
#include "kernel/write_faults.h"
#include "winsub/errors.h"

namespace winsub::gdi {
namespace {
// Creates surfaces over the caller's memory, over memory of their own, or with no bits at all for
// a driver to draw, and reads and writes their pixels. NewSurface registers each one, and its
// address serves as the handle, which SurfaceOf checks against the registry before casting. Pixel
// code reaches a row through pvScan0 and the signed lDelta, so both row orders share one path.
// Erasing clips first and then fills row by row with WriteRun. A surface holds its allocated bits
// and its palette until EngDeleteSurface releases them.
ULONG gNextUniq = 1;

Surface* NewSurface() {
  auto* surface = new Surface();
  // Fields that a creator does not set stay zero; a null pvScan0 is what later marks a surface
  // without readable bits.
  std::memset(&surface->so, 0, sizeof(surface->so));
  surface->so.hsurf = reinterpret_cast<HSURF>(surface);
  // Relaxed order is enough, as the number only has to differ between surfaces created on
  // different threads.
  surface->so.iUniq = __atomic_fetch_add(&gNextUniq, 1, __ATOMIC_RELAXED);
  RegisterObject(surface, kKindSurface);
  return surface;
}
}  // namespace

// Answers 0 for an unknown format, which both creation functions use as their validity test.
ULONG BitsPerPixel(ULONG format) {
  static const ULONG kBits[] = {0, 1, 4, 8, 16, 24, 32};
  return format >= BMF_1BPP && format <= BMF_32BPP ? kBits[format] : 0;
}

ULONG PixelMask(ULONG format) {
  ULONG bits = BitsPerPixel(format);
  // Shifting a 32-bit value by 32 is undefined, so the full mask is a separate case; 4 bits give
  // 16 - 1 = 15.
  return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

Surface* SurfaceOf(HSURF hsurf) {
  return IsObject(hsurf, kKindSurface) ? reinterpret_cast<Surface*>(hsurf) : nullptr;
}

// The cast holds only while so is the first member of Surface, so that both share one address.
Surface* SurfaceOf(const SURFOBJ* pso) {
  return IsObject(pso, kKindSurface) ? reinterpret_cast<Surface*>(const_cast<SURFOBJ*>(pso)) : nullptr;
}

// Does no bounds check: callers must have checked y and pvScan0. The product is taken in pointer
// width, and is negative for bottom-up bitmaps.
static BYTE* RowOf(const SURFOBJ* pso, LONG y) {
  return static_cast<BYTE*>(pso->pvScan0) + static_cast<ptrdiff_t>(y) * pso->lDelta;
}

ULONG ReadPixel(const SURFOBJ* pso, LONG x, LONG y) {
  // Points outside the bitmap, and surfaces without bits, read as 0, the same answer as a pixel of
  // value 0.
  if (!pso || !pso->pvScan0 || x < 0 || y < 0 || x >= pso->sizlBitmap.cx || y >= pso->sizlBitmap.cy) return 0;
  const BYTE* row = RowOf(pso, y);
  // Widens to unsigned before the shifts, so a high byte moved up by 24 cannot run into an int's
  // sign bit.
  auto byte = [row](size_t at) { return ULONG{row[at]}; };
  const auto ux = static_cast<size_t>(x);  // x is checked non-negative above
  switch (pso->iBitmapFormat) {
    case BMF_1BPP:
      // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
      return static_cast<ULONG>(row[x >> 3] >> (7 - (x & 7))) & 1u;
    case BMF_4BPP:
      return (x & 1) ? row[x >> 1] & 0x0Fu : row[x >> 1] >> 4;
    case BMF_8BPP:
      return row[x];
    case BMF_16BPP:
      // Put together from single bytes, low byte first, so the row needs no alignment.
      return byte(2 * ux) | (byte(2 * ux + 1) << 8);
    case BMF_24BPP:
      return byte(3 * ux) | (byte(3 * ux + 1) << 8) | (byte(3 * ux + 2) << 16);
    case BMF_32BPP:
      return byte(4 * ux) | (byte(4 * ux + 1) << 8) | (byte(4 * ux + 2) << 16) | (byte(4 * ux + 3) << 24);
  }
  return 0;
}

void WritePixel(SURFOBJ* pso, LONG x, LONG y, ULONG value) {
  if (!pso || !pso->pvScan0 || x < 0 || y < 0 || x >= pso->sizlBitmap.cx || y >= pso->sizlBitmap.cy) return;
  BYTE* row = RowOf(pso, y);
  const auto ux = static_cast<size_t>(x);  // x is checked non-negative above
  switch (pso->iBitmapFormat) {
    case BMF_1BPP: {
      // The same bit order as ReadPixel: x = 10 gives 0x20 in byte 1, and the other seven pixels
      // keep their values.
      BYTE bit = BYTE(0x80 >> (x & 7));
      row[x >> 3] = (value & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
      break;
    }
    case BMF_4BPP:
      if (x & 1)
        row[x >> 1] = BYTE((row[x >> 1] & 0xF0) | (value & 0x0F));
      else
        row[x >> 1] = BYTE((row[x >> 1] & 0x0F) | ((value & 0x0F) << 4));
      break;
    case BMF_8BPP:
      row[x] = BYTE(value);
      break;
    case BMF_16BPP:
      row[2 * ux] = BYTE(value);
      row[2 * ux + 1] = BYTE(value >> 8);
      break;
    case BMF_24BPP:
      row[3 * ux] = BYTE(value);
      row[3 * ux + 1] = BYTE(value >> 8);
      row[3 * ux + 2] = BYTE(value >> 16);
      break;
    case BMF_32BPP:
      for (size_t i = 0; i < 4; ++i) row[4 * ux + i] = BYTE(value >> (8 * i));
      break;
  }
}

// Fills x0 up to but not including x1, after cutting the run to the bitmap's width; an empty or
// reversed run writes nothing.
void WriteRun(SURFOBJ* pso, LONG y, LONG x0, LONG x1, ULONG value) {
  if (!pso || !pso->pvScan0 || y < 0 || y >= pso->sizlBitmap.cy) return;
  x0 = std::max<LONG>(x0, 0);
  x1 = std::min<LONG>(x1, pso->sizlBitmap.cx);
  if (x0 >= x1) return;
  BYTE* row = RowOf(pso, y);
  const auto from = static_cast<size_t>(x0), count = static_cast<size_t>(x1 - x0);
  const BYTE b[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
  switch (pso->iBitmapFormat) {
    case BMF_1BPP: {
      // Whole bytes between the partial ones at the ends.
      LONG x = x0;
      // For x0 = 3 and x1 = 20 this writes pixels 3 to 7, the next loop fills byte 1 (pixels 8 to
      // 15), and the last writes 16 to 19. A run inside one byte ends without reaching the
      // whole-byte fill.
      for (; x < x1 && (x & 7); ++x) WritePixel(pso, x, y, value);
      for (; x + 8 <= x1; x += 8) row[x >> 3] = (value & 1) ? 0xFF : 0x00;
      for (; x < x1; ++x) WritePixel(pso, x, y, value);
      return;
    }
    case BMF_8BPP:
      std::memset(row + from, b[0], count);
      return;
    case BMF_24BPP:
      // With three equal bytes, as in black, white or grey, the pixel boundaries do not matter and
      // one memset fills the run.
      if (b[0] == b[1] && b[1] == b[2]) {
        std::memset(row + 3 * from, b[0], 3 * count);
        return;
      }
      for (BYTE *p = row + 3 * from, *end = p + 3 * count; p < end; p += 3)
        p[0] = b[0], p[1] = b[1], p[2] = b[2];
      return;
    case BMF_32BPP:
      for (BYTE *p = row + 4 * from, *end = p + 4 * count; p < end; p += 4) std::memcpy(p, b, 4);
      return;
    // The 4 and 16 bit formats come here and go pixel by pixel.
    default:
      for (LONG x = x0; x < x1; ++x) WritePixel(pso, x, y, value);
  }
}
}  // namespace winsub::gdi

using namespace winsub::gdi;

// lWidth is the row stride in bytes (its sign ignored, 0 for the smallest 4-byte stride);
// without BMF_TOPDOWN the first row in memory is the bottom one.
WINSUB_API HBM EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits) {
  ULONG bits = BitsPerPixel(iFormat);
  if (!bits || sizl.cx <= 0 || sizl.cy <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (winsub::internal::FailThisBitmapCreation()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Rows round up to 32 bits: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8 words, so 32
  // bytes.
  long long minimum = ((static_cast<long long>(sizl.cx) * bits + 31) / 32) * 4;
  long long stride = lWidth ? std::llabs(static_cast<long long>(lWidth)) : minimum;
  // A caller's stride need not be a multiple of 4, but must hold a row's pixels. The upper limits
  // keep it within lDelta and the total within the 32-bit cjBits; dividing by the height tests
  // that before multiplying.
  if (stride < (static_cast<long long>(sizl.cx) * bits + 7) / 8 || stride > 0x7FFFFFFFLL ||
      stride > 0xFFFFFFFFLL / sizl.cy) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  long long total = stride * sizl.cy;
  BYTE* memory = static_cast<BYTE*>(pvBits);
  // Stays null when the caller supplies the bits, so deleting the surface leaves that memory
  // alone.
  BYTE* owned = nullptr;
  if (!memory) {
    // BMF_NOZEROINIT leaves the bits as the allocator gives them: the caller fills them. The
    // zeroed ones come from calloc, which hands a large block over as fresh zero pages instead
    // of writing every byte (a screen or a band touched only where it is drawn).
    owned = static_cast<BYTE*>((fl & BMF_NOZEROINIT) ? std::malloc(static_cast<size_t>(total))
                                                     : std::calloc(static_cast<size_t>(total), 1));
    if (!owned) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    memory = owned;
  }
  Surface* surface = NewSurface();
  SURFOBJ& so = surface->so;
  surface->ownedBits = owned;
  so.sizlBitmap = sizl;
  so.cjBits = static_cast<ULONG>(total);
  so.pvBits = memory;
  so.iBitmapFormat = iFormat;
  so.iType = STYPE_BITMAP;
  so.fjBitmap = static_cast<USHORT>(fl & (BMF_TOPDOWN | BMF_NOZEROINIT | BMF_DONTCACHE));
  if (fl & BMF_TOPDOWN) {
    so.pvScan0 = memory;
    so.lDelta = static_cast<LONG>(stride);
  } else {
    // Row 0 is the last one in memory: with 3 rows of 32 bytes it starts at offset 64, and the
    // step of -32 brings row 2 to offset 0.
    so.pvScan0 = memory + (sizl.cy - 1) * stride;
    so.lDelta = -static_cast<LONG>(stride);
  }
  return reinterpret_cast<HBM>(surface);
}

// No bits are allocated, so pvScan0 stays null: ReadPixel answers 0 and the write functions do
// nothing.
WINSUB_API HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
  if (!BitsPerPixel(iFormatCompat) || sizl.cx <= 0 || sizl.cy <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Surface* surface = NewSurface();
  surface->so.dhsurf = dhsurf;
  surface->so.sizlBitmap = sizl;
  surface->so.iBitmapFormat = iFormatCompat;
  surface->so.iType = STYPE_DEVICE;
  return surface->so.hsurf;
}

// Binds the surface to the device: its hooks, the driver instance and its DRVFN table.
WINSUB_API BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
  Surface* surface = SurfaceOf(hsurf);
  Device* device = DeviceOf(hdev);
  if (!surface || !device) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  surface->device = device;
  surface->hooks = flHooks;
  surface->so.hdev = hdev;
  // Copied at this moment; a later change to the device's dhpdev does not reach the surface by
  // itself.
  surface->so.dhpdev = device->dhpdev;
  return TRUE;
}

WINSUB_API BOOL EngMarkBandingSurface(HSURF hsurf) {
  Surface* surface = SurfaceOf(hsurf);
  if (!surface || surface->so.iType != STYPE_BITMAP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  surface->banding = true;
  return TRUE;
}

// Takes no lock and counts nothing: the pointer leads into the Surface itself and dangles once
// EngDeleteSurface has run.
WINSUB_API SURFOBJ* EngLockSurface(HSURF hsurf) {
  Surface* surface = SurfaceOf(hsurf);
  if (!surface) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return &surface->so;
}

WINSUB_API void EngUnlockSurface(SURFOBJ*) {}

WINSUB_API BOOL EngDeleteSurface(HSURF hsurf) {
  Surface* surface = SurfaceOf(hsurf);
  if (!surface) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Leaves the registry before anything is freed, so that SurfaceOf no longer accepts the handle.
  UnregisterObject(surface);
  if (surface->palette) EngDeletePalette(surface->palette);
  std::free(surface->ownedBits);
  delete surface;
  return TRUE;
}

WINSUB_API BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  if (!SurfaceOf(pso) || !prcl) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // When this answers true, no pixel is written here and the caller still gets success.
  if (LogIfDevice(pso, "EngEraseSurface")) return TRUE;
  for (const RECTL& r : ClipRects(pso, nullptr, *prcl))
    for (LONG y = r.top; y < r.bottom; ++y) WriteRun(pso, y, r.left, r.right, iColor);
  return TRUE;
}

namespace winsub::ddi {
WINSUB_CXX_API ULONG GetPixel(const SURFOBJ* pso, LONG x, LONG y) { return ReadPixel(pso, x, y); }
WINSUB_CXX_API void SetPixel(SURFOBJ* pso, LONG x, LONG y, ULONG value) { WritePixel(pso, x, y, value); }

WINSUB_CXX_API HSURF CreateBitmapWithPalette(LONG cx, LONG cy, ULONG format, FLONG fl) {
  HSURF hsurf = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{cx, cy}, 0, format, fl, nullptr));
  if (!hsurf) return nullptr;
  HPALETTE palette = nullptr;
  ULONG bits = BitsPerPixel(format);
  if (bits <= 8) {
    ULONG n = 1u << bits;
    std::vector<ULONG> colors(n);
    for (ULONG i = 0; i < n; ++i) {
      // Spreads the entries evenly from black to white: with 16 entries the step is 17, so entry 1
      // is 17 and entry 15 is 255.
      ULONG grey = i * 255 / (n - 1);
      colors[i] = grey | (grey << 8) | (grey << 16);
    }
    palette = EngCreatePalette(PAL_INDEXED, n, colors.data(), 0, 0, 0);
  } else if (bits == 16) {
    // Five bits each of red, green and blue, with the top bit unused.
    palette = EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0x7C00, 0x03E0, 0x001F);
  } else {
    palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  }
  SurfaceOf(hsurf)->palette = palette;
  return hsurf;
}

// The surface keeps ownership, so the handle lasts only until the palette is replaced or the
// surface deleted.
WINSUB_CXX_API HPALETTE SurfacePalette(HSURF hsurf) {
  Surface* surface = SurfaceOf(hsurf);
  return surface ? surface->palette : nullptr;
}

// The surface takes the palette over and deletes it with itself.
WINSUB_CXX_API void SetSurfacePalette(HSURF hsurf, HPALETTE hpal) {
  Surface* surface = SurfaceOf(hsurf);
  if (!surface) return;
  // Setting the palette it already has must not delete it, or the surface would keep a dead
  // handle.
  if (surface->palette && surface->palette != hpal) EngDeletePalette(surface->palette);
  surface->palette = hpal;
}
}  // namespace winsub::ddi
