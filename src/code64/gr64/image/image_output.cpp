/*
 * Turns bitmaps into image records on the Pdev's stream. CopyImage, BlitImage and StretchImage
 * share one path: a bitmap whose format, size and row layout suit the encoder is sent as it lies,
 * any other is first redrawn by the engine into a work bitmap, and then the palette is made and
 * EmitImage writes the record. Masked operations send a mask record first. CropImage24 and
 * StreamImageRows write pixels into the stream without a full-size work bitmap. Callers set clip,
 * colours and ROP beforehand, but a masked image replaces that ROP.
 */
#include "image/image_output.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/graphics_state.h"
#include "pdev/pdev.h"
#include "records/display_records.h"
#include "winsub/errors.h"

namespace {
constexpr uint32_t kMaskedRopMaskCopies = 0xAACC;  // mask 1 bits take the source
constexpr uint32_t kMaskedRopMaskKeeps = 0xCCAA;   // mask 1 bits keep the destination
constexpr uint32_t kHeaderBytes = sizeof(ImageRecordHeader);
constexpr uint32_t kHalveAbove = 0xA00000;  // bytes of 24-bit pixels a 32-bit image may keep

// Only these two operations, and only with a mask present, take the route of two records; the
// upper 16 bits of rop4 are ignored.
bool MaskedRop(uint32_t rop4, const SURFOBJ* mask) {
  return mask && ((rop4 & 0xFFFF) == kMaskedRopMaskCopies || (rop4 & 0xFFFF) == kMaskedRopMaskKeeps);
}

uint32_t HostIcmFlag(const XLATEOBJ* xlate) {
  return xlate && (xlate->flXlate & XO_HOST_ICM) ? kImageHostIcm : 0;
}

// The encoder steps through rows at the format's padded width: a bitmap whose rows lie
// otherwise is sent through a work bitmap.
bool RowsAsEncoded(const SURFOBJ* bitmap) {
  // Only the size of the step is compared, so bottom-up bitmaps pass too; EmitImage tells the
  // encoder their direction.
  const uint64_t step = static_cast<uint64_t>(std::llabs(bitmap->lDelta));
  return bitmap->pvScan0 && bitmap->sizlBitmap.cx > 0 &&
         step == ImageBytesPerRow(bitmap->iBitmapFormat, static_cast<uint64_t>(bitmap->sizlBitmap.cx));
}

// The image record of a bitmap's rows; the plain encoder is tried when the first cannot
// make it. False when neither could.
bool EmitImage(Pdev* pdev, const SURFOBJ* bits, int32_t x, int32_t y, int32_t width, int32_t height,
               int32_t sourceX, int32_t sourceY, uint32_t format, const BYTE* palette) {
  ImageRecordSource image = {};
  image.x = x;
  image.y = y;
  image.width = width;
  image.height = height;
  image.sourceX = sourceX;
  image.sourceY = sourceY;
  image.pixelsPerRow = static_cast<uint32_t>(bits->sizlBitmap.cx);
  image.rows = static_cast<uint32_t>(bits->sizlBitmap.cy);
  image.format = format;
  // pvScan0 is the top scan line even when lDelta is negative, so the first row needs no adjusting
  // and only the direction is passed along.
  image.firstRow = static_cast<const BYTE*>(bits->pvScan0);
  image.palette = palette;
  image.backwards = bits->lDelta < 0;
  if (WriteImageRecord(&pdev->stream, &image)) return true;
  // Once the output is marked as failed the page is given up, so the second encoder is not tried.
  if (pdev->flags & kPdevOutputFailed) return false;
  return WriteImageRecordByRows(&pdev->stream, &image) != nullptr;
}

// Clips the source rectangle of a width x height copy from *source to the bitmap; the
// destination point moves with it. False when nothing of the source is left.
bool ClampCopy(const SURFOBJ* bitmap, POINTL* source, int32_t* x, int32_t* y, int64_t* width,
               int64_t* height) {
  // With source x -3, width 10 and destination x 100, the copy becomes source x 0, width 7 and
  // destination x 103, so the pixels that remain keep their place on the page.
  if (source->x < 0) {
    *x -= source->x;
    *width += source->x;
    source->x = 0;
  }
  if (source->y < 0) {
    *y -= source->y;
    *height += source->y;
    source->y = 0;
  }
  *width = std::min<int64_t>(*width, int64_t{bitmap->sizlBitmap.cx} - source->x);
  *height = std::min<int64_t>(*height, int64_t{bitmap->sizlBitmap.cy} - source->y);
  // A source starting past the far edge ends here: x 60 in a bitmap 50 wide leaves a width of -10.
  return *width > 0 && *height > 0;
}

// One axis of a source rectangle inside [0, size], in either order of its edges.
void ClampAxis(LONG* nearEdge, LONG* farEdge, LONG size) {
  // The edges are clamped through pointers so that a mirrored rectangle stays mirrored: near 120
  // and far -5 with size 100 become 100 and 0.
  LONG* low = *nearEdge <= *farEdge ? nearEdge : farEdge;
  LONG* high = *nearEdge <= *farEdge ? farEdge : nearEdge;
  // std::clamp needs its lower bound not above its upper one, so a negative size counts as 0.
  size = std::max<LONG>(size, 0);
  *low = std::clamp<LONG>(*low, 0, size);
  *high = std::clamp<LONG>(*high, 0, size);
}

// The 1-bit mask of a masked blit, sent before the image with ROP 0xEE; ROP 0x88 follows it.
bool SendMask(Pdev* pdev, SURFOBJ* mask, const POINTL* maskPoint, uint32_t rop4, int64_t width,
              int64_t height, int32_t x, int32_t y, int32_t destWidth, int32_t destHeight) {
  // The mask is copied into a bitmap of its own, so that the record starts at the mask point and
  // can be inverted where needed.
  SURFOBJ* bitmap = CreateWorkBitmap(pdev, width, height, BMF_1BPP);
  if (!bitmap) return false;
  RECTL whole = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  POINTL origin = maskPoint ? *maskPoint : POINTL{0, 0};
  // Over a white bitmap 0x6666, source XOR destination, inverts the mask, while 0xCCCC copies it.
  // In both cases a 1 in the bitmap sent then marks a pixel that takes the source.
  const ROP4 rop = (rop4 & 0xFFFF) == kMaskedRopMaskCopies ? 0xCCCC : 0x6666;
  // ROP 0xEE ORs the marked pixels to white on the page. The image that follows is ANDed by 0x88:
  // its source pixels fall on white and come out unchanged, and the white around them leaves the
  // page as it was.
  bool ok =
      EngEraseSurface(bitmap, &whole, 0xFFFFFF) &&
      EngBitBlt(bitmap, mask, nullptr, nullptr, nullptr, &whole, &origin, nullptr, nullptr, nullptr, rop) &&
      SetRop(pdev, 0xEE) && EmitImage(pdev, bitmap, x, y, destWidth, destHeight, 0, 0, 0, nullptr);
  ReleaseWorkBitmap(bitmap);
  return ok && SetRop(pdev, 0x88);
}

// Drops the page's buffer after a record was left shorter than its size, so that the spool
// DLL never sees it.
BYTE* DropPage(Pdev* pdev) {
  // The flag also keeps EmitImage from trying its second encoder. The null result lets a caller
  // return this call directly.
  pdev->flags |= kPdevOutputFailed;
  FreeChunks(&pdev->stream);
  ResetStream(&pdev->stream);
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}
}  // namespace

