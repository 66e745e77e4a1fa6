// What the raster hooks share: work bitmaps made through the engine, the format codes of
// the image record, gray and image palettes, and the operations that turn a source bitmap
// into image records.
#pragma once
#include <cstdint>

#include "winsub/ddi.h"

struct Pdev;

// Image format flags added to the format code.
constexpr uint32_t kImageFromBitBlt = 0x80;
constexpr uint32_t kImageHostIcm = 0x800;
constexpr uint32_t kImageReduced = 0x20000;

// The format code of a source format (0 1-bit, 1 4-bit, 2 8-bit, 4 24-bit) and the engine
// format of its work bitmap; other formats are sent as 24 bits and always need one.
uint32_t ImageFormatCode(ULONG bitmapFormat);
ULONG WorkBitmapFormat(ULONG bitmapFormat);
bool SentAsIs(ULONG bitmapFormat);

// Padded row bytes of an engine format.
uint64_t ImageBytesPerRow(ULONG bitmapFormat, uint64_t width);

// A top-down bitmap of the engine, associated with the instance's device and locked; null
// when any step fails (nothing is left). Release with ReleaseWorkBitmap.
SURFOBJ* CreateWorkBitmap(Pdev* pdev, int64_t width, int64_t height, ULONG bitmapFormat);
void ReleaseWorkBitmap(SURFOBJ* bitmap);

// A translation of 2, 16 or 256 entries (for code 0, 1 or 2) that is an even gray ramp.
bool IsGrayPalette(const XLATEOBJ* xlate, uint32_t formatCode);
// The palette bytes of an indexed image (3 an entry, the format's full count, missing
// entries black) in the private heap. *palette is null when none is sent; false when the
// heap has no room.
bool MakeImagePalette(Pdev* pdev, const XLATEOBJ* xlate, uint32_t formatCode, bool gray, BYTE** palette);

// ROP3 byte of a raster operation, and the two-mix word of a ROP4 over pattern and destination.
uint8_t RopFromRasterOp(uint32_t rasterOp);
extern const uint8_t RopMixTable[256];
uint16_t RopToMix(uint32_t rop4);
extern const COLORADJUSTMENT DefaultColorAdjustment;

BOOL StretchImage(Pdev* pdev, XLATEOBJ* pxlo, SURFOBJ* psoSrc, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                  const RECTL* prclDest, const RECTL* prclSrc, SURFOBJ* psoMask, POINTL* pptlMask,
                  uint32_t rop4);
BOOL CopyImage(Pdev* pdev, XLATEOBJ* pxlo, SURFOBJ* psoSrc, const POINTL* pptlSrc, const RECTL* prclDest);
BOOL BlitImage(Pdev* pdev, XLATEOBJ* pxlo, SURFOBJ* psoSrc, const POINTL* pptlBrush, const RECTL* prclTrg,
               const POINTL* pptlSrc, SURFOBJ* psoMask, POINTL* pptlMask, uint32_t rop4);
// The image record of a 24-bit source drawn at its own size, rows copied straight from
// the source; null when the source does not cover the rectangle or there is no room.
BYTE* CropImage24(Pdev* pdev, SURFOBJ* psoSrc, const POINTL* pptlSrc, const RECTL* prclDest);
// The image record of an 8-, 24- or 32-bit source too large for a work bitmap, appended row
// by row; null when it cannot be made.
BYTE* StreamImageRows(Pdev* pdev, SURFOBJ* psoSrc, const RECTL* prclSrc, const RECTL* prclDest,
                      XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, bool gray);

// The common entry of the raster hooks: the instance of the surface (null, with
// ERROR_INVALID_PARAMETER, when it is not one), and whether the hook goes on (*proceed);
// when it does not, the hook answers *answer.
Pdev* RasterHookEntry(SURFOBJ* surface, bool* proceed, BOOL* answer);
