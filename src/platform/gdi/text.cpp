// String objects and the engine's text output: glyphs enumerated whole or in batches, and
// drawn from their monochrome bitmaps through the clip.
#include <algorithm>

#include "engine.h"
#include "winsub/codepage.h"
#include "winsub/errors.h"

namespace winsub::gdi {
namespace {
// The cast back works only because the STROBJ handed out sits at the very start of its String.
// Every entry point here goes through this check, so null or an object of another kind comes back
// as null.
String* StringOf(STROBJ* pstro) {
  return IsObject(pstro, kKindString) ? reinterpret_cast<String*>(pstro) : nullptr;
}

void FillRect(SURFOBJ* pso, CLIPOBJ* pco, const RECTL& rect, BRUSHOBJ* pbo, ULONG rop2) {
  ForEachClipped(pso, pco, rect, [&](LONG x, LONG y) {
    WritePixel(pso, x, y,
               ApplyRop2(rop2, BrushPixel(pbo, nullptr, x, y), ReadPixel(pso, x, y)) &
                   PixelMask(pso->iBitmapFormat));
  });
}

// The bitmap has one bit per pixel, the leftmost in the high bit, with rows padded to whole bytes.
// A glyph 10 wide takes (10 + 7) / 8 = 2 bytes a row, and its pixel 9 is bit 0x40 of byte 1.
void DrawGlyph(SURFOBJ* pso, CLIPOBJ* pco, const GLYPHBITS* gb, POINTL at, BRUSHOBJ* pbo, POINTL* org,
               ULONG rop2) {
  LONG rowBytes = (gb->sizlBitmap.cx + 7) / 8;
  LONG left = at.x + gb->ptlOrigin.x, top = at.y + gb->ptlOrigin.y;
  RECTL box = {left, top, left + gb->sizlBitmap.cx, top + gb->sizlBitmap.cy};
  // Text in one colour copied over what is there, as most text is, needs neither the brush nor
  // the destination per pixel.
  const ULONG mask = PixelMask(pso->iBitmapFormat);
  // An iSolidColor of 0xFFFFFFFF marks a brush without a single colour, which has to be asked for
  // its value at each pixel.
  const bool solidCopy = rop2 == R2_COPYPEN && pbo && pbo->iSolidColor != 0xFFFFFFFFu;
  const ULONG solid = solidCopy ? pbo->iSolidColor & mask : 0;
  ForEachClipped(pso, pco, box, [&](LONG x, LONG y) {
    // Taken from the uncut box, so clipping hides part of a glyph but never shifts its bitmap.
    LONG gx = x - left, gy = y - top;
    if (!(gb->aj[gy * rowBytes + gx / 8] & (0x80 >> (gx % 8)))) return;
    WritePixel(pso, x, y,
               solidCopy ? solid : ApplyRop2(rop2, BrushPixel(pbo, org, x, y), ReadPixel(pso, x, y)) & mask);
  });
}
}  // namespace
}  // namespace winsub::gdi

using namespace winsub::gdi;

WINSUB_API void STROBJ_vEnumStart(STROBJ* pstro) {
  if (String* s = StringOf(pstro)) s->enumNext = 0;
}