// Copies part of a 24-bit bitmap straight into a record, without the engine. Null means that the
// case does not fit or that no room was found; CopyImage then goes on to the work bitmap.
BYTE* CropImage24(Pdev* pdev, SURFOBJ* psoSrc, const POINTL* pptlSrc, const RECTL* prclDest) {
  if (!psoSrc || !pptlSrc || psoSrc->iBitmapFormat != BMF_24BPP || !psoSrc->pvScan0) return nullptr;
  const int32_t x = std::min(prclDest->left, prclDest->right), y = std::min(prclDest->top, prclDest->bottom);
  const int64_t width = std::llabs(int64_t{prclDest->right} - prclDest->left);
  const int64_t height = std::llabs(int64_t{prclDest->bottom} - prclDest->top);
  // Nothing is clipped here, so the whole rectangle must lie inside the bitmap. A copy that
  // overhangs an edge is left to ClampCopy.
  if (pptlSrc->x < 0 || pptlSrc->y < 0 || width == 0 || height == 0 ||
      int64_t{psoSrc->sizlBitmap.cx} < width + pptlSrc->x ||
      int64_t{psoSrc->sizlBitmap.cy} < height + pptlSrc->y)
    return nullptr;
  const uint64_t rowBytes = ImageBytesPerRow(BMF_24BPP, static_cast<uint64_t>(width));
  const uint64_t size = kHeaderBytes + rowBytes * static_cast<uint64_t>(height);
  // Checked on the 64-bit size, before it is narrowed for the allocation and the header.
  if (size > kMaxRecord) return nullptr;
  BYTE* record = AllocRecord(&pdev->stream, static_cast<uint32_t>(size));
  if (!record) return nullptr;
  ImageRecordHeader h = {};
  h.opcode = kRecordImage;
  h.format[1] = 0x24;
  h.size = static_cast<uint32_t>(size);
  h.dest = JobRect{x, y, static_cast<int32_t>(x + width), static_cast<int32_t>(y + height)};
  h.pixelsPerRow = static_cast<uint32_t>(width);
  h.rows = static_cast<uint32_t>(height);
  h.x = x;
  h.y = y;
  h.width = static_cast<int32_t>(width);
  h.height = static_cast<int32_t>(height);
  std::memcpy(record, &h, sizeof h);
  const auto* scan0 = static_cast<const BYTE*>(psoSrc->pvScan0);
  BYTE* out = record + kHeaderBytes;
  for (int64_t row = 0; row < height; ++row, out += rowBytes) {
    // lDelta is signed, so the same sum walks down the image for top-down and bottom-up bitmaps
    // alike.
    const BYTE* from = scan0 + (pptlSrc->y + row) * psoSrc->lDelta + int64_t{pptlSrc->x} * 3;
    std::memcpy(out, from, static_cast<size_t>(width * 3));
    // The padding is cleared so that no leftover memory goes out with the row.
    std::memset(out + width * 3, 0, static_cast<size_t>(rowBytes - static_cast<uint64_t>(width) * 3));
  }
  return record;
}

