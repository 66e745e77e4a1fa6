// Glyph bitmaps on their way to the printer: looked up in the page's cache, compressed when
// that pays, and sent per glyph or downloaded for a glyph run.
#include <cstring>

#include "glyph/glyph_cache.h"
#include "glyph/glyph_codec.h"
#include "glyph/glyph_routes.h"
#include "pdev/pdev.h"
#include "records/display_records.h"
#include "text/glyph_walk.h"
#include "text/text_math.h"
#include "winsub/errors.h"

namespace {
// The largest bitmap a record can carry.
constexpr uint64_t kLargestBitmap = kMaxRecord - 64;

uint8_t RecordFlags(const STROBJ* pstro) { return (pstro->flAccel & SO_GLYPHINDEX_TEXTOUT) ? 4 : 8; }

uint16_t CodeOf(const STROBJ* pstro, uint32_t index) { return static_cast<uint16_t>(pstro->pwszOrg[index]); }

// The bitmap of a glyph, or null when the engine cannot give it or it is larger than any
// record holds (lengths in 64 bits: a glyph may be thousands of pixels a side).
const GLYPHBITS* GlyphBits(FONTOBJ* pfo, HGLYPH hg) {
  GLYPHDATA* data = nullptr;
  if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&data)) != 1 || !data)
    return nullptr;
  const GLYPHBITS* gb = data->gdf.pgb;
  if (!gb || gb->sizlBitmap.cx < 0 || gb->sizlBitmap.cy < 0) return nullptr;
  const uint64_t rowBytes = (uint64_t{static_cast<uint32_t>(gb->sizlBitmap.cx)} + 7) / 8;
  if (rowBytes * static_cast<uint32_t>(gb->sizlBitmap.cy) > kLargestBitmap) return nullptr;
  return gb;
}

// A glyph's bits as a record carries them; buffer is null for a bitmap of no bytes.
struct GlyphData {
  GlyphBitmap bitmap;
  BYTE* buffer;
};

// Compressed when the code fits the raw size rounded up to 4 bytes, else the raw rows. False
// when the buffer cannot be had.
bool BuildGlyphData(Pdev* pdev, const GLYPHBITS* gb, GlyphData* out) {
  const auto cx = static_cast<uint32_t>(gb->sizlBitmap.cx);
  const auto cy = static_cast<uint32_t>(gb->sizlBitmap.cy);
  const uint32_t rowBytes = (cx + 7) / 8;
  const uint32_t raw = rowBytes * cy;
  const uint32_t capacity = (raw + 3) & ~3u;
  *out = GlyphData{{cx, cy, nullptr, 0, 0, kGlyphRaw}, nullptr};
  if (!raw) return true;
  auto* buffer = static_cast<BYTE*>(PrivateAlloc(pdev->heap, capacity));
  if (!buffer) return false;
  std::memset(buffer, 0, capacity);
  const int32_t n = CompressGlyph(pdev, gb->aj, buffer, capacity, cy, rowBytes);
  if (n > 0) {
    out->bitmap.length = static_cast<uint32_t>(n);
    out->bitmap.paddedLength = (static_cast<uint32_t>(n) + 3) & ~3u;
    out->bitmap.compression = kGlyphCompressed;
  } else {
    // A code that did not fit may have left bytes behind: the pad must be zero.
    std::memset(buffer, 0, capacity);
    std::memcpy(buffer, gb->aj, raw);
    out->bitmap.length = raw;
    out->bitmap.paddedLength = capacity;
  }
  out->bitmap.bits = buffer;
  out->buffer = buffer;
  return true;
}

bool Cached(const Pdev* pdev, const FONTOBJ* pfo, uint16_t code, const FontDescription* font) {
  const uint16_t generation = pdev->glyphCacheGeneration;
  return FindGlyphCacheEntry(pdev, GlyphCacheBucket(pfo->iUniq, generation, code), pfo->iUniq, generation,
                             code, font->glyphIndexKind) != 0;
}

bool AddToCache(Pdev* pdev, const FONTOBJ* pfo, uint16_t code, const FontDescription* font) {
  const uint16_t generation = pdev->glyphCacheGeneration;
  return AddGlyphCacheEntry(pdev, GlyphCacheBucket(pfo->iUniq, generation, code), pfo->iUniq, generation,
                            code, font->glyphIndexKind) != nullptr;
}
}  // namespace

int32_t CompressGlyph(Pdev*, const uint8_t* bits, uint8_t* out, uint32_t capacity, uint32_t rows,
                      uint32_t bytesPerRow) {
  const int32_t n = CompressGlyphBits(bits, size_t{rows} * bytesPerRow, out, capacity);
  return n < 0 ? 0 : n;
}

BOOL ChooseGlyphRoute(Pdev* pdev, FONTOBJ* pfo, STROBJ* pstro, int32_t ascent, int32_t,
                      const FontTransform& transform, const FontDescription* font) {
  const bool caching = std::strcmp(font->familyName, "EUDC") != 0 &&
                       std::strcmp(font->faceName, "EUDC") != 0 && !MirroredTransform(transform);
  if (!caching) return EmitGlyphBitmaps(pdev, pfo, pstro, ascent, false, font);
  if (font->escapement != 0 || (pstro->flAccel & SO_VERTICAL))
    return EmitGlyphBitmaps(pdev, pfo, pstro, ascent, true, font);
  return EmitGlyphRun(pdev, pfo, pstro, ascent, font);
}