// All glyphs at once when the string carries pgp, else batches of the string's batch size;
// TRUE while more remain.
WINSUB_API BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos) {
  String* s = StringOf(pstro);
  if (!s || !pc || !ppgpos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The min keeps the unsigned subtraction from wrapping should enumNext lie past the end.
  size_t remaining = s->glyphs.size() - std::min(s->enumNext, s->glyphs.size());
  // Ten glyphs with a batch size of 4 come as 4, 4 and 2, answering TRUE, TRUE, FALSE. The last
  // batch arrives together with FALSE, so a caller has to use the glyphs before testing the
  // answer. An empty string gives a count of 0, a null pointer and FALSE.
  size_t n = s->givePositions || !s->batchSize ? remaining : std::min<size_t>(remaining, s->batchSize);
  *pc = static_cast<ULONG>(n);
  *ppgpos = n ? &s->glyphs[s->enumNext] : nullptr;
  s->enumNext += n;
  return s->enumNext < s->glyphs.size();
}

WINSUB_API DWORD STROBJ_dwGetCodePage(STROBJ* pstro) {
  if (!StringOf(pstro)) return 0;
  return GetACP();
}

WINSUB_API BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                           RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                           MIX mix) {
  if (!SurfaceOf(pso) || !StringOf(pstro)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (LogIfDevice(pso, "EngTextOut")) return TRUE;
  // Only the low byte of the mix is used, and zero there means a plain copy.
  ULONG rop2 = (mix & 0xFF) ? mix & 0xFF : R2_COPYPEN;
  // The background goes down before the glyphs, or it would cover them, and is copied whatever the
  // mix says.
  if (prclOpaque && pboOpaque) FillRect(pso, pco, *prclOpaque, pboOpaque, R2_COPYPEN);
  // The position is kept in the string, so an earlier, half-finished enumeration would otherwise
  // lose its first glyphs here.
  STROBJ_vEnumStart(pstro);
  bool more = true;
  while (more) {
    ULONG count = 0;
    GLYPHPOS* positions = nullptr;
    more = STROBJ_bEnum(pstro, &count, &positions);
    for (ULONG i = 0; i < count; ++i) {
      // Strings from CreateString carry no glyph data, so their bitmaps are fetched from the font
      // one at a time. If that fails, the glyphs before it stay drawn.
      const GLYPHBITS* gb = positions[i].pgdf ? positions[i].pgdf->pgb : nullptr;
      if (!gb) {
        GLYPHDATA* data = nullptr;
        HGLYPH hg = positions[i].hg;
        if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&data)) != 1) return FALSE;
        gb = data->gdf.pgb;
      }
      DrawGlyph(pso, pco, gb, positions[i].ptl, pboFore, pptlOrg, rop2);
    }
  }
  // The extra rectangles (underline, strike-out) end at a null rectangle.
  for (RECTL* r = prclExtra; r && (r->left | r->top | r->right | r->bottom); ++r)
    FillRect(pso, pco, *r, pboFore, rop2);
  return TRUE;
}

namespace winsub::ddi {
WINSUB_CXX_API STROBJ* CreateString(const HGLYPH* glyphs, const POINTL* positions, ULONG count,
                                    bool givePositions, ULONG batchSize, const RECTL& background) {
  auto* s = new String();
  s->givePositions = givePositions;
  s->batchSize = batchSize;
  for (ULONG i = 0; i < count; ++i)
    s->glyphs.push_back(GLYPHPOS{glyphs ? glyphs[i] : 0, nullptr, positions ? positions[i] : POINTL{0, 0}});
  s->so = STROBJ{};
  s->so.cGlyphs = count;
  s->so.rclBkGround = background;
  // This points into the vector's own storage, so glyphs must not grow or shrink afterwards.
  s->so.pgp = givePositions && count ? s->glyphs.data() : nullptr;
  RegisterObject(s, kKindString);
  return &s->so;
}

// The text is copied and null-terminated. pwszOrg points into that copy and goes stale at the next
// call or at DeleteString.
WINSUB_CXX_API void SetStringText(STROBJ* pstro, const WCHAR* text, ULONG count, FLONG flAccel) {
  String* s = StringOf(pstro);
  if (!s) return;
  s->text.assign(text, text + count);
  s->text.push_back(0);
  pstro->pwszOrg = s->text.data();
  pstro->flAccel = flAccel;
}

WINSUB_CXX_API void DeleteString(STROBJ* pstro) {
  String* s = StringOf(pstro);
  if (!s) return;
  UnregisterObject(s);
  delete s;
}
}  // namespace winsub::ddi