BOOL CopyImage(Pdev* pdev, XLATEOBJ* pxlo, SURFOBJ* psoSrc, const POINTL* pptlSrc, const RECTL* prclDest) {
  if (!psoSrc || !prclDest) return FALSE;
  int32_t x = std::min(prclDest->left, prclDest->right), y = std::min(prclDest->top, prclDest->bottom);
  // The edges are widened before subtracting, since the distance between two 32-bit values may not
  // fit in 32 bits.
  int64_t width = std::llabs(int64_t{prclDest->right} - prclDest->left);
  int64_t height = std::llabs(int64_t{prclDest->bottom} - prclDest->top);
  if (!width || !height) return TRUE;  // nothing to draw
  const ULONG format = psoSrc->iBitmapFormat;
  const ULONG workFormat = WorkBitmapFormat(format);
  uint32_t code = ImageFormatCode(format);
  POINTL source = pptlSrc ? *pptlSrc : POINTL{0, 0};
  const bool work = !SentAsIs(format) || width != std::abs(psoSrc->sizlBitmap.cx) ||
                    height != std::abs(psoSrc->sizlBitmap.cy) || !RowsAsEncoded(psoSrc);
  // The direct crop is tried first because it saves a work bitmap. If it gives null, nothing is
  // lost and the general path below takes over.
  if (work && format == BMF_24BPP && psoSrc->sizlBitmap.cx > 0 && psoSrc->sizlBitmap.cy > 0 &&
      CropImage24(pdev, psoSrc, &source, prclDest))
    return TRUE;
  const bool gray = IsGrayPalette(pxlo, code);
  SURFOBJ* bitmap = psoSrc;
  if (work) {
    // Clipping may shrink width and height and move x and y, so the work bitmap and the record are
    // sized only after it.
    if (!ClampCopy(psoSrc, &source, &x, &y, &width, &height)) return TRUE;  // nothing of the source to draw
    bitmap = CreateWorkBitmap(pdev, width, height, workFormat);
    if (!bitmap) return FALSE;
    RECTL whole = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    // Colours are translated here only when the pixel format changes. Otherwise the pixel values
    // are copied as they are, and pxlo serves only to make the palette below.
    if (!EngCopyBits(bitmap, psoSrc, nullptr, workFormat != format ? pxlo : nullptr, &whole, &source)) {
      ReleaseWorkBitmap(bitmap);
      return FALSE;
    }
  }
  BYTE* palette = nullptr;
  if (!MakeImagePalette(pdev, pxlo, code, gray, &palette)) {
    if (work) ReleaseWorkBitmap(bitmap);
    return FALSE;
  }
  // The ICM flag is added only now, because the palette functions are given the bare format code.
  code |= HostIcmFlag(pxlo);
  const bool made = EmitImage(pdev, bitmap, x, y, static_cast<int32_t>(width), static_cast<int32_t>(height),
                              0, 0, code, palette);
  // Without a work bitmap, bitmap is the caller's own surface and must not be released.
  if (work) ReleaseWorkBitmap(bitmap);
  PrivateFree(pdev->heap, palette);
  return made;
}

