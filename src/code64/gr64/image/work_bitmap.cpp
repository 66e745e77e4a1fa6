/*
 * Makes and releases the engine bitmaps that images are converted in, works out their row sizes
 * and formats, builds palettes, and turns raster operations into mix codes. A format first becomes
 * a code from ImageFormatCode, and that code sizes the palette in IsGrayPalette and
 * MakeImagePalette. The gray test's result can be passed to MakeImagePalette, which then sends no
 * palette. RasterHookEntry stands apart: it decides from the instance's state whether drawing goes
 * on.
 */
#include <cstring>

#include "image/image_output.h"
#include "pdev/pdev.h"
#include "winsub/errors.h"

uint32_t ImageFormatCode(ULONG bitmapFormat) {
  switch (bitmapFormat) {
    case BMF_1BPP:
      return 0;
    case BMF_4BPP:
      return 1;
    case BMF_8BPP:
      return 2;
    default:
      return 4;
  }
}

bool SentAsIs(ULONG bitmapFormat) {
  return bitmapFormat == BMF_1BPP || bitmapFormat == BMF_4BPP || bitmapFormat == BMF_8BPP ||
         bitmapFormat == BMF_24BPP;
}

ULONG WorkBitmapFormat(ULONG bitmapFormat) { return SentAsIs(bitmapFormat) ? bitmapFormat : BMF_24BPP; }

// Rows are rounded up to 4 bytes: a 1-bit row of 33 pixels needs 5 bytes and takes 8, a 24-bit row
// of 5 pixels needs 15 and takes 16.
uint64_t ImageBytesPerRow(ULONG bitmapFormat, uint64_t width) {
  switch (bitmapFormat) {
    case BMF_1BPP:
      return ((width + 7) / 8 + 3) & ~uint64_t{3};
    case BMF_4BPP:
      return ((width * 4 + 7) / 8 + 3) & ~uint64_t{3};
    case BMF_8BPP:
      return (width + 3) & ~uint64_t{3};
    case BMF_16BPP:
      return (width * 2 + 3) & ~uint64_t{3};
    case BMF_32BPP:
      return (width * 32 + 7) / 8;
    default:
      return (width * 3 + 3) & ~uint64_t{3};
  }
}

SURFOBJ* CreateWorkBitmap(Pdev* pdev, int64_t width, int64_t height, ULONG bitmapFormat) {
  // A size the engine's fields cannot hold is refused here, never wrapped.
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const uint64_t rowBytes = ImageBytesPerRow(bitmapFormat, static_cast<uint64_t>(width));
  // The row limit is tested first, so the product of two values below 2^31 cannot overflow 64
  // bits.
  if (rowBytes > INT32_MAX || rowBytes * static_cast<uint64_t>(height) > UINT32_MAX) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  SIZEL size = {static_cast<LONG>(width), static_cast<LONG>(height)};
  // BMF_NOZEROINIT leaves the pixels undefined, so the caller must fill whatever it reads back.
  HSURF handle = reinterpret_cast<HSURF>(EngCreateBitmap(size, static_cast<LONG>(rowBytes), bitmapFormat,
                                                         BMF_TOPDOWN | BMF_NOZEROINIT, nullptr));
  if (!handle) return nullptr;
  SURFOBJ* bitmap = nullptr;
  if (EngAssociateSurface(handle, pdev->hdev, 0)) bitmap = EngLockSurface(handle);
  if (!bitmap) EngDeleteSurface(handle);
  return bitmap;
}

void ReleaseWorkBitmap(SURFOBJ* bitmap) {
  if (!bitmap) return;
  // The handle is read before the unlock, because the SURFOBJ must not be used after it.
  HSURF handle = bitmap->hsurf;
  EngUnlockSurface(bitmap);
  EngDeleteSurface(handle);
}

namespace {
uint32_t EntriesOf(uint32_t formatCode) { return formatCode == 0 ? 2 : formatCode == 1 ? 16 : 256; }
}  // namespace

bool IsGrayPalette(const XLATEOBJ* xlate, uint32_t formatCode) {
  if (!xlate || formatCode > 2 || !xlate->pulXlate) return false;
  const uint32_t n = EntriesOf(formatCode);
  if (xlate->cEntries != n) return false;
  // For 16 entries the step is 255 / 15 = 17, so entry 1 must be exactly 0x111111 and entry 15
  // 0xFFFFFF.
  for (uint32_t i = 0; i < n; ++i)
    if (xlate->pulXlate[i] != i * 255 / (n - 1) * 0x010101u) return false;
  return true;
}

bool MakeImagePalette(Pdev* pdev, const XLATEOBJ* xlate, uint32_t formatCode, bool gray, BYTE** palette) {
  *palette = nullptr;
  // Sending no palette counts as success, so callers must test *palette as well as the result.
  if (formatCode > 2 || gray || !xlate || !xlate->pulXlate) return true;
  const uint32_t n = EntriesOf(formatCode);
  auto* bytes = static_cast<BYTE*>(PrivateAlloc(pdev->heap, size_t{n} * 3));
  if (!bytes) return false;
  std::memset(bytes, 0, size_t{n} * 3);
  const uint32_t given = xlate->cEntries < n ? xlate->cEntries : n;
  // Copies the three low bytes of each entry, lowest first, and drops the top one.
  for (uint32_t i = 0; i < given; ++i) std::memcpy(bytes + size_t{i} * 3, &xlate->pulXlate[i], 3);
  *palette = bytes;
  return true;
}

uint8_t RopFromRasterOp(uint32_t rasterOp) { return static_cast<uint8_t>((rasterOp >> 16) & 0xFF); }

// The ROP3 codes that read only pattern and destination, as the R2 mixes they equal.
// clang-format off
const uint8_t RopMixTable[256] = {
    1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4,  // 0x00
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x10
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x20
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x30
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x40
    5, 0, 0, 0, 0, 6, 0, 0, 0, 0, 7, 0, 0, 0, 0, 8,  // 0x50
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x60
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x70
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x80
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x90
    9, 0, 0, 0, 0, 10, 0, 0, 0, 0, 11, 0, 0, 0, 0, 12,  // 0xA0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0xB0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0xC0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0xD0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0xE0
    13, 0, 0, 0, 0, 14, 0, 0, 0, 0, 15, 0, 0, 0, 0, 16,  // 0xF0
};
// clang-format on

uint16_t RopToMix(uint32_t rop4) {
  // The low ROP3 gives the low byte, the next one the high byte: 0xAAF0 gives 0x0B0D. A zero byte
  // marks a ROP3 that also needs the source, such as 0xCC.
  return static_cast<uint16_t>(RopMixTable[rop4 & 0xFF] | RopMixTable[(rop4 >> 8) & 0xFF] << 8);
}

const COLORADJUSTMENT DefaultColorAdjustment = {24, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};

Pdev* RasterHookEntry(SURFOBJ* surface, bool* proceed, BOOL* answer) {
  *proceed = false;
  Pdev* pdev = CheckedSurfacePdev(surface);
  if (!pdev) {
    *answer = FALSE;
    return nullptr;
  }
  // Dropped drawing is tested before failed output, so it answers TRUE even when both hold. The
  // instance is returned in either case; callers must go by *proceed, not by the pointer.
  if (pdev->dropDrawing) {
    *answer = TRUE;
  } else if (pdev->flags & kPdevOutputFailed) {
    *answer = FALSE;
  } else {
    *proceed = true;
  }
  return pdev;
}