BOOL EmitGlyphBitmaps(Pdev* pdev, FONTOBJ* pfo, STROBJ* pstro, int32_t ascent, bool caching,
                      const FontDescription* font) {
  if (!pstro->pwszOrg) return TRUE;
  uint8_t flags = RecordFlags(pstro);
  const int64_t up = (int64_t{ascent} * SineOf(font->escapement)) >> 14;
  const int64_t back = (int64_t{ascent} * CosineOf(font->escapement)) >> 14;
  const bool finished = WalkGlyphs(pstro, [&](const GlyphStep& step) {
    const GLYPHBITS* gb = GlyphBits(pfo, step.glyph->hg);
    if (!gb) return true;
    const POINTL at = step.glyph->ptl;
    const POINTL corner = {at.x + gb->ptlOrigin.x, at.y + gb->ptlOrigin.y};
    const RECTL rect = {corner.x, corner.y, corner.x + gb->sizlBitmap.cx, corner.y + gb->sizlBitmap.cy};
    const POINTL cell = {static_cast<LONG>(at.x - up), static_cast<LONG>(at.y - back)};
    const uint16_t code = CodeOf(pstro, step.index);
    if (caching && Cached(pdev, pfo, code, font)) {
      // Kept for the rest of the call: glyphs sent with bits after this one carry it too.
      flags |= kGlyphCachedMark;
      const GlyphBitmap reference = {static_cast<uint32_t>(gb->sizlBitmap.cx),
                                     static_cast<uint32_t>(gb->sizlBitmap.cy),
                                     nullptr,
                                     0,
                                     0,
                                     kGlyphRaw};
      WriteGlyphRecord(&pdev->stream, 1, &rect, flags, code, cell, corner, &reference);
      return true;
    }
    GlyphData data;
    if (!BuildGlyphData(pdev, gb, &data)) {
      ClearGlyphCache(pdev);
      if (!BuildGlyphData(pdev, gb, &data)) return false;
    }
    WriteGlyphRecord(&pdev->stream, caching ? 1 : 0, &rect, flags, code, cell, corner, &data.bitmap);
    if (data.buffer) PrivateFree(pdev->heap, data.buffer);
    if (caching && !AddToCache(pdev, pfo, code, font)) ClearGlyphCache(pdev);
    return true;
  });
  return finished ? TRUE : FALSE;
}

BOOL DownloadGlyphs(Pdev* pdev, FONTOBJ* pfo, STROBJ* pstro, const FontDescription* font) {
  if (!pstro->pwszOrg) return TRUE;
  const uint8_t flags = RecordFlags(pstro);
  const bool finished = WalkGlyphs(pstro, [&](const GlyphStep& step) {
    const GLYPHBITS* gb = GlyphBits(pfo, step.glyph->hg);
    const uint16_t code = CodeOf(pstro, step.index);
    if (!gb || Cached(pdev, pfo, code, font)) return true;
    GlyphData data;
    if (!BuildGlyphData(pdev, gb, &data)) return false;
    if (data.bitmap.length && data.bitmap.paddedLength)
      WriteGlyphDownloadRecord(&pdev->stream, flags, code, &data.bitmap);
    if (data.buffer) PrivateFree(pdev->heap, data.buffer);
    return AddToCache(pdev, pfo, code, font);
  });
  return finished ? TRUE : FALSE;
}

BOOL EmitGlyphRun(Pdev* pdev, FONTOBJ* pfo, STROBJ* pstro, int32_t ascent, const FontDescription* font) {
  if (!DownloadGlyphs(pdev, pfo, pstro, font)) {
    ClearGlyphCache(pdev);
    return EmitGlyphBitmaps(pdev, pfo, pstro, ascent, false, font);
  }
  if (!pstro->pwszOrg || !pstro->cGlyphs) return TRUE;
  const uint32_t count = pstro->cGlyphs;
  const size_t bytes = (size_t{count} * sizeof(GlyphRunEntry) + 3) & ~size_t{3};
  auto* entries = static_cast<GlyphRunEntry*>(PrivateAlloc(pdev->heap, bytes));
  if (!entries) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  std::memset(entries, 0, bytes);
  for (uint32_t i = 0; i < count; ++i) entries[i].code = CodeOf(pstro, i);
  POINTL start = {pstro->rclBkGround.left, pstro->rclBkGround.top};
  POINTL previous = start;
  WalkGlyphs(pstro, [&](const GlyphStep& step) {
    const GLYPHBITS* gb = GlyphBits(pfo, step.glyph->hg);
    if (!gb) return true;
    const POINTL at = GlyphPosition(pstro, step);
    // The start point has 32 bits in the record: a long custom paper puts glyphs past 32767.
    const POINTL p = {static_cast<LONG>(int64_t{at.x} + gb->ptlOrigin.x),
                      static_cast<LONG>(int64_t{at.y} + gb->ptlOrigin.y)};
    if (step.index == 0) {
      start = p;
    } else {
      entries[step.index].dx = static_cast<int16_t>(int64_t{p.x} - previous.x);
      entries[step.index].dy = static_cast<int16_t>(int64_t{p.y} - previous.y);
    }
    previous = p;
    return true;
  });
  const BYTE* record =
      WriteGlyphRunRecord(&pdev->stream, &pstro->rclBkGround, RecordFlags(pstro), start, entries, count);
  PrivateFree(pdev->heap, entries);
  return record ? TRUE : FALSE;
}