// Follows CopyImage but also handles masks, marks the record as coming from a BitBlt and requires
// a source point. The brush origin is accepted and not used.
BOOL BlitImage(Pdev* pdev, XLATEOBJ* pxlo, SURFOBJ* psoSrc, const POINTL*, const RECTL* prclTrg,
               const POINTL* pptlSrc, SURFOBJ* psoMask, POINTL* pptlMask, uint32_t rop4) {
  if (!psoSrc || !pptlSrc || !prclTrg) return FALSE;
  int32_t x = std::min(prclTrg->left, prclTrg->right), y = std::min(prclTrg->top, prclTrg->bottom);
  int64_t width = std::llabs(int64_t{prclTrg->right} - prclTrg->left);
  int64_t height = std::llabs(int64_t{prclTrg->bottom} - prclTrg->top);
  if (!width || !height) return TRUE;  // nothing to draw
  POINTL source = *pptlSrc;
  const ULONG format = psoSrc->iBitmapFormat;
  const ULONG workFormat = WorkBitmapFormat(format);
  uint32_t code = ImageFormatCode(format) | kImageFromBitBlt;
  const bool masked = MaskedRop(rop4, psoMask);
  const bool work = width != psoSrc->sizlBitmap.cx || height != psoSrc->sizlBitmap.cy || !SentAsIs(format) ||
                    masked || !RowsAsEncoded(psoSrc);
  // The low four bits alone are the format here; the BitBlt mark sits above them.
  const bool gray = IsGrayPalette(pxlo, code & 0xF);
  SURFOBJ* bitmap = psoSrc;
  if (work) {
    const POINTL before = source;
    if (!ClampCopy(psoSrc, &source, &x, &y, &width, &height)) return TRUE;  // nothing of the source to draw
    // Without a mask point the mask starts where the source did before clipping.
    POINTL mask = pptlMask ? *pptlMask : before;
    // The mask moves as far as clipping moved the source: if source x goes from -4 to 0, mask x 10
    // becomes 14. Otherwise mask and image would no longer line up.
    mask.x += source.x - before.x;
    mask.y += source.y - before.y;
    const auto w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
    // The mask record has to come before the image, and a successful call leaves ROP 0x88 set for
    // it.
    if (masked && !SendMask(pdev, psoMask, &mask, rop4, width, height, x, y, w, h)) return FALSE;
    bitmap = CreateWorkBitmap(pdev, width, height, workFormat);
    if (!bitmap) return FALSE;
    RECTL whole = {0, 0, w, h};
    XLATEOBJ* xlate = workFormat != format ? pxlo : nullptr;
    bool ok = true;
    if (masked) {
      // Pixels the mask leaves out stay white, which ROP 0x88 turns into an unchanged page.
      ok = EngEraseSurface(bitmap, &whole, 0xFFFFFF) &&
           EngBitBlt(bitmap, psoSrc, psoMask, nullptr, xlate, &whole, &source, &mask, nullptr, nullptr, rop4);
    } else {
      ok = EngBitBlt(bitmap, psoSrc, nullptr, nullptr, xlate, &whole, &source, nullptr, nullptr, nullptr,
                     0xCCCC);
    }
    if (!ok) {
      ReleaseWorkBitmap(bitmap);
      return FALSE;
    }
    // The work bitmap already begins at the source's corner, so the record must not apply the
    // offset again.
    source = {0, 0};
  }
  BYTE* palette = nullptr;
  if (!MakeImagePalette(pdev, pxlo, code & 0xF, gray, &palette)) {
    if (work) ReleaseWorkBitmap(bitmap);
    return FALSE;
  }
  code |= HostIcmFlag(pxlo);
  const bool made = EmitImage(pdev, bitmap, x, y, static_cast<int32_t>(width), static_cast<int32_t>(height),
                              source.x, source.y, code, palette);
  if (work) ReleaseWorkBitmap(bitmap);
  PrivateFree(pdev->heap, palette);
  return made;
}

