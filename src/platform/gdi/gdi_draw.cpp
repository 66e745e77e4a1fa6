// GDI drawing on a DC: each call goes to the driver's hook when its surface hooks it, and
// to the engine otherwise or when the hook answers FALSE (the engine logs it on a device
// surface). On a banding surface the calls are kept and replayed per band.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "dc_internal.h"
#include "font_engine.h"
#include "winsub/errors.h"

namespace winsub::gdi {
namespace {
// Looks up the driver's entry by its table index and its hook flag, and casts it to the DDI type
// F. Callers test the result for null before calling it, and take the matching Eng function when
// there is no hook.
template <class F>
F Hook(Dc* dc, ULONG index, FLONG hook) {
  return winsub::ddi::PfnAs<F>(HookOf(dc, index, hook));
}

// Engine objects of one call, deleted when it ends.
struct CallObjects {
  explicit CallObjects(Dc* d) : dc(d) {}
  Dc* dc;
  CLIPOBJ* clip = nullptr;
  // Set by ClipFor: the clip may belong to someone else, and then the destructor must leave it
  // alone.
  bool ownsClip = false;
  std::vector<BRUSHOBJ*> brushes;
  // Runs on every way out of a drawing function, so early returns need no cleanup of their own for
  // the clip and the brushes. Objects kept elsewhere, such as the path, the xform and the xlate,
  // are released separately.
  ~CallObjects() {
    if (ownsClip) winsub::ddi::DeleteClip(clip);
    for (BRUSHOBJ* b : brushes) winsub::ddi::DeleteBrush(b);
  }
  // BrushFor reports whether the brush was made for this call; one that was not is returned
  // without being listed, so the destructor does not delete it. The result can be null, which
  // DrawBlit checks for a hollow brush.
  BRUSHOBJ* Brush(GdiObj* brush) {
    bool owned = false;
    BRUSHOBJ* b = BrushFor(dc, brush, &owned);
    if (owned) brushes.push_back(b);
    return b;
  }
  // The brush is created anew each time and listed at once, so the call owns it. Pens and text use
  // this one; filled backgrounds go through Fill instead, which may dither.
  BRUSHOBJ* Solid(COLORREF color) {
    brushes.push_back(winsub::ddi::CreateSolidBrush(DeviceColor(dc, color)));
    return brushes.back();
  }
  // A filled area's colour, dithered where the device asks for it.
  BRUSHOBJ* Fill(COLORREF color) {
    bool owned = false;
    BRUSHOBJ* b = SolidBrushFor(dc, color, &owned);
    if (owned) brushes.push_back(b);
    return b;
  }
};

// BuildPath multiplies coordinates by 16 to get 28.4 fixed point, so each point, Bezier control
// points included, has to pass FitsFix before it gets there. One point out of range rejects the
// whole set.
bool FiguresFit(const std::vector<Figure>& figures) {
  auto fits = [](const POINTL& p) { return FitsFix(p.x) && FitsFix(p.y); };
  for (const Figure& f : figures) {
    if (!fits(f.start)) return false;
    for (const Segment& s : f.segments)
      if (!std::all_of(s.points.begin(), s.points.end(), fits)) return false;
  }
  return true;
}

// The precondition shared by the drawing calls: a live DC with a target surface. A printer DC that
// is inside a document must also be inside a page; one with no document started passes. The error
// is set here, so callers can simply return.
bool Ready(Dc* dc) {
  if (dc && TargetOf(dc) && (!dc->printer || dc->inPage || !dc->inDoc)) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

}  // namespace

// The offset is taken off before scaling, so the path is relative to the surface or band being
// drawn: x = 100 with an offset of 20 becomes 80 * 16 = 1280. The caller owns the result and frees
// it with EngDeletePath.
PATHOBJ* BuildPath(const std::vector<Figure>& figures, POINTL offset) {
  PATHOBJ* path = EngCreatePath();
  auto fix = [offset](const POINTL& p) { return POINTFIX{(p.x - offset.x) * 16, (p.y - offset.y) * 16}; };
  std::vector<POINTFIX> points;
  for (const Figure& f : figures) {
    // A figure with a start but no segments would add a bare move and no line, so it is left out.
    if (f.segments.empty()) continue;
    PATHOBJ_bMoveTo(path, fix(f.start));
    for (const Segment& segment : f.segments) {
      points.clear();
      for (const POINTL& p : segment.points) points.push_back(fix(p));
      // A Bezier run takes three points per curve, the start being the current position. The count
      // is cut to a multiple of three, so 7 points pass 6 and the odd one is dropped.
      if (segment.bezier)
        PATHOBJ_bPolyBezierTo(path, points.data(), static_cast<ULONG>(points.size() / 3 * 3));
      else
        PATHOBJ_bPolyLineTo(path, points.data(), static_cast<ULONG>(points.size()));
    }
    if (f.closed) PATHOBJ_bCloseFigure(path);
  }
  return path;
}

namespace {
// The pen as line attributes: cosmetic one-pixel lines with their styles in pixels (LONGs),
// or geometric wide lines whose styles are device lengths (FLOATLs): the stock styles in
// multiples of the width, so that their dashes and gaps stay apart under round caps.
void LineAttrsOf(const GdiObj* pen, LINEATTRS* la, std::vector<FLOAT_LONG>* styles) {
  static const LONG kDash[] = {6, 2}, kDot[] = {1, 1}, kDashDot[] = {6, 2, 1, 2},
                    kDashDotDot[] = {6, 2, 1, 2, 1, 2};
  static const LONG kWideDash[] = {4, 2}, kWideDot[] = {1, 2}, kWideDashDot[] = {4, 2, 1, 2},
                    kWideDashDotDot[] = {4, 2, 1, 2, 1, 2};
  *la = LINEATTRS{};
  // A pen wider than one pixel counts as geometric even without the PS_GEOMETRIC flag. This choice
  // decides which member of each FLOAT_LONG is filled, so the styles and the width must follow it
  // alike.
  const bool geometric = (pen->penStyle & PS_GEOMETRIC) || pen->penWidth > 1;
  const DWORD style = pen->penStyle & PS_STYLE_MASK;
  const LONG* table = nullptr;
  size_t n = 0;
  // Each of these lines sets the table and its length together: the comma keeps both assignments
  // under the one if. A solid pen matches none of them and leaves n at 0.
  if (style == PS_DASH) table = geometric ? kWideDash : kDash, n = 2;
  if (style == PS_DOT) table = geometric ? kWideDot : kDot, n = 2;
  if (style == PS_DASHDOT) table = geometric ? kWideDashDot : kDashDot, n = 4;
  if (style == PS_DASHDOTDOT) table = geometric ? kWideDashDotDot : kDashDotDot, n = 6;
  // The scale is at least 1, so a geometric pen of width 0 or 1 still gets dashes of some length.
  // With width 5, the wide dash table 4, 2 becomes 20 and 10.
  const FLOATL width = pen->penWidth > 1 ? static_cast<FLOATL>(pen->penWidth) : 1.0f;
  for (size_t i = 0; i < n; ++i) {
    FLOAT_LONG v;
    if (geometric)
      v.e = static_cast<FLOATL>(table[i]) * width;
    else
      v.l = table[i];
    styles->push_back(v);
  }
  // User styles keep the lengths they were given and are not multiplied by the pen width, unlike
  // the stock ones. For a geometric pen they are only converted from LONG to FLOATL.
  if (style == PS_USERSTYLE) {
    for (const FLOAT_LONG& entry : pen->userStyle) {
      FLOAT_LONG v;
      if (geometric)
        v.e = static_cast<FLOATL>(entry.l);
      else
        v.l = entry.l;
      styles->push_back(v);
    }
  }
  // pstyle points into the caller's vector, so that vector must outlive the LINEATTRS and must not
  // grow afterwards. DrawFigures keeps both as locals for the length of the call.
  if (!styles->empty()) {
    la->fl |= LA_STYLED;
    la->cstyle = static_cast<ULONG>(styles->size());
    la->pstyle = styles->data();
  }
  // The alternate style has no table: the flag alone tells the driver to set every other pixel.
  if (style == PS_ALTERNATE) la->fl |= LA_ALTERNATE;
  if (geometric) {
    la->fl |= LA_GEOMETRIC;
    la->elWidth.e = static_cast<FLOATL>(pen->penWidth);
    // PS_JOIN_ROUND and PS_ENDCAP_ROUND are zero and cannot be tested as bits, so round is what
    // remains when no other join or cap flag is set.
    la->iJoin = (pen->penStyle & PS_JOIN_MITER)   ? JOIN_MITER
                : (pen->penStyle & PS_JOIN_BEVEL) ? JOIN_BEVEL
                                                  : JOIN_ROUND;
    la->iEndCap = (pen->penStyle & PS_ENDCAP_FLAT)     ? ENDCAP_BUTT
                  : (pen->penStyle & PS_ENDCAP_SQUARE) ? ENDCAP_SQUARE
                                                       : ENDCAP_ROUND;
    // The ratio of miter length to line width beyond which a mitered corner is cut off; 10 is
    // GDI's default.
    la->eMiterLimit = 10;
  } else {
    // A cosmetic width is read as a LONG, so it goes into l, where the geometric branch fills e.
    la->elWidth.l = 1;
  }
}

// The figures' polygons as a path of closed figures.
PATHOBJ* PolygonsPath(const std::vector<std::vector<POINTFIX>>& polygons) {
  // The points are already in 28.4 and relative to the surface, so they are passed on without the
  // shift or scaling that BuildPath does. The caller deletes the path.
  PATHOBJ* path = EngCreatePath();
  for (const auto& polygon : polygons) {
    // Fewer than three points enclose no area. The test also ensures that front() and the range
    // after it exist.
    if (polygon.size() < 3) continue;
    std::vector<POINTFIX> rest(polygon.begin() + 1, polygon.end());
    PATHOBJ_bMoveTo(path, polygon.front());
    PATHOBJ_bPolyLineTo(path, rest.data(), static_cast<ULONG>(rest.size()));
    PATHOBJ_bCloseFigure(path);
  }
  return path;
}

// A stroke through the driver. A GDI hands a wide line the driver declined back to it as the
// area the line covers (its dashes included), filled with the pen; only what the driver
// declines again is drawn by the engine.
BOOL StrokeFigures(Dc* dc, SURFOBJ* so, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* pen,
                   POINTL* brushOrigin, LINEATTRS* la, MIX mix) {
  // A missing stroke hook skips the polygon step below as well and leads straight to the engine;
  // that step is for a driver that hooks strokes but declined this one.
  auto hook = Hook<PFN_DrvStrokePath>(dc, INDEX_DrvStrokePath, HOOK_STROKEPATH);
  if (hook && hook(so, path, clip, xform, pen, brushOrigin, la, mix)) return TRUE;
  auto fill = Hook<PFN_DrvFillPath>(dc, INDEX_DrvFillPath, HOOK_FILLPATH);
  std::vector<std::vector<POINTFIX>> polygons;
  // The area is tried only if the driver also hooks fills and WideStrokePolygons produced
  // something. An empty result would make an empty fill count as a drawn stroke.
  if (hook && fill && WideStrokePolygons(path, xform, la, &polygons) && !polygons.empty()) {
    std::unique_ptr<PATHOBJ, void (*)(PATHOBJ*)> area(PolygonsPath(polygons), EngDeletePath);
    // Winding mode keeps places covered twice in the same direction filled, where alternate mode
    // would leave holes at such overlaps. The pen brush serves as the fill brush here.
    if (fill(so, area.get(), clip, pen, brushOrigin, mix, FP_WINDINGMODE)) return TRUE;
  }
  return EngStrokePath(so, path, clip, xform, pen, brushOrigin, la, mix);
}

// Serves the fills of figures and the turned text background alike. The mode passes through
// unchanged to the driver or the engine, so both follow the same rule for overlapping figures.
BOOL FillFigures(Dc* dc, SURFOBJ* so, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin,
                 MIX mix, FLONG mode) {
  auto hook = Hook<PFN_DrvFillPath>(dc, INDEX_DrvFillPath, HOOK_FILLPATH);
  if (hook && hook(so, path, clip, brush, brushOrigin, mix, mode)) return TRUE;
  return EngFillPath(so, path, clip, brush, brushOrigin, mix, mode);
}

// Draws onto one surface or band; Submit calls it with the offset of that target. The figures stay
// in the DC's coordinates, and the path, clip and brush origin are shifted by the offset, so that
// the same figures can be drawn again for another band.
BOOL DrawFigures(Dc* dc, POINTL offset, const std::vector<Figure>& figures, bool fill, bool stroke) {
  // A null brush or null pen turns its half of the request off. This comes before the choice
  // between the three drawing calls below, so a rectangle with a null brush goes out as a plain
  // stroke.
  fill = fill && dc->brush && dc->brush->brushStyle != BS_NULL;
  stroke = stroke && dc->pen && (dc->pen->penStyle & PS_STYLE_MASK) != PS_NULL;
  // With neither half left there is nothing to draw, and that counts as success.
  if (!fill && !stroke) return TRUE;
  SURFOBJ* so = TargetOf(dc);
  CallObjects objects{dc};
  objects.clip = ClipFor(dc, offset, &objects.ownsClip);
  std::unique_ptr<PATHOBJ, void (*)(PATHOBJ*)> path(BuildPath(figures, offset), EngDeletePath);
  BRUSHOBJ* fillBrush = fill ? objects.Brush(dc->brush) : nullptr;
  BRUSHOBJ* penBrush = stroke ? objects.Solid(dc->pen->color) : nullptr;
  LINEATTRS la;
  // Backs la.pstyle, so it must live until the last stroke call below has returned.
  std::vector<FLOAT_LONG> styles;
  if (stroke) LineAttrsOf(dc->pen, &la, &styles);
  // The figures are in device units already, so the transform changes nothing. It is deleted by
  // hand at the end, so a return added in between would have to delete it too.
  XFORMOBJ* identity = winsub::ddi::CreateXform(XFORML{1, 0, 0, 1, 0, 0});
  // The origin moves with the figures, so a pattern keeps its alignment from band to band: origin
  // 0 with a band offset of 512 becomes -512.
  POINTL brushOrigin = {dc->brushOrigin.x - offset.x, dc->brushOrigin.y - offset.y};
  // A MIX holds the foreground mix in its low byte and the background mix in the next. Both get
  // the DC's ROP2: R2_COPYPEN, 13, gives 0x0D0D.
  MIX mix = static_cast<MIX>(dc->rop2 | (dc->rop2 << 8));
  FLONG mode = dc->fillMode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE;
  BOOL ok = FALSE;
  if (fill && stroke) {
    // Declined as one call, the fill and the stroke go to the driver one after the other.
    auto hook = Hook<PFN_DrvStrokeAndFillPath>(dc, INDEX_DrvStrokeAndFillPath, HOOK_STROKEANDFILLPATH);
    ok = hook &&
         hook(so, path.get(), objects.clip, identity, penBrush, &la, fillBrush, &brushOrigin, mix, mode);
    // The fill goes first so that the outline lies on top of it. Each half can still fall back to
    // the engine on its own, and a failed fill leaves out the stroke.
    if (!ok && hook)
      ok = FillFigures(dc, so, path.get(), objects.clip, fillBrush, &brushOrigin, mix, mode) &&
           StrokeFigures(dc, so, path.get(), objects.clip, identity, penBrush, &brushOrigin, &la, mix);
    // Without a combined hook the engine gets both halves in one call; the separate hooks for fill
    // and stroke are not tried here.
    if (!ok && !hook)
      ok = EngStrokeAndFillPath(so, path.get(), objects.clip, identity, penBrush, &la, fillBrush,
                                &brushOrigin, mix, mode);
  } else if (fill) {
    ok = FillFigures(dc, so, path.get(), objects.clip, fillBrush, &brushOrigin, mix, mode);
  } else {
    ok = StrokeFigures(dc, so, path.get(), objects.clip, identity, penBrush, &brushOrigin, &la, mix);
  }
  winsub::ddi::DeleteXform(identity);
  return ok;
}

// Inside a path bracket the figures join the path; otherwise they are drawn.
BOOL DrawOrRecord(HDC hdc, std::vector<Figure> figures, bool fill, bool stroke) {
  Dc* dc = DcOf(hdc);
  // A null DC goes this way too, so that Ready in SubmitFigures sets the error.
  if (!dc || dc->pathState != kPathOpen) return SubmitFigures(hdc, figures, fill, stroke);
  // Checked before anything is added, so a point out of range leaves the DC's path as it was.
  if (!FiguresFit(figures)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The fill and stroke requests are dropped here: a path holds shapes alone.
  for (Figure& f : figures) dc->path.push_back(std::move(f));
  dc->figureOpen = false;
  return TRUE;
}

// The operation's truth table sits in bits 16 to 23 of the code. It goes into both bytes of the
// ROP4, so the result is the same with or without a mask: SRCCOPY, 0x00CC0020, becomes 0xCCCC, the
// value DrawBlit tests for a plain copy.
ROP4 Rop4Of(DWORD rop) {
  ULONG rop3 = (rop >> 16) & 0xFF;
  return rop3 | (rop3 << 8);
}

// A ROP3 byte is a truth table in which bit 2 of the index stands for the pattern. If any entry
// differs from its twin at k ^ 4, the pattern matters. 0xCC has equal halves and needs no brush;
// 0xF0 differs between entries 0 and 4 and needs one. Both bytes of the ROP4 are checked.
bool UsesPattern(ROP4 rop4) {
  for (ULONG rop3 : {rop4 & 0xFF, (rop4 >> 8) & 0xFF})
    for (ULONG k = 0; k < 8; ++k)
      if (((rop3 >> k) & 1) != ((rop3 >> (k ^ 4)) & 1)) return true;
  return false;
}

// How a blit's source pixels become the destination's: through the two palettes, as they
// are, or (a monochrome device bitmap into colour) as the destination DC's text colour for 0
// and its background colour for 1.
enum SourceColors { kPaletteColors, kRawBits, kTextAndBackground };

// A blit from a source surface (or none) with an optional mask, through the hooks.
struct Blit {
  // In the DC's coordinates; DrawBlit takes the band's offset off a copy of it.
  RECTL dest;
  // In the source surface's own coordinates, with a window DC's origin already added. It does not
  // move with the band.
  RECTL source;
  POINTL mask;
  ROP4 rop4;
  bool stretch;
  // Takes precedence over stretch, and rop4 plays no part in the copy itself, since the CopyBits
  // calls take no raster operation.
  bool copyBits;
  SourceColors colors = kPaletteColors;
};

XLATEOBJ* SourceXlate(Dc* dc, const Blit& b, HSURF source) {
  // A null translation hands the pixel values over unchanged, which is what two monochrome bitmaps
  // need.
  if (b.colors == kRawBits) return nullptr;
  if (b.colors == kTextAndBackground)
    return CreateTableXlate({DeviceColor(dc, dc->textColor), DeviceColor(dc, dc->bkColor)});
  return winsub::ddi::CreateXlate(winsub::ddi::SurfacePalette(source), TargetPalette(dc));
}

// Chooses one of four driver calls and falls back to its engine twin with the same arguments. The
// blit is const and may be drawn once per band, so positions that change are worked out in locals.
BOOL DrawBlit(Dc* dc, POINTL offset, const Blit& b, HSURF sourceSurface, HSURF maskSurface) {
  SURFOBJ* so = TargetOf(dc);
  SURFOBJ* src = sourceSurface ? EngLockSurface(sourceSurface) : nullptr;
  SURFOBJ* mask = maskSurface ? EngLockSurface(maskSurface) : nullptr;
  CallObjects objects{dc};
  objects.clip = ClipFor(dc, offset, &objects.ownsClip);
  // The brush is realized only if the operation reads it, so a plain copy works whatever brush is
  // selected.
  BRUSHOBJ* brush = UsesPattern(b.rop4) ? objects.Brush(dc->brush) : nullptr;
  // A hollow brush paints nothing on the screen or a bitmap.
  if (UsesPattern(b.rop4) && !brush && !dc->printer) return TRUE;
  // Created after the early return above, because CallObjects does not hold it and nothing on that
  // way out would delete it.
  XLATEOBJ* xlate = src ? SourceXlate(dc, b, sourceSurface) : nullptr;
  RECTL dest = {b.dest.left - offset.x, b.dest.top - offset.y, b.dest.right - offset.x,
                b.dest.bottom - offset.y};
  // The calls below take non-const pointers, so they get local copies and cannot alter the blit
  // that a later band will use.
  POINTL srcPoint = {b.source.left, b.source.top};
  RECTL source = b.source;
  POINTL mp = b.mask;
  POINTL brushOrigin = {dc->brushOrigin.x - offset.x, dc->brushOrigin.y - offset.y};
  POINTL htOrigin = {0, 0};
  BOOL ok = FALSE;
  if (b.copyBits) {
    auto hook = Hook<PFN_DrvCopyBits>(dc, INDEX_DrvCopyBits, HOOK_COPYBITS);
    ok = hook && hook(so, src, objects.clip, xlate, &dest, &srcPoint);
    if (!ok) ok = EngCopyBits(so, src, objects.clip, xlate, &dest, &srcPoint);
  } else if (b.stretch && (b.rop4 & 0xFFFF) == 0xCCCC && !mask) {
    // A plain copy without a mask, 0xCCCC, can use the simpler stretch call. Any other operation,
    // such as SRCINVERT with 0x6666, or a mask needs the ROP form in the next branch.
    auto hook = Hook<PFN_DrvStretchBlt>(dc, INDEX_DrvStretchBlt, HOOK_STRETCHBLT);
    ok = hook && hook(so, src, nullptr, objects.clip, xlate, nullptr, &htOrigin, &dest, &source, nullptr,
                      COLORONCOLOR);
    if (!ok)
      ok = EngStretchBlt(so, src, nullptr, objects.clip, xlate, nullptr, &htOrigin, &dest, &source, nullptr,
                         COLORONCOLOR);
  } else if (b.stretch) {
    auto hook = Hook<PFN_DrvStretchBltROP>(dc, INDEX_DrvStretchBltROP, HOOK_STRETCHBLTROP);
    ok = hook && hook(so, src, mask, objects.clip, xlate, nullptr, &htOrigin, &dest, &source, &mp,
                      COLORONCOLOR, brush, b.rop4);
    if (!ok)
      ok = EngStretchBltROP(so, src, mask, objects.clip, xlate, nullptr, &htOrigin, &dest, &source, &mp,
                            COLORONCOLOR, brush, b.rop4);
  } else {
    // Unstretched blits, with or without a source, end here. PatBlt comes with no source surface,
    // so its source point is passed as null, and the mask point likewise when there is no mask.
    auto hook = Hook<PFN_DrvBitBlt>(dc, INDEX_DrvBitBlt, HOOK_BITBLT);
    ok = hook && hook(so, src, mask, objects.clip, xlate, &dest, src ? &srcPoint : nullptr,
                      mask ? &mp : nullptr, brush, &brushOrigin, b.rop4);
    if (!ok)
      ok = EngBitBlt(so, src, mask, objects.clip, xlate, &dest, src ? &srcPoint : nullptr,
                     mask ? &mp : nullptr, brush, &brushOrigin, b.rop4);
  }
  if (xlate) winsub::ddi::DeleteXlate(xlate);
  return ok;
}

// With ownsSource the function takes over the source surface and sees to its deletion on failure
// as well, so callers must not touch it after the call. The mask stays the caller's.
BOOL SubmitBlit(Dc* dc, const Blit& blit, HSURF source, HSURF mask, bool ownsSource) {
  if (!FitsFix(blit.dest.left) || !FitsFix(blit.dest.top) || !FitsFix(blit.dest.right) ||
      !FitsFix(blit.dest.bottom)) {
    if (ownsSource && source) EngDeleteSurface(source);
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The call reads copies of its bitmaps when it is kept for a band drawn later (the bitmaps may
  // change meanwhile) or when it draws onto one of them; a call drawn now reads them in place.
  auto onTarget = [dc](HSURF surface) { return surface && EngLockSurface(surface) == TargetOf(dc); };
  // Either reason is enough for a copy. When drawing onto its own source at once, the blit would
  // otherwise read pixels it had already overwritten.
  const bool copy = Journals(dc) || onTarget(source) || onTarget(mask);
  // An owned source was made for this call and nobody else can change it, so it is used directly
  // even when the blit is kept.
  HSURF src = source && !ownsSource && copy ? CopySurface(source) : source;
  HSURF msk = mask && copy ? CopySurface(mask) : mask;
  struct Bitmaps {
    HSURF source, mask;
    bool ownsSource, ownsMask;
  };
  // Deletes what this call made or took over; bitmaps read in place are left to their owners.
  auto release = [](Bitmaps* p) {
    if (p->ownsSource && p->source) EngDeleteSurface(p->source);
    if (p->ownsMask && p->mask) EngDeleteSurface(p->mask);
    delete p;
  };
  // Shared ownership keeps the bitmaps alive as long as any copy of the drawing function exists,
  // which may be after this function has returned. A source differing from the one passed in is a
  // copy made above, and so is owned.
  std::shared_ptr<Bitmaps> owned(new Bitmaps{src, msk, ownsSource || src != source, msk != mask}, release);
  return Submit(dc, [blit, owned](Dc* d, POINTL offset) {
    return DrawBlit(d, offset, blit, owned->source, owned->mask);
  });
}

// True for a memory DC holding a one-bit bitmap with deviceBitmap set. A one-bit bitmap without
// that mark returns false and has its colours carried through the palettes like a colour bitmap.
bool MonochromeDeviceBitmap(Dc* dc) {
  if (dc->printer || dc->display || !dc->bitmap || !dc->bitmap->deviceBitmap) return false;
  SURFOBJ* so = TargetOf(dc);
  return so && so->iBitmapFormat == BMF_1BPP;
}

// A colour bitmap as a monochrome one: white where it has the colour, black elsewhere.
HSURF MonochromeOf(HSURF hsurf, COLORREF white) {
  // Builds a new surface that the caller must delete. A source without readable scan lines gives
  // null, which SourceOf reports as failure.
  SURFOBJ* so = EngLockSurface(hsurf);
  Palette* palette = PaletteOf(winsub::ddi::SurfacePalette(hsurf));
  if (!so || !so->pvScan0) return nullptr;
  HSURF mono =
      winsub::ddi::CreateBitmapWithPalette(so->sizlBitmap.cx, so->sizlBitmap.cy, BMF_1BPP, BMF_TOPDOWN);
  SURFOBJ* out = mono ? EngLockSurface(mono) : nullptr;
  if (!out) return nullptr;
  for (LONG y = 0; y < so->sizlBitmap.cy; ++y)
    for (LONG x = 0; x < so->sizlBitmap.cx; ++x) {
      ULONG value = ReadPixel(so, x, y);
      // Without a palette the low 24 bits of the pixel are taken as the colour itself.
      COLORREF color = palette ? PaletteToColorRef(*palette, value) : value & 0xFFFFFF;
      // Only matching pixels are written. The top byte of the given colour is masked off, so flags
      // in it cannot spoil the match.
      if (color == (white & 0xFFFFFF)) WritePixel(out, x, y, 1);
    }
  return mono;
}

// The pixels a blit reads: the bitmap of a memory DC or the screen under a screen or window
// DC (whose coordinates start at origin), and how their colours cross into the destination.
struct BlitSource {
  HSURF surface = nullptr;
  bool owned = false;
  POINTL origin = {0, 0};
  SourceColors colors = kPaletteColors;
};

// The destination is needed as well, because the way colours cross depends on both ends. When
// owned comes back true, the surface is a temporary that the caller hands to SubmitBlit to delete.
bool SourceOf(Dc* dest, HDC hdcSrc, BlitSource* out) {
  Dc* src = DcOf(hdcSrc);
  // A printer DC can be drawn on but not read from.
  if (!src || src->printer) return false;
  if (src->display) {
    out->surface = ScreenSurface();
    out->origin = src->origin;
  } else {
    out->surface = src->bitmap ? src->bitmap->surface : nullptr;
  }
  if (!out->surface) return false;
  // Monochrome to monochrome copies raw bits, monochrome to colour uses the text and background
  // colours, colour to monochrome goes through a temporary one-bit bitmap, and colour to colour
  // keeps the default palette route.
  const bool fromMonochrome = MonochromeDeviceBitmap(src), toMonochrome = MonochromeDeviceBitmap(dest);
  if (fromMonochrome) {
    out->colors = toMonochrome ? kRawBits : kTextAndBackground;
  } else if (toMonochrome) {
    // The source DC's background colour turns into 1 and other colours into 0. The result is
    // already in the destination's form, so its bits then cross raw.
    out->surface = MonochromeOf(out->surface, src->bkColor);
    out->owned = true;
    out->colors = kRawBits;
  }
  return out->surface != nullptr;
}

RECTL Moved(const RECTL& r, POINTL by) {
  return RECTL{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
}

// The record keeps the raster operation as the application passed it, not the ROP4 made from it.
void LogBlit(Dc* dc, const char* call, const RECTL& dest, POINTL source, DWORD rop) {
  if (!LogsDrawing(dc)) return;
  DrawRecord record;
  record.call = call;
  record.rect = dest;
  record.point = source;
  record.rop = rop;
  LogDrawing(dc, std::move(record));
}

void LogFigure(HDC hdc, const char* call, const RECTL& rect, POINTL point) {
  Dc* dc = DcOf(hdc);
  // In an open path bracket the figure is recorded in the path and not drawn, so it leaves no
  // entry in the log.
  if (!LogsDrawing(dc) || dc->pathState == kPathOpen) return;
  DrawRecord record;
  record.call = call;
  record.rect = rect;
  record.point = point;
  LogDrawing(dc, std::move(record));
}

// Needs at least one point, since the first one seeds the box; callers check the count beforehand.
// Right and bottom are the largest coordinates themselves: (3,9) and (7,2) give 3, 2, 7, 9.
RECTL BoundsOf(const POINT* points, INT count) {
  RECTL box = {points[0].x, points[0].y, points[0].x, points[0].y};
  for (INT i = 1; i < count; ++i)
    box = RECTL{std::min(box.left, points[i].x), std::min(box.top, points[i].y),
                std::max(box.right, points[i].x), std::max(box.bottom, points[i].y)};
  return box;
}
}  // namespace

// Returns a surface with the same layout, pixels and palette, which the caller must delete, or
// null if the source has no bits to read or no bitmap can be made.
HSURF CopySurface(HSURF hsurf) {
  SURFOBJ* so = EngLockSurface(hsurf);
  if (!so || !so->pvBits) return nullptr;
  // Using the same stride and scan order lets the bits be copied as one block, padding included. A
  // negative lDelta means the rows are stored bottom-up, so the top-down flag is left off.
  HSURF copy = reinterpret_cast<HSURF>(EngCreateBitmap(so->sizlBitmap, so->lDelta, so->iBitmapFormat,
                                                       so->lDelta > 0 ? BMF_TOPDOWN : 0, nullptr));
  if (!copy) return nullptr;
  SURFOBJ* out = EngLockSurface(copy);
  std::copy(static_cast<BYTE*>(so->pvBits), static_cast<BYTE*>(so->pvBits) + so->cjBits,
            static_cast<BYTE*>(out->pvBits));
  Palette* palette = PaletteOf(winsub::ddi::SurfacePalette(hsurf));
  if (palette) {
    // The palette is cloned, not shared, so a later change to the original's colours does not
    // reach a blit waiting for its band. A palette without a colour list passes null and is
    // described by its three masks.
    HPALETTE clone = EngCreatePalette(palette->mode, static_cast<ULONG>(palette->colors.size()),
                                      palette->colors.empty() ? nullptr : palette->colors.data(),
                                      palette->red, palette->green, palette->blue);
    winsub::ddi::SetSurfacePalette(copy, clone);
  }
  return copy;
}

// The first point becomes the start and the rest one run of lines. Zero or one point gives a
// figure without segments, which SubmitFigures treats as nothing to draw. A closed figure need not
// repeat its first point at the end.
Figure LinesFigure(std::vector<POINTL> points, bool closed) {
  Figure f{points.empty() ? POINTL{0, 0} : points.front(), {}, closed};
  if (points.size() > 1)
    f.segments.push_back(Segment{false, std::vector<POINTL>(points.begin() + 1, points.end())});
  return f;
}

// The points after the first are read in threes, two controls and an end, so 7 points make two
// joined curves. The caller checks the count.
Figure BezierFigure(std::vector<POINTL> points) {
  Figure f{points.empty() ? POINTL{0, 0} : points.front(), {}, false};
  if (points.size() > 1)
    f.segments.push_back(Segment{true, std::vector<POINTL>(points.begin() + 1, points.end())});
  return f;
}

namespace {
// A glyph's outline (28.4, relative to its origin) as figures placed at origin in whole units,
// as every other figure of a path is. The outline's unit square is a pixel's area while a
// path's whole coordinates are pixel centres: half a pixel less, rounded, is the floor.
void AppendGlyphFigures(PATHOBJ* outline, POINTL origin, std::vector<Figure>* figures) {
  // The shift drops the four fraction bits and rounds down for negative values too: 24, or 1.5
  // pixels, gives 1, and -8, or -0.5, gives -1.
  auto place = [origin](POINTFIX p) { return POINTL{origin.x + (p.x >> 4), origin.y + (p.y >> 4)}; };
  PATHOBJ_vEnumStart(outline);
  PATHDATA run{};
  bool more = true;
  while (more) {
    // The enumeration returns FALSE together with its last batch, which still holds points, so the
    // flag is stored and the batch handled before the loop ends.
    more = PATHOBJ_bEnum(outline, &run) != FALSE;
    if (!run.count || !run.pptfx) continue;
    ULONG first = 0;
    // A batch without the begin flag continues the figure of the batch before it. The test for an
    // empty list keeps back() below valid if the first batch lacks the flag.
    if ((run.flags & PD_BEGINSUBPATH) || figures->empty()) {
      figures->push_back(Figure{place(run.pptfx[0]), {}, false});
      first = 1;
    }
    Figure& figure = figures->back();
    std::vector<POINTL> points;
    for (ULONG i = first; i < run.count; ++i) points.push_back(place(run.pptfx[i]));
    // The Bezier flag holds for the whole batch, so each batch becomes one segment.
    if (!points.empty()) figure.segments.push_back(Segment{(run.flags & PD_BEZIERS) != 0, points});
    if (run.flags & PD_CLOSEFIGURE) figure.closed = true;
  }
}

// Text drawn inside a path bracket: its glyph outlines join the path as closed figures; the
// current position stays where it was.
BOOL AppendTextOutlines(Dc* dc, FONTOBJ* font, const std::vector<HGLYPH>& glyphs,
                        const std::vector<POINTL>& positions) {
  // Collected here first, so that a glyph failing halfway leaves the DC's path untouched.
  std::vector<Figure> figures;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    HGLYPH hg = glyphs[i];
    GLYPHDATA* data = nullptr;
    // FO_PATHOBJ asks for the outline instead of a bitmap. Glyphs are fetched one at a time, so
    // each can be placed at its own position before the next is requested.
    if (FONTOBJ_cGetGlyphs(font, FO_PATHOBJ, 1, &hg, reinterpret_cast<PVOID*>(&data)) != 1 || !data)
      return FALSE;
    // A glyph that comes without an outline adds no figure.
    if (data->gdf.ppo) AppendGlyphFigures(data->gdf.ppo, positions[i], &figures);
  }
  if (!FiguresFit(figures)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (Figure& figure : figures) {
    if (figure.segments.empty()) continue;
    // Every figure is closed, whether or not the outline carried the close flag.
    figure.closed = true;
    dc->path.push_back(std::move(figure));
  }
  dc->figureOpen = false;
  return TRUE;
}
}  // namespace

BOOL SubmitFigures(HDC hdc, const std::vector<Figure>& figures, bool fill, bool stroke) {
  Dc* dc = DcOf(hdc);
  if (!Ready(dc)) return FALSE;
  if (!FiguresFit(figures)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Succeeds without submitting anything when no figure has a segment; an empty list counts the
  // same.
  if (std::all_of(figures.begin(), figures.end(), [](const Figure& f) { return f.segments.empty(); }))
    return TRUE;
  // The figures are captured by value, because on a banding surface the function runs again after
  // the caller's list is gone.
  return Submit(dc, [figures, fill, stroke](Dc* d, POINTL offset) {
    return DrawFigures(d, offset, figures, fill, stroke);
  });
}
}  // namespace winsub::gdi

using namespace winsub::gdi;

WINSUB_API BOOL PatBlt(HDC hdc, INT x, INT y, INT w, INT h, DWORD rop) {
  Dc* dc = DcOf(hdc);
  if (!Ready(dc)) return FALSE;
  // A negative width or height extends to the left or upwards: x = 10 with w = -4 covers 6 to 10.
  RECTL dest = {std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
  LogBlit(dc, "PatBlt", dest, POINTL{0, 0}, rop);
  // There is no source, so the operation works on the brush and the destination alone.
  return SubmitBlit(dc, Blit{dest, RECTL{}, POINTL{}, Rop4Of(rop), false, false}, nullptr, nullptr, false);
}

WINSUB_API BOOL Rectangle(HDC hdc, INT left, INT top, INT right, INT bottom) {
  // Its corners are coordinates like any other, though the outline stops a dot inside.
  if (!FitsFix(left) || !FitsFix(top) || !FitsFix(right) || !FitsFix(bottom)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  INT l = std::min(left, right), r = std::max(left, right), t = std::min(top, bottom),
      b = std::max(top, bottom);
  // Logged before the size test, so a rectangle too small to draw still appears in the log.
  LogFigure(hdc, "Rectangle", RECTL{l, t, r, b}, POINTL{l, t});
  // After one dot is taken off the right and bottom, a side below 2 would leave no extent at all.
  if (r - l < 2 || b - t < 2) return TRUE;
  // Right and bottom are exclusive, so the outline runs through r - 1 and b - 1: a rectangle from
  // 0,0 to 10,10 has its far corner at 9,9.
  return DrawOrRecord(hdc, {LinesFigure({{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}}, true)}, true, true);
}

WINSUB_API BOOL Polygon(HDC hdc, const POINT* apt, INT cpt) {
  // BoundsOf and the log point read apt[0], so this check must come first.
  if (!apt || cpt < 2) return FALSE;
  LogFigure(hdc, "Polygon", BoundsOf(apt, cpt), apt[0]);
  return DrawOrRecord(hdc, {LinesFigure(std::vector<POINTL>(apt, apt + cpt), true)}, true, true);
}

WINSUB_API BOOL PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, INT csz) {
  if (!apt || !asz || csz <= 0) return FALSE;
  std::vector<Figure> figures;
  const POINT* p = apt;
  for (INT i = 0; i < csz; ++i) {
    // One polygon with too few points rejects the whole call before any of them is drawn.
    if (asz[i] < 2) return FALSE;
    figures.push_back(LinesFigure(std::vector<POINTL>(p, p + asz[i]), true));
    p += asz[i];
  }
  // The polygons go out as figures of a single path, so the fill mode applies across them and one
  // inside another can form a hole.
  return DrawOrRecord(hdc, figures, true, true);
}

WINSUB_API BOOL Polyline(HDC hdc, const POINT* apt, INT cpt) {
  if (!apt || cpt < 2) return FALSE;
  // The logged point is the last one, where Polygon logs its first.
  LogFigure(hdc, "Polyline", BoundsOf(apt, cpt), apt[cpt - 1]);
  return DrawOrRecord(hdc, {LinesFigure(std::vector<POINTL>(apt, apt + cpt), false)}, false, true);
}

WINSUB_API BOOL PolyBezier(HDC hdc, const POINT* apt, DWORD cpt) {
  // One start and three points per curve: 4, 7, 10 and so on are valid. The test for less than 4
  // comes first because cpt is unsigned and 0 - 1 would wrap.
  if (!apt || cpt < 4 || (cpt - 1) % 3 != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return DrawOrRecord(hdc, {BezierFigure(std::vector<POINTL>(apt, apt + cpt))}, false, true);
}

WINSUB_API BOOL ExtTextOutW(HDC hdc, INT x, INT y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                            const INT* lpDx) {
  Dc* dc = DcOf(hdc);
  // A null string is allowed when c is 0, so the call can still fill an opaque rectangle without
  // any text.
  if (!Ready(dc) || (c && !lpString) || ((options & ETO_OPAQUE) && !lprect) || !FitsFix(x) || !FitsFix(y)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FONTOBJ* font = FontFor(dc);
  if (!font) return FALSE;  // the font's own error: its file is missing or unreadable
  // The text runs from (x, y), the top-left corner of its line, along the font's line
  // u = (cos, -sin); "down" across the line is n = (sin, cos). A glyph's position is its
  // origin on the baseline, ascent pixels down from the line's top; a vertical face's is the
  // origin of the upright character, whose cell starts one em across the line.
  // Coordinates in doubles are checked against the LONG range first, then as 28.4.
  auto fits = [](double v) { return std::fabs(v) < 2147483647.0 && FitsFix(static_cast<LONG>(v)); };
  const winsub::gdi::FontLine line = winsub::gdi::LineOf(font);
  const double ux = line.cosine, uy = -line.sine, nx = line.sine, ny = line.cosine;
  const auto ascent = static_cast<double>(winsub::ddi::FontAscentPixels(font));
  const auto em = static_cast<double>(winsub::ddi::FontEmPixels(font));
  // For an unturned line the cosine is 1 and the sine 0, so the start is simply x and y + ascent.
  double startX = x + ascent * nx, startY = y + ascent * ny;
  if (line.vertical) startX = x + em * nx + ascent * ux, startY = y + em * ny + ascent * uy;
  std::vector<HGLYPH> glyphs(c);
  std::vector<POINTL> positions(c);
  // The pen is the distance run along the line so far. Advances from lpDx may be negative, so the
  // furthest reach in both directions is tracked for the background box.
  LONGLONG pen = 0, least = 0, most = 0;
  for (UINT i = 0; i < c; ++i) {
    glyphs[i] = (options & ETO_GLYPH_INDEX) ? lpString[i] : winsub::ddi::GlyphOfChar(font, lpString[i]);
    // Each position is rounded from the full sum and not from the previous rounded position, so
    // errors do not build up along a turned line.
    const double px = std::round(startX + static_cast<double>(pen) * ux);
    const double py = std::round(startY + static_cast<double>(pen) * uy);
    if (!fits(px) || !fits(py)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    positions[i] = POINTL{static_cast<LONG>(px), static_cast<LONG>(py)};
    // The font's advance is in 28.4, and adding 8 before the shift rounds to the nearest pixel:
    // 120, or 7.5, gives 8, and 119 gives 7. Values from lpDx are used as they are.
    LONG advance = lpDx ? lpDx[i] : (winsub::ddi::GlyphAdvance(font, glyphs[i]) + 8) >> 4;
    pen += advance;
    least = std::min(least, pen), most = std::max(most, pen);
    // The distance is tested against both axes whatever the line's direction, because the corners
    // of the background box are computed from the same extremes.
    if (!fits(x + static_cast<double>(pen)) || !fits(y + static_cast<double>(pen))) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  // Inside a path bracket the text becomes the outlines of its glyphs; nothing is drawn yet.
  if (dc->pathState == kPathOpen) return AppendTextOutlines(dc, font, glyphs, positions);
  // The background is the box around the line's turned cells: the run along u, one em along n.
  double left = x, top = y, right = x, bottom = y;
  for (double along : {static_cast<double>(least), static_cast<double>(most)})
    for (double across : {0.0, em}) {
      const double cx = x + along * ux + across * nx, cy = y + along * uy + across * ny;
      left = std::min(left, cx), right = std::max(right, cx), top = std::min(top, cy),
      bottom = std::max(bottom, cy);
    }
  // Rounds outwards to whole pixels. The small margin keeps floating-point noise from adding a row
  // or column: a right edge of 10.0000001 stays 10 instead of becoming 11.
  RECTL background = {static_cast<LONG>(std::floor(left + 1e-6)), static_cast<LONG>(std::floor(top + 1e-6)),
                      static_cast<LONG>(std::ceil(right - 1e-6)),
                      static_cast<LONG>(std::ceil(bottom - 1e-6))};
  bool opaque = (options & ETO_OPAQUE) != 0;
  // With ETO_OPAQUE the caller's rectangle is filled in place of the text's own box.
  RECTL opaqueRect = opaque ? RECTL{lprect->left, lprect->top, lprect->right, lprect->bottom} : background;
  // The background of a turned line is its turned box, filled as a polygon before the text:
  // an upright rectangle around it would blank what lies beside the line.
  const bool turnedBox = !opaque && dc->bkMode == OPAQUE && c && !line.unturned;
  // An empty string gets no background of its own. An unturned line has its box filled as part of
  // the text call.
  if (!opaque && dc->bkMode == OPAQUE && c) opaque = !turnedBox;
  std::vector<POINTL> box;
  // The corners are listed in order around the box; in any other order the polygon would cross
  // itself.
  for (const auto& [along, across] :
       {std::pair<LONGLONG, double>{least, 0.0}, {most, 0.0}, {most, em}, {least, em}})
    box.push_back(POINTL{static_cast<LONG>(std::lround(x + static_cast<double>(along) * ux + across * nx)),
                         static_cast<LONG>(std::lround(y + static_cast<double>(along) * uy + across * ny))});
  // A copy, since the drawing function may run after the caller's string is gone.
  std::vector<WCHAR> text(lpString, lpString + c);
  const bool clipped = (options & ETO_CLIPPED) && lprect;
  const RECTL clipRect =
      clipped ? RECTL{std::min(lprect->left, lprect->right), std::min(lprect->top, lprect->bottom),
                      std::max(lprect->left, lprect->right), std::max(lprect->top, lprect->bottom)}
              : RECTL{0, 0, 0, 0};
  // Logged here and not in the function below, so replaying the text for several bands gives a
  // single entry.
  if (LogsDrawing(dc)) {
    DrawRecord record;
    record.call = "ExtTextOutW";
    if (lprect) record.rect = *lprect;
    record.point = POINTL{x, y};
    record.text.assign(lpString, lpString + c);
    record.options = options;
    LogDrawing(dc, std::move(record));
  }
  // Along x only when unturned; a vertical face's column is vertical whichever way it runs.
  FLONG accel = (line.vertical   ? SO_VERTICAL
                 : line.unturned ? SO_HORIZONTAL
                                 : 0) |
                (lpDx ? 0 : SO_FLAG_DEFAULT_PLACEMENT) |
                ((options & ETO_GLYPH_INDEX) ? SO_GLYPHINDEX_TEXTOUT : 0);
  // Captures everything by value for later bands. The font and the target surface are looked up
  // again from the DC it receives, not carried over from this call.
  return Submit(dc, [=](Dc* d, POINTL offset) {
    std::vector<POINTL> moved = positions;
    for (POINTL& p : moved) p = POINTL{p.x - offset.x, p.y - offset.y};
    RECTL bg = {background.left - offset.x, background.top - offset.y, background.right - offset.x,
                background.bottom - offset.y};
    RECTL op = {opaqueRect.left - offset.x, opaqueRect.top - offset.y, opaqueRect.right - offset.x,
                opaqueRect.bottom - offset.y};
    STROBJ* str = winsub::ddi::CreateString(glyphs.data(), moved.data(), c, true, 0, bg);
    winsub::ddi::SetStringText(str, text.data(), c, accel);
    CallObjects objects{d};
    objects.clip = ClipFor(d, offset, &objects.ownsClip);
    if (clipped) {
      // The narrower clip is derived from the present one, so the old clip may be deleted only
      // after this call. The new one is the call's own and is left to CallObjects.
      CLIPOBJ* cut = CutClip(objects.clip, RECTL{clipRect.left - offset.x, clipRect.top - offset.y,
                                                 clipRect.right - offset.x, clipRect.bottom - offset.y});
      if (objects.ownsClip) winsub::ddi::DeleteClip(objects.clip);
      objects.clip = cut;
      objects.ownsClip = true;
    }
    BRUSHOBJ* fore = objects.Solid(d->textColor);
    BRUSHOBJ* back = opaque || turnedBox ? objects.Fill(d->bkColor) : nullptr;
    POINTL origin = {0, 0};
    FONTOBJ* f = FontFor(d);
    SURFOBJ* so = TargetOf(d);
    if (turnedBox) {
      std::unique_ptr<PATHOBJ, void (*)(PATHOBJ*)> path(BuildPath({LinesFigure(box, true)}, offset),
                                                        EngDeletePath);
      const MIX copy = R2_COPYPEN | (R2_COPYPEN << 8);
      // The text is drawn over this box, so a failed fill ends the call before any glyph is drawn.
      // The string has to be deleted here as well, as CallObjects does not hold it.
      if (!FillFigures(d, so, path.get(), objects.clip, back, &origin, copy, FP_ALTERNATEMODE)) {
        winsub::ddi::DeleteString(str);
        return FALSE;
      }
    }
    auto hook = Hook<PFN_DrvTextOut>(d, INDEX_DrvTextOut, HOOK_TEXTOUT);
    // The opaque rectangle is passed only when the text call should fill it. For a turned line it
    // is null, because the polygon above has already painted the background.
    BOOL ok = hook && hook(so, str, f, objects.clip, nullptr, opaque ? &op : nullptr, fore, back, &origin,
                           R2_COPYPEN);
    if (!ok)
      ok = EngTextOut(so, str, f, objects.clip, nullptr, opaque ? &op : nullptr, fore, back, &origin,
                      R2_COPYPEN);
    winsub::ddi::DeleteString(str);
    return ok;
  });
}

WINSUB_API BOOL BitBlt(HDC hdc, INT x, INT y, INT cx, INT cy, HDC hdcSrc, INT x1, INT y1, DWORD rop) {
  Dc* dc = DcOf(hdc);
  if (!Ready(dc)) return FALSE;
  ROP4 rop4 = Rop4Of(rop);
  BlitSource source;
  // A null source DC is accepted for operations that read no source; the source surface then stays
  // null. A source DC that cannot be read is an error.
  if (hdcSrc && !SourceOf(dc, hdcSrc, &source)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  LogBlit(dc, "BitBlt", RECTL{x, y, x + cx, y + cy}, POINTL{x1, y1}, rop);
  Blit blit{RECTL{x, y, x + cx, y + cy},
            Moved(RECTL{x1, y1, x1 + cx, y1 + cy}, source.origin),
            POINTL{},
            rop4,
            false,
            false,
            source.colors};
  // A temporary monochrome source, if SourceOf made one, passes to SubmitBlit here.
  return SubmitBlit(dc, blit, source.surface, nullptr, source.owned);
}

WINSUB_API BOOL MaskBlt(HDC hdcDest, INT xDest, INT yDest, INT width, INT height, HDC hdcSrc, INT xSrc,
                        INT ySrc, HBITMAP hbmMask, INT xMask, INT yMask, DWORD rop) {
  Dc* dc = DcOf(hdcDest);
  GdiObj* mask = ObjOf(hbmMask);
  // Without a mask the whole area counts as foreground, so the background operation in the top
  // byte is cut off.
  if (!mask) return BitBlt(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc, rop & 0x00FFFFFFu);
  if (!Ready(dc) || mask->kind != kGdiBitmap || EngLockSurface(mask->surface)->iBitmapFormat != BMF_1BPP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The foreground operation, for mask bits of 1, goes in the low byte and the background one in
  // the high byte. SRCCOPY over PATCOPY arrives as 0xF0CC0020 and becomes 0xF0CC.
  ROP4 rop4 = ((rop >> 16) & 0xFF) | (((rop >> 24) & 0xFF) << 8);
  BlitSource source;
  if (hdcSrc && !SourceOf(dc, hdcSrc, &source)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  LogBlit(dc, "MaskBlt", RECTL{xDest, yDest, xDest + width, yDest + height}, POINTL{xSrc, ySrc}, rop);
  Blit blit{RECTL{xDest, yDest, xDest + width, yDest + height},
            Moved(RECTL{xSrc, ySrc, xSrc + width, ySrc + height}, source.origin),
            POINTL{xMask, yMask},
            rop4,
            false,
            false,
            source.colors};
  // The mask remains the application's bitmap; SubmitBlit copies it if the drawing is kept for
  // later.
  return SubmitBlit(dc, blit, source.surface, mask->surface, source.owned);
}

WINSUB_API BOOL StretchBlt(HDC hdcDest, INT xDest, INT yDest, INT wDest, INT hDest, HDC hdcSrc, INT xSrc,
                           INT ySrc, INT wSrc, INT hSrc, DWORD rop) {
  Dc* dc = DcOf(hdcDest);
  BlitSource source;
  // Unlike in BitBlt, hdcSrc is passed to SourceOf even when null, as a stretch needs something to
  // read.
  if (!Ready(dc) || !SourceOf(dc, hdcSrc, &source)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  LogBlit(dc, "StretchBlt", RECTL{xDest, yDest, xDest + wDest, yDest + hDest}, POINTL{xSrc, ySrc}, rop);
  Blit blit{RECTL{xDest, yDest, xDest + wDest, yDest + hDest},
            Moved(RECTL{xSrc, ySrc, xSrc + wSrc, ySrc + hSrc}, source.origin),
            POINTL{},
            Rop4Of(rop),
            true,
            false,
            source.colors};
  return SubmitBlit(dc, blit, source.surface, nullptr, source.owned);
}

WINSUB_API INT StretchDIBits(HDC hdc, INT xDest, INT yDest, INT DestWidth, INT DestHeight, INT xSrc, INT ySrc,
                             INT SrcWidth, INT SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi,
                             UINT iUsage, DWORD rop) {
  Dc* dc = DcOf(hdc);
  if (!Ready(dc) || !lpBits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A temporary surface made from the caller's bits. SubmitBlit takes it over below and deletes it
  // on every outcome.
  HSURF source = SurfaceFromDib(lpbmi, lpBits, iUsage);
  if (!source) return 0;
  // DIB source rectangles count rows from the bottom of a bottom-up DIB.
  LONG height = EngLockSurface(source)->sizlBitmap.cy;
  // Turns a row counted from the bottom into one counted from the top: with a height of 100, ySrc
  // 10 and SrcHeight 30, the top is 100 - 10 - 30 = 60. A top-down DIB uses ySrc as it is.
  LONG top = lpbmi->bmiHeader.biHeight > 0 ? height - ySrc - SrcHeight : ySrc;
  BOOL ok =
      SubmitBlit(dc,
                 Blit{RECTL{xDest, yDest, xDest + DestWidth, yDest + DestHeight},
                      RECTL{xSrc, top, xSrc + SrcWidth, top + SrcHeight}, POINTL{}, Rop4Of(rop), true, false},
                 source, nullptr, true);
  return ok ? SrcHeight : 0;
}

WINSUB_API INT SetDIBitsToDevice(HDC hdc, INT xDest, INT yDest, DWORD w, DWORD h, INT xSrc, INT ySrc,
                                 UINT StartScan, UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                                 UINT ColorUse) {
  Dc* dc = DcOf(hdc);
  // INT32_MIN has no positive counterpart, so it is mapped to 0 before std::abs. With a height of
  // 0 each StartScan fails the test below and the call is rejected.
  LONG fullHeight = lpbmi && lpbmi->bmiHeader.biHeight != INT32_MIN ? std::abs(lpbmi->bmiHeader.biHeight) : 0;
  if (!Ready(dc) || !lpvBits || !lpbmi || cLines == 0 || StartScan >= static_cast<UINT>(fullHeight)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The buffer holds only the scan lines StartScan to StartScan + cLines (counted from the
  // bottom of a bottom-up DIB): never read more of it than that.
  LONG lines = std::min<LONG>(static_cast<LONG>(cLines), fullHeight - static_cast<LONG>(StartScan));
  DibLayout layout;
  if (!DibLayoutOf(lpbmi, &layout)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The header is copied so that its height can be changed; the caller's is const and describes
  // the full image.
  std::vector<BYTE> header(static_cast<size_t>(layout.headerBytes));
  std::copy(reinterpret_cast<const BYTE*>(lpbmi), reinterpret_cast<const BYTE*>(lpbmi) + header.size(),
            header.begin());
  auto* part = reinterpret_cast<BITMAPINFO*>(header.data());
  bool bottomUp = lpbmi->bmiHeader.biHeight > 0;
  // The surface is made only as high as the lines present in the buffer. The sign is kept, since
  // it carries the row order.
  part->bmiHeader.biHeight = bottomUp ? lines : -lines;
  HSURF source = SurfaceFromDib(part, lpvBits, ColorUse);
  if (!source) return 0;
  // Source rows in the part: a bottom-up DIB counts ySrc from its bottom line.
  LONG top = bottomUp ? lines - (ySrc - static_cast<LONG>(StartScan)) - static_cast<LONG>(h)
                      : ySrc - static_cast<LONG>(StartScan);
  // For a bottom-up DIB of 100 rows with StartScan 20, cLines 10, ySrc 20 and h 10, lines is 10
  // and top is 10 - 0 - 10 = 0, the first row of the part. The blit is marked copyBits, so it goes
  // through the CopyBits calls.
  BOOL ok = SubmitBlit(dc,
                       Blit{RECTL{xDest, yDest, xDest + static_cast<LONG>(w), yDest + static_cast<LONG>(h)},
                            RECTL{xSrc, top, xSrc + static_cast<LONG>(w), top + static_cast<LONG>(h)},
                            POINTL{}, 0xCCCC, false, true},
                       source, nullptr, true);
  // The result counts the scan lines taken from the buffer, not the height drawn.
  return ok ? static_cast<INT>(lines) : 0;
}