// Writes a bitmap scaled to the destination box. The record carries the bitmap's own pixel size
// beside the box, so a work bitmap is needed only for cropping, mirroring, masks, unsuitable
// formats or rows, and shrinking.
BOOL StretchImage(Pdev* pdev, XLATEOBJ* pxlo, SURFOBJ* psoSrc, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                  const RECTL* prclDest, const RECTL* prclSrc, SURFOBJ* psoMask, POINTL* pptlMask,
                  uint32_t rop4) {
  if (!psoSrc || !prclDest || !prclSrc) return FALSE;
  RECTL source = *prclSrc;
  ClampAxis(&source.left, &source.right, psoSrc->sizlBitmap.cx);
  ClampAxis(&source.top, &source.bottom, psoSrc->sizlBitmap.cy);
  const int32_t x = std::min(prclDest->left, prclDest->right), y = std::min(prclDest->top, prclDest->bottom);
  const int64_t destWidth = int64_t{prclDest->right} - prclDest->left;
  const int64_t destHeight = int64_t{prclDest->bottom} - prclDest->top;
  const int64_t sourceWidth = int64_t{source.right} - source.left;
  const int64_t sourceHeight = int64_t{source.bottom} - source.top;
  const int64_t absSourceWidth = std::llabs(sourceWidth), absSourceHeight = std::llabs(sourceHeight);
  const int64_t absDestWidth = std::llabs(destWidth), absDestHeight = std::llabs(destHeight);
  if (!absSourceWidth || !absSourceHeight || !absDestWidth || !absDestHeight) return TRUE;  // nothing to draw
  if (absDestWidth > INT32_MAX || absDestHeight > INT32_MAX) return FALSE;  // no record holds the box
  const ULONG format = psoSrc->iBitmapFormat;
  const ULONG workFormat = WorkBitmapFormat(format);
  uint32_t code = ImageFormatCode(format);
  const bool masked = MaskedRop(rop4, psoMask);
  // Negative extents mean a mirrored image. The record's box is always positive, so the engine has
  // to do the mirroring in a work bitmap.
  bool work = !SentAsIs(format) || absSourceWidth != psoSrc->sizlBitmap.cx ||
              absSourceHeight != psoSrc->sizlBitmap.cy || destWidth < 0 || destHeight < 0 ||
              sourceWidth < 0 || sourceHeight < 0 || masked || !RowsAsEncoded(psoSrc);
  const bool gray = IsGrayPalette(pxlo, code);
  int64_t workWidth = absSourceWidth, workHeight = absSourceHeight;
  // Shrunk full-colour images carry no more pixels than the device places.
  const bool fullColor = format == BMF_24BPP || format == BMF_32BPP;
  // This holds only for a plain copy under ROP 0xCC. One smaller side is enough, and both sides
  // then take the destination's size: 3000 x 2000 pixels drawn into 600 x 400 go out as 600 x 400.
  if (pdev->unscaledOutput && pdev->stateCache.ropValid && pdev->stateCache.rop == 0xCC && fullColor &&
      (absDestWidth < absSourceWidth || absDestHeight < absSourceHeight)) {
    work = true;
    workWidth = absDestWidth;
    workHeight = absDestHeight;
  }
  SURFOBJ* bitmap = psoSrc;
  if (work) {
    // The mask goes out at the source's size but with the destination's box, so it covers the same
    // area as the image.
    if (masked && !SendMask(pdev, psoMask, pptlMask, rop4, absSourceWidth, absSourceHeight, x, y,
                            static_cast<int32_t>(absDestWidth), static_cast<int32_t>(absDestHeight)))
      return FALSE;
    RECTL whole = {0, 0, static_cast<LONG>(workWidth), static_cast<LONG>(workHeight)};
    // Swapped edges make the engine mirror the drawing: for a width of 200, left becomes 200 and
    // right 0.
    if (destWidth < 0) std::swap(whole.left, whole.right);
    if (destHeight < 0) std::swap(whole.top, whole.bottom);
    XLATEOBJ* xlate = workFormat != format ? pxlo : nullptr;
    bitmap = CreateWorkBitmap(pdev, workWidth, workHeight, workFormat);
    if (!bitmap) {
      // These formats can be sent row by row at little memory cost, so they are not reduced.
      if (format == BMF_24BPP || format == BMF_32BPP || format == BMF_8BPP)
        return StreamImageRows(pdev, psoSrc, &source, prclDest, pxlo, pca, pptlHTOrg, gray) != nullptr;
      // Reduced by the first divisor the engine can make room for.
      for (int64_t d = 2; d <= 5 && !bitmap; ++d) {
        // A side that divides down to 0 ends the attempt: 1000 x 3 pixels become 500 x 1 for 2 and
        // 333 x 1 for 3, but for 4 the height is 0.
        const int64_t w = workWidth / d, h = workHeight / d;
        if (!w || !h) return FALSE;
        bitmap = CreateWorkBitmap(pdev, w, h, workFormat);
        if (bitmap) {
          // Dividing each edge keeps a mirrored rectangle mirrored and fits it to the smaller
          // bitmap.
          whole = {whole.left / static_cast<LONG>(d), whole.top / static_cast<LONG>(d),
                   whole.right / static_cast<LONG>(d), whole.bottom / static_cast<LONG>(d)};
          code |= kImageReduced;
        }
      }
      if (!bitmap) return FALSE;
    }
    bool ok;
    if (masked) {
      // The erase takes an ordered rectangle of the whole bitmap, since whole may have its edges
      // swapped.
      RECTL all = {0, 0, bitmap->sizlBitmap.cx, bitmap->sizlBitmap.cy};
      ok = EngEraseSurface(bitmap, &all, 0xFFFFFF) &&
           EngStretchBltROP(bitmap, psoSrc, psoMask, nullptr, xlate, pca, pptlHTOrg, &whole, &source,
                            pptlMask, COLORONCOLOR, nullptr, rop4);
    } else {
      ok = EngStretchBlt(bitmap, psoSrc, nullptr, nullptr, xlate, pca, pptlHTOrg, &whole, &source, nullptr,
                         COLORONCOLOR);
    }
    if (!ok) {
      ReleaseWorkBitmap(bitmap);
      return FALSE;
    }
  }
  BYTE* palette = nullptr;
  // The mask drops kImageReduced, which may have been added to the code above.
  if (!MakeImagePalette(pdev, pxlo, code & 0xF, gray, &palette)) {
    if (work) ReleaseWorkBitmap(bitmap);
    return FALSE;
  }
  code |= HostIcmFlag(pxlo);
  const bool made = EmitImage(pdev, bitmap, x, y, static_cast<int32_t>(absDestWidth),
                              static_cast<int32_t>(absDestHeight), 0, 0, code, palette);
  if (work) ReleaseWorkBitmap(bitmap);
  PrivateFree(pdev->heap, palette);
  return made;
}

// Writes the header as one piece of the stream and then each row as another, so no buffer for the
// full image is needed. The header already states the size of all rows, so a failure among them
// has to drop the page. Returns the header's address, or null.
BYTE* StreamImageRows(Pdev* pdev, SURFOBJ* psoSrc, const RECTL* prclSrc, const RECTL* prclDest,
                      XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, bool gray) {
  const ULONG format = psoSrc->iBitmapFormat;
  // 32-bit pixels are counted as 3 bytes because they leave as 24-bit ones; a format that gives 0
  // is refused.
  const uint32_t bytesPerPixel = format == BMF_24BPP || format == BMF_32BPP ? 3 : format == BMF_8BPP ? 1 : 0;
  if (!bytesPerPixel || !psoSrc->pvScan0) return nullptr;
  // Only rows of the bitmap are read, whatever rectangle is asked for.
  RECTL sourceRect = *prclSrc;
  ClampAxis(&sourceRect.left, &sourceRect.right, psoSrc->sizlBitmap.cx);
  ClampAxis(&sourceRect.top, &sourceRect.bottom, psoSrc->sizlBitmap.cy);
  const int32_t x = std::min(prclDest->left, prclDest->right), y = std::min(prclDest->top, prclDest->bottom);
  const int64_t destWidth = std::llabs(int64_t{prclDest->right} - prclDest->left);
  const int64_t destHeight = std::llabs(int64_t{prclDest->bottom} - prclDest->top);
  const int32_t sourceX = std::min(sourceRect.left, sourceRect.right);
  const int32_t sourceY = std::min(sourceRect.top, sourceRect.bottom);
  const int64_t fullWidth = std::llabs(int64_t{sourceRect.right} - sourceRect.left);
  const int64_t fullHeight = std::llabs(int64_t{sourceRect.bottom} - sourceRect.top);
  int64_t sourceWidth = fullWidth, sourceHeight = fullHeight;
  if (!sourceWidth || !sourceHeight) return nullptr;
  const bool withPalette = format == BMF_8BPP && pxlo && pxlo->pulXlate && !gray;
  // Room for 256 entries of 3 bytes each.
  const uint32_t paletteBytes = withPalette ? 768 : 0;
  uint8_t formatBytes[3] = {0, 0, 0};
  formatBytes[1] = format == BMF_8BPP ? (withPalette ? 0x02 : 0x22) : 0x24;
  int step = 1;
  // A 32-bit image is halved when it shrinks on both axes or its 24-bit pixels pass 10,485,760
  // bytes. 2048 x 1700 needs 10,444,800 and stays whole; 2048 x 1720 needs 10,567,680 and goes out
  // as 1024 x 860.
  if (format == BMF_32BPP && ((destWidth < sourceWidth && destHeight < sourceHeight) ||
                              uint64_t(sourceWidth) * uint64_t(sourceHeight) * 3 > kHalveAbove)) {
    formatBytes[0] = 0x02;
    sourceWidth /= 2;
    sourceHeight /= 2;
    step = 2;
    if (!sourceWidth || !sourceHeight) return nullptr;
  }
  // Rows are rounded up to 4 bytes: 5 pixels of 3 bytes take 15, which becomes 16.
  const uint64_t rowBytes = (uint64_t(sourceWidth) * bytesPerPixel + 3) & ~uint64_t{3};
  const uint32_t headerBytes = (kHeaderBytes + paletteBytes + 3) & ~3u;
  const uint64_t size = headerBytes + rowBytes * uint64_t(sourceHeight);
  // Each row is allocated by itself, so only a row has to stay within kMaxRecord. The whole need
  // only fit the header's 32-bit size, and the box's far edges must fit in 32 bits too.
  if (rowBytes > kMaxRecord || size > UINT32_MAX || destWidth > INT32_MAX || destHeight > INT32_MAX ||
      x + destWidth > INT32_MAX || y + destHeight > INT32_MAX) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // 32-bit rows go through the engine one at a time into a row of 24-bit pixels.
  SURFOBJ* rowBitmap = nullptr;
  if (format == BMF_32BPP) {
    // Made before the header is allocated, so that a failure here leaves the stream untouched.
    rowBitmap = CreateWorkBitmap(pdev, sourceWidth, 1, BMF_24BPP);
    if (!rowBitmap) return nullptr;
  }
  BYTE* record = AllocRecord(&pdev->stream, headerBytes);
  if (!record) {
    ReleaseWorkBitmap(rowBitmap);
    return nullptr;
  }
  ImageRecordHeader h = {};
  h.opcode = kRecordImage;
  std::memcpy(h.format, formatBytes, 3);
  h.size = static_cast<uint32_t>(size);
  h.dest = JobRect{x, y, static_cast<int32_t>(x + destWidth), static_cast<int32_t>(y + destHeight)};
  h.pixelsPerRow = static_cast<uint32_t>(sourceWidth);
  h.rows = static_cast<uint32_t>(sourceHeight);
  h.x = x;
  h.y = y;
  h.width = static_cast<int32_t>(destWidth);
  h.height = static_cast<int32_t>(destHeight);
  std::memcpy(record, &h, sizeof h);
  // Clears the palette area and its padding, so entries the loop below does not fill stay zero.
  std::memset(record + kHeaderBytes, 0, headerBytes - kHeaderBytes);
  // Each translation entry is 4 bytes wide, of which the first 3 are stored.
  for (uint32_t i = 0; withPalette && i < 256 && i < pxlo->cEntries; ++i)
    std::memcpy(record + kHeaderBytes + size_t{i} * 3, &pxlo->pulXlate[i], 3);
  const auto* scan0 = static_cast<const BYTE*>(psoSrc->pvScan0);
  const uint64_t pixelBytes = uint64_t(sourceWidth) * bytesPerPixel;
  for (int64_t row = 0; row < sourceHeight; ++row) {
    BYTE* piece = AllocRecord(&pdev->stream, static_cast<uint32_t>(rowBytes));
    if (!piece) {
      ReleaseWorkBitmap(rowBitmap);
      return DropPage(pdev);
    }
    const BYTE* from;
    if (rowBitmap) {
      const LONG top = sourceY + static_cast<LONG>(row * step);
      RECTL into = {0, 0, static_cast<LONG>(sourceWidth), 1};
      // The line is taken at its full width and squeezed into the row: 101 source pixels go into
      // 50 when halved.
      RECTL one = {sourceX, top, static_cast<LONG>(sourceX + fullWidth), top + 1};
      if (!EngStretchBlt(rowBitmap, psoSrc, nullptr, nullptr, pxlo, pca, pptlHTOrg, &into, &one, nullptr,
                         COLORONCOLOR)) {
        // The header and earlier rows are already in the stream, so the unfinished record is
        // dropped with the page.
        ReleaseWorkBitmap(rowBitmap);
        return DropPage(pdev);
      }
      from = static_cast<const BYTE*>(rowBitmap->pvScan0);
    } else {
      // 8-bit and 24-bit rows already have the record's pixel layout and are read directly from
      // the bitmap.
      from = scan0 + (sourceY + row) * psoSrc->lDelta + int64_t{sourceX} * bytesPerPixel;
    }
    std::memcpy(piece, from, pixelBytes);
    std::memset(piece + pixelBytes, 0, rowBytes - pixelBytes);
  }
  ReleaseWorkBitmap(rowBitmap);
  return record;
}
