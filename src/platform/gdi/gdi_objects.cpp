// GDI objects and DC attributes: pens, brushes (solid, hatched, DIB pattern), fonts, regions
// and DIB sections; memory DCs; the clip of a DC; the engine objects made from them.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>

#include "dc_internal.h"
#include "system_objects.h"
#include "winsub/errors.h"

namespace winsub::gdi {
namespace {
// Guards the object set, the serial counter, the process stock table and the system object count.
// It is not recursive, so code that holds it must not call NewObject or ObjOf.
std::mutex gObjLock;
// A handle is the object's address, and being in this set is what makes it valid. The set is never
// destroyed, so lookups still work while the process shuts down.
std::set<const void*>& Objects() {
  static auto* set = new std::set<const void*>();
  return *set;
}

// Unlike an address, which the heap can hand out again after a delete, a serial is not reused.
unsigned long long gNextSerial = 1;

HGDIOBJ NewObject(GdiObj* obj) {
  // The font's realization map is attached before the object enters the set, so a thread that
  // finds the handle never sees the font without it.
  if (obj->kind == kGdiFont) obj->realizations = std::shared_ptr<FontRealizations>(new FontRealizations());
  std::lock_guard<std::mutex> guard(gObjLock);
  obj->serial = gNextSerial++;
  Objects().insert(obj);
  return reinterpret_cast<HGDIOBJ>(obj);
}

// The DC owns what is made here through stockObjects. The stock flag makes DeleteObject leave the
// object alone and keeps SelectObject from counting it.
GdiObj* MakeStock(Dc* dc, GdiKind kind) {
  auto* obj = new GdiObj();
  obj->kind = kind;
  obj->stock = true;
  obj->selected = 1;
  dc->stockObjects.push_back(obj);
  NewObject(obj);
  return obj;
}

// Without an overlap the result is inverted, not zeroed: {0,0,10,10} and {20,0,30,10} give left 20
// and right 10. Callers must test it with Empty.
RECTL Intersect(const RECTL& a, const RECTL& b) {
  return RECTL{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}
bool Empty(const RECTL& r) { return r.left >= r.right || r.top >= r.bottom; }

// Cuts each rectangle of one list by each of the other and keeps the pieces that have an area. If
// neither list overlaps itself, the result does not either.
std::vector<RECTL> IntersectAll(const std::vector<RECTL>& a, const std::vector<RECTL>& b) {
  std::vector<RECTL> out;
  for (const RECTL& x : a)
    for (const RECTL& y : b) {
      RECTL r = Intersect(x, y);
      if (!Empty(r)) out.push_back(r);
    }
  return out;
}

// Goes by the number of rectangles, not the shape: a plain rectangle stored as two pieces reports
// COMPLEXREGION.
INT RegionType(const std::vector<RECTL>& rects) {
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Must follow a change to the DC's clip or hasClip. ClipFor builds the clip object again when it
// next finds none; without this call it would go on handing out the old one.
void ClipChanged(Dc* dc) {
  if (dc->clipObj) winsub::ddi::DeleteClip(dc->clipObj);
  dc->clipObj = nullptr;
}

ULONG FormatOfBits(WORD bits) {
  switch (bits) {
    case 1:
      return BMF_1BPP;
    case 4:
      return BMF_4BPP;
    case 8:
      return BMF_8BPP;
    case 16:
      return BMF_16BPP;
    case 24:
      return BMF_24BPP;
    case 32:
      return BMF_32BPP;
  }
  // Zero marks a depth that is not supported; DibLayoutOf refuses such headers on it.
  return 0;
}
}  // namespace

HGDIOBJ RegisterGdiObject(GdiObj* obj) { return NewObject(obj); }

// Only the address is compared, so a stale or made-up handle gives null without being read
// through. The lock covers just the lookup: the caller must see to it that the object is not
// deleted while the pointer is in use.
GdiObj* ObjOf(HGDIOBJ h) {
  std::lock_guard<std::mutex> guard(gObjLock);
  return Objects().count(h) ? reinterpret_cast<GdiObj*>(h) : nullptr;
}

bool FitsFix(LONG v) { return v >= kMinDeviceCoordinate && v <= kMaxDeviceCoordinate; }

// Fills the pen, brush and font slots so that drawing code finds an object in each. The bitmap
// slot is left to SelectDefaultBitmap.
void InitDcAttributes(Dc* dc) {
  dc->pen = MakeStock(dc, kGdiPen);
  dc->brush = MakeStock(dc, kGdiBrush);
  dc->brush->color = 0xFFFFFF;
  dc->font = MakeStock(dc, kGdiFont);
  dc->font->logfont.lfHeight = -12;
  // Six characters: the five of the name and its terminator.
  std::char_traits<char16_t>::copy(dc->font->logfont.lfFaceName, u"Arial", 6);
}

// Stock objects belong to their DC; selected objects go back to the caller.
void ReleaseDcObjects(Dc* dc) {
  // The counts are dropped before the stock objects are deleted, because a slot may still point at
  // one of them and its stock flag is read here.
  for (GdiObj* obj : {dc->pen, dc->brush, dc->font, dc->bitmap, dc->palette})
    if (obj && !obj->stock) --obj->selected;
  dc->palette = nullptr;
  for (GdiObj* obj : dc->stockObjects) {
    {
      // The handle leaves the set before the object is freed, so ObjOf cannot return a dead
      // pointer. The lock ends here and is not held over the driver calls below.
      std::lock_guard<std::mutex> guard(gObjLock);
      Objects().erase(obj);
    }
    ReleaseBrushObjects(obj);
    if (obj->surface) EngDeleteSurface(obj->surface);
    delete obj;
  }
  dc->stockObjects.clear();
  dc->pen = dc->brush = dc->font = dc->bitmap = nullptr;
}

// Safe to repeat, since the fields are cleared. DeleteObject and ReleaseDcObjects call it for
// objects of other kinds too, so these fields must be null in an object that was never realised.
void ReleaseBrushObjects(GdiObj* brush) {
  if (brush->realized) winsub::ddi::DeleteBrush(brush->realized);
  if (brush->realizedXlate) winsub::ddi::DeleteXlate(brush->realizedXlate);
  brush->realized = nullptr;
  brush->realizedXlate = nullptr;
  brush->realizedFor = nullptr;
}

// Solid brushes are made for each call; hatched and pattern brushes are kept per device
// so that the driver realises each of them once.
BRUSHOBJ* BrushFor(Dc* dc, GdiObj* brush, bool* owned) {
  *owned = false;
  if (!brush || brush->brushStyle == BS_NULL) return nullptr;
  if (brush->brushStyle == BS_SOLID) {
    return SolidBrushFor(dc, brush->color, owned);
  }
  // A hatch's background is the DC's background colour when it is opaque, else white; a
  // hatch realised with other colours is realised again.
  const bool hatched = brush->brushStyle == BS_HATCHED;
  const ULONG lines = hatched ? DeviceColor(dc, brush->color) : 0;
  const ULONG background = hatched ? DeviceColor(dc, dc->bkMode == OPAQUE ? dc->bkColor : 0xFFFFFF) : 0;
  // The colours are compared with those stored in the realised brush, as device colours, so a
  // change of text background or mode is noticed here and need not be announced by the setters.
  Brush* kept = brush->realized ? BrushOf(brush->realized) : nullptr;
  const bool sameColors = !hatched || (kept && kept->foreground == lines && kept->background == background);
  // A DC without a device never matches: realizedFor would be null for all such DCs and could not
  // tell their targets apart, so the brush is realised again on each call.
  if (brush->realized && brush->realizedFor == dc->hdev && dc->hdev && sameColors) return brush->realized;
  // This ends the life of the brush an earlier call returned. The GDI object owns the realisation,
  // so callers must neither delete it nor keep it past the next call for the same brush.
  ReleaseBrushObjects(brush);
  SURFOBJ* target = TargetOf(dc);
  if (hatched) {
    brush->realized = winsub::ddi::CreatePatternBrush(dc->hdev, target, nullptr, nullptr, brush->hatch);
    winsub::ddi::SetHatchColors(brush->realized, lines, background);
  } else {
    // Maps the pattern's own palette to the target's. It is kept with the brush and freed after
    // it.
    brush->realizedXlate =
        winsub::ddi::CreateXlate(winsub::ddi::SurfacePalette(brush->pattern), TargetPalette(dc));
    // HS_DDI_MAX stands for no hatch; CreateHatchBrush accepts only smaller values, so the two
    // cases cannot be confused.
    brush->realized =
        winsub::ddi::CreatePatternBrush(dc->hdev, target, brush->pattern, brush->realizedXlate, HS_DDI_MAX);
  }
  brush->realizedFor = dc->hdev;
  if (!dc->hdev) *owned = false;
  return brush->realized;
}

// The surface is made first, so a failure leaves the DC unchanged. Once stored in the stock bitmap
// it is freed by ReleaseDcObjects.
bool SelectDefaultBitmap(Dc* dc) {
  HSURF surface = winsub::ddi::CreateBitmapWithPalette(1, 1, BMF_1BPP, BMF_TOPDOWN);
  if (!surface) return false;
  GdiObj* bitmap = MakeStock(dc, kGdiBitmap);
  bitmap->surface = surface;
  bitmap->deviceBitmap = true;
  dc->bitmap = bitmap;
  return true;
}

// A band, and the screen seen through a window, move the clip and cut it to what they show.
CLIPOBJ* ClipFor(Dc* dc, POINTL offset, bool* owned) {
  *owned = false;
  SURFOBJ* so = TargetOf(dc);
  bool band = dc->display || offset.x != 0 || offset.y != 0 ||
              (dc->printer && SurfaceOf(dc->hsurf) && SurfaceOf(dc->hsurf)->banding);
  if (!band) {
    // The clip object is cached in the DC until ClipChanged drops it, so owned stays false and the
    // caller must not delete it.
    if (!dc->clipObj)
      dc->clipObj = dc->hasClip
                        ? winsub::ddi::CreateClip(dc->clip.data(), static_cast<ULONG>(dc->clip.size()))
                        : winsub::ddi::CreateClip(nullptr, 0);
    // No clip and an empty clip both reach CreateClip with a count of 0. Marking the empty one
    // complex, with no rectangles, tells them apart: nothing may be drawn, instead of everything.
    if (dc->hasClip && dc->clip.empty()) dc->clipObj->iDComplexity = DC_COMPLEX;
    return dc->clipObj;
  }
  // A band: the clip moves with the band and is cut to it.
  RECTL bandRect =
      dc->display ? dc->visible : RECTL{0, 0, so ? so->sizlBitmap.cx : 0, so ? so->sizlBitmap.cy : 0};
  std::vector<RECTL> rects;
  if (dc->hasClip) {
    for (RECTL r : dc->clip) {
      // With offset {0,600} the clip {100,500,300,700} becomes {100,-100,300,100}, and a band
      // large enough to hold the rest cuts it to {100,0,300,100}.
      r = Intersect(RECTL{r.left - offset.x, r.top - offset.y, r.right - offset.x, r.bottom - offset.y},
                    bandRect);
      if (!Empty(r)) rects.push_back(r);
    }
  } else {
    rects.push_back(bandRect);
  }
  *owned = true;
  CLIPOBJ* clip = winsub::ddi::CreateClip(rects.data(), static_cast<ULONG>(rects.size()));
  if (rects.empty()) clip->iDComplexity = DC_COMPLEX;
  return clip;
}

// Leaves the given clip as it is and returns a new one. A null or trivial clip yields just the
// rectangle. Otherwise each part is cut: {0,0,50,50} and {60,0,100,50} with {40,0,70,50} give
// {40,0,50,50} and {60,0,70,50}.
CLIPOBJ* CutClip(CLIPOBJ* clip, const RECTL& rect) {
  std::vector<RECTL> rects;
  Clip* whole = ClipOf(clip);
  if (!whole || clip->iDComplexity == DC_TRIVIAL) {
    if (!Empty(rect)) rects.push_back(rect);
  } else {
    rects = IntersectAll(whole->rects, {rect});
  }
  CLIPOBJ* cut = winsub::ddi::CreateClip(rects.data(), static_cast<ULONG>(rects.size()));
  if (rects.empty()) cut->iDComplexity = DC_COMPLEX;  // nothing is inside
  return cut;
}

// Runs when the last shared owner lets go. The DCs' lists hold weak references, so they do not
// keep a deleted font's realisations alive.
FontRealizations::~FontRealizations() {
  for (auto& entry : byDc) winsub::ddi::DeleteFont(entry.second);
}

namespace {
// Starts at 1 because 0 in a DC means no number yet. Keying by number instead of address keeps a
// new DC at a reused address from finding the fonts of an old one.
std::atomic<unsigned long long> gNextFontInstance{1};

// The DC's list of font objects it realised into, without those already gone.
void NoteRealizedFont(Dc* dc, const std::shared_ptr<FontRealizations>& realizations) {
  auto& list = dc->realizedFonts;
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& weak) { return weak.expired(); }),
             list.end());
  list.push_back(realizations);
}
}  // namespace

// Realises the selected font at most once per DC number and font object. The result belongs to the
// font's map, not to the caller, and lives until the font object goes or DropFontRealizations
// runs.
FONTOBJ* FontFor(Dc* dc) {
  if (!dc->font->realizations)
    dc->font->realizations = std::shared_ptr<FontRealizations>(new FontRealizations());
  if (!dc->fontInstance) dc->fontInstance = gNextFontInstance++;
  FontRealizations& realizations = *dc->font->realizations;
  // One font object can be selected into several DCs, which then share this map. The lock spans
  // lookup, creation and insertion.
  std::lock_guard<std::mutex> guard(realizations.lock);
  auto found = realizations.byDc.find(dc->fontInstance);
  if (found != realizations.byDc.end()) return found->second;
  ULONG dpi = dc->printer ? dc->gdiinfo.ulLogPixelsY : 96;
  // Screen text links to the machine's Japanese face as a dialog's does; printer text does not.
  FONTOBJ* font = winsub::ddi::CreateFont(dc->font->logfont, dpi ? dpi : 96, !dc->printer);
  // A failure is not stored, so the next call tries again.
  if (!font) return nullptr;
  realizations.byDc[dc->fontInstance] = font;
  NoteRealizedFont(dc, dc->font->realizations);
  return font;
}

// Deletes what this DC realised into the listed fonts and leaves other DCs' entries in place. The
// number goes back to 0, so the next FontFor takes a fresh one and realises again.
void DropFontRealizations(Dc* dc) {
  for (const auto& weak : dc->realizedFonts) {
    // Holding a shared reference keeps the map and its lock alive during the removal, even if the
    // font object is deleted meanwhile.
    std::shared_ptr<FontRealizations> realizations = weak.lock();
    if (!realizations) continue;
    std::lock_guard<std::mutex> guard(realizations->lock);
    auto found = realizations->byDc.find(dc->fontInstance);
    if (found == realizations->byDc.end()) continue;
    winsub::ddi::DeleteFont(found->second);
    realizations->byDc.erase(found);
  }
  dc->realizedFonts.clear();
  dc->fontInstance = 0;
}

// Checks a DIB header and works out its sizes. The layout counts only when the result is true; the
// size limit is tested after some fields are already written.
bool DibLayoutOf(const BITMAPINFO* bmi, DibLayout* layout) {
  if (!bmi) return false;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  // The information header and its later, longer forms; the colours follow the header.
  if (h.biSize != sizeof(BITMAPINFOHEADER) && h.biSize != 108 && h.biSize != 124) return false;
  if (h.biPlanes != 1 || h.biCompression != BI_RGB || !FormatOfBits(h.biBitCount)) return false;
  // INT32_MIN is refused because it has no positive counterpart, and the negation below would
  // overflow.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
  // Up to 8 bits a pixel the table has biClrUsed entries (all the bits can index when 0), never
  // more than they can index; past 8 bits it may hold up to 256 entries no pixel uses.
  ULONG indexable = h.biBitCount <= 8 ? 1u << h.biBitCount : 256u;
  if (h.biClrUsed > indexable) return false;
  // At 4 bits, biClrUsed 0 gives 16 entries and 10 gives 10; at 24 bits, 0 gives none.
  layout->colors = h.biBitCount <= 8 && h.biClrUsed == 0 ? indexable : h.biClrUsed;
  layout->width = h.biWidth;
  layout->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  layout->topDown = h.biHeight < 0;
  // Rows are padded to whole DWORDs: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 is 8
  // DWORDs, so 32 bytes. The 64-bit arithmetic keeps wide rows from wrapping before the limit is
  // tested.
  layout->stride = ((static_cast<unsigned long long>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  // The rows' bytes are a DWORD's worth at most (biSizeImage counts them).
  unsigned long long bytes = layout->stride * static_cast<unsigned long long>(layout->height);
  if (bytes > 0xFFFFFFFFull) return false;
  layout->bitsBytes = static_cast<ULONG>(bytes);
  // Where the bits of a packed DIB begin: a 40-byte header with 16 colours gives 40 + 16 * 4 =
  // 104.
  layout->headerBytes = h.biSize + layout->colors * sizeof(RGBQUAD);
  return true;
}

// Makes a surface with its own storage and a palette from the DIB. Null bits skip the copy, which
// is how CreateDIBSection uses it.
HSURF SurfaceFromDib(const BITMAPINFO* bmi, const void* bits, UINT usage) {
  DibLayout layout;
  if (usage != DIB_RGB_COLORS || !DibLayoutOf(bmi, &layout)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  ULONG format = FormatOfBits(h.biBitCount);
  HSURF hsurf = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{layout.width, layout.height}, 0, format,
                                                        layout.topDown ? BMF_TOPDOWN : 0, nullptr));
  if (!hsurf) return nullptr;
  SURFOBJ* so = EngLockSurface(hsurf);
  // One block copy, so the surface must have the DIB's row size and row order; the top-down flag
  // above takes care of the order. The caller's buffer must hold cjBits bytes.
  if (bits) std::memcpy(so->pvBits, bits, so->cjBits);
  HPALETTE palette;
  if (h.biBitCount <= 8) {
    // The table starts after biSize bytes, not after sizeof(BITMAPINFOHEADER), because the longer
    // headers are accepted too.
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(bmi) + h.biSize);
    std::vector<ULONG> colors(layout.colors);
    for (ULONG i = 0; i < layout.colors; ++i) {
      const RGBQUAD& q = table[i];
      // Red goes into the low byte: red 0x12, green 0x34 and blue 0x56 make 0x563412.
      colors[i] = ULONG{q.rgbRed} | (ULONG{q.rgbGreen} << 8) | (ULONG{q.rgbBlue} << 16);
    }
    palette = EngCreatePalette(PAL_INDEXED, layout.colors, colors.data(), 0, 0, 0);
  } else if (h.biBitCount == 16) {
    // An uncompressed 16-bit DIB has five bits per colour, with the top bit unused.
    palette = EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0x7C00, 0x03E0, 0x001F);
  } else {
    palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  }
  winsub::ddi::SetSurfacePalette(hsurf, palette);
  return hsurf;
}
}  // namespace winsub::gdi

using namespace winsub::gdi;

WINSUB_API HDC CreateCompatibleDC(HDC hdc) {
  // The given DC is only checked for validity; the new one takes no attributes from it. Null is
  // accepted.
  if (hdc && !DcOf(hdc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto* dc = new Dc();
  InitDcAttributes(dc);
  if (!SelectDefaultBitmap(dc)) {
    ReleaseDcObjects(dc);
    delete dc;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Registration comes last, so the failure path above has only the DC's own objects to release.
  RegisterMemoryDc(dc);
  return reinterpret_cast<HDC>(dc);
}

WINSUB_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  Dc* dc = DcOf(hdc);
  GdiObj* obj = ObjOf(h);
  if (!dc || !obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  GdiObj** slot = nullptr;
  switch (obj->kind) {
    case kGdiPen:
      slot = &dc->pen;
      break;
    case kGdiBrush:
      slot = &dc->brush;
      break;
    case kGdiFont:
      slot = &dc->font;
      break;
    case kGdiBitmap:
      // Only memory DCs take a bitmap; printer and display DCs keep the surface they draw on.
      if (dc->printer || dc->display) return nullptr;
      slot = &dc->bitmap;
      break;
    case kGdiRegion:
      // For a region the result is a region type cast to a handle, not a previous object, so it
      // must not be selected back. The clip receives a copy, and no selection is counted.
      return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(SelectClipRgn(hdc, h)));
    case kGdiPalette:
      return nullptr;  // palettes go in through SelectPalette
  }
  GdiObj* old = *slot;
  *slot = obj;
  // Counting the new object before releasing the old makes selecting the same one again neutral:
  // 1, 2, 1. An object selected into two DCs has a count of 2.
  if (!obj->stock) ++obj->selected;
  if (old && !old->stock) --old->selected;
  return reinterpret_cast<HGDIOBJ>(old);
}

WINSUB_API BOOL DeleteObject(HGDIOBJ ho) {
  GdiObj* obj = ObjOf(ho);
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Stock objects go with their DC; an object selected into a DC stays until deselected.
  if (obj->stock) return TRUE;
  if (obj->selected > 0) return FALSE;
  {
    std::lock_guard<std::mutex> guard(gObjLock);
    Objects().erase(obj);
  }
  // The realised brush and its colour translation were made from the pattern surface, so they go
  // before it.
  ReleaseBrushObjects(obj);
  if (obj->pattern) EngDeleteSurface(obj->pattern);
  if (obj->surface) EngDeleteSurface(obj->surface);
  delete obj;
  return TRUE;
}

WINSUB_API HPEN CreatePen(INT iStyle, INT cWidth, COLORREF color) {
  auto* obj = new GdiObj();
  obj->kind = kGdiPen;
  obj->penStyle = static_cast<DWORD>(iStyle) & PS_STYLE_MASK;
  // Widths of 1 or less, negative ones included, are stored as 0 and leave the pen cosmetic; a
  // width of 3 is kept and makes it geometric.
  obj->penWidth = cWidth > 1 ? static_cast<DWORD>(cWidth) : 0;
  if (obj->penWidth > 1) obj->penStyle |= PS_GEOMETRIC;
  obj->color = color;
  return NewObject(obj);
}

WINSUB_API HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle,
                             const DWORD* pstyle) {
  bool user = (iPenStyle & PS_STYLE_MASK) == PS_USERSTYLE;
  // A user style needs 1 to 16 lengths, and a pen without PS_GEOMETRIC may be at most 1 wide. For
  // other styles cStyle and pstyle are ignored.
  if (!plbrush || (user && (!cStyle || cStyle > 16 || !pstyle)) ||
      (!(iPenStyle & PS_GEOMETRIC) && cWidth > 1)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* obj = new GdiObj();
  obj->kind = kGdiPen;
  obj->penStyle = iPenStyle;
  obj->penWidth = cWidth;
  obj->color = plbrush->lbColor;
  for (DWORD i = 0; user && i < cStyle; ++i) {
    FLOAT_LONG v;
    v.l = static_cast<LONG>(pstyle[i]);
    obj->userStyle.push_back(v);
  }
  return NewObject(obj);
}

WINSUB_API HBRUSH CreateSolidBrush(COLORREF color) {
  auto* obj = new GdiObj();
  obj->kind = kGdiBrush;
  obj->color = color;
  return NewObject(obj);
}

WINSUB_API HBRUSH CreateHatchBrush(INT iHatch, COLORREF color) {
  if (iHatch < 0 || iHatch >= static_cast<INT>(HS_DDI_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* obj = new GdiObj();
  obj->kind = kGdiBrush;
  obj->brushStyle = BS_HATCHED;
  obj->hatch = static_cast<ULONG>(iHatch);
  obj->color = color;
  return NewObject(obj);
}

// A packed DIB: the BITMAPINFO with its colours, then the bits. A colour table shorter than
// the bits can index is refused when a pixel indexes past it: it names no colour for it.
WINSUB_API HBRUSH CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage) {
  auto* bmi = static_cast<const BITMAPINFO*>(lpPackedDIB);
  DibLayout layout;
  if (iUsage != DIB_RGB_COLORS || !DibLayoutOf(bmi, &layout)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // No length is passed in, so the caller's block must hold headerBytes plus bitsBytes.
  const BYTE* bits = static_cast<const BYTE*>(lpPackedDIB) + layout.headerBytes;
  WORD depth = bmi->bmiHeader.biBitCount;
  // With a full table each possible index has a colour, so the scan is needed only for a short
  // one.
  if (depth <= 8 && layout.colors < (1u << depth)) {
    for (LONG y = 0; y < layout.height; ++y) {
      // Rows are visited in memory order; whether the DIB is top-down makes no difference to this
      // check.
      const BYTE* row = bits + layout.stride * static_cast<unsigned long long>(y);
      for (LONG x = 0; x < layout.width; ++x) {
        size_t bit = static_cast<size_t>(x) * depth;
        // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 3 is bit 12: byte
        // 1, shift 8 - 4 - 4 = 0, the low half. At 1 bit, x = 10 is byte 1, shift 5.
        ULONG index = (ULONG{row[bit / 8]} >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
        if (index >= layout.colors) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return nullptr;
        }
      }
    }
  }
  // The bits and colours are copied, so the caller may free the packed DIB after this returns.
  HSURF pattern = SurfaceFromDib(bmi, bits, iUsage);
  if (!pattern) return nullptr;
  auto* obj = new GdiObj();
  obj->kind = kGdiBrush;
  obj->brushStyle = BS_DIBPATTERNPT;
  obj->pattern = pattern;
  return NewObject(obj);
}

WINSUB_API HFONT CreateFontIndirectW(const LOGFONTW* lplf) {
  if (!lplf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* obj = new GdiObj();
  obj->kind = kGdiFont;
  // Only the description is copied here; FontFor realises it when a DC first needs it.
  obj->logfont = *lplf;
  return NewObject(obj);
}

WINSUB_API HRGN CreateRectRgn(INT x1, INT y1, INT x2, INT y2) {
  auto* obj = new GdiObj();
  obj->kind = kGdiRegion;
  // The corners may come in any order: (10,10) to (0,0) gives {0,0,10,10}. A region without area
  // is still a valid object, just with no rectangles.
  RECTL r = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  if (!Empty(r)) obj->rects.push_back(r);
  return NewObject(obj);
}

WINSUB_API INT CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, INT iMode) {
  GdiObj* dst = ObjOf(hrgnDst);
  GdiObj* a = ObjOf(hrgnSrc1);
  GdiObj* b = ObjOf(hrgnSrc2);
  auto isRegion = [](const GdiObj* o) { return o && o->kind == kGdiRegion; };
  if (!isRegion(dst) || !isRegion(a) || (iMode != RGN_COPY && !isRegion(b)) || iMode < RGN_AND ||
      iMode > RGN_COPY)
    return ERROR_REGION;
  // The destination must already be a region and may also be a source, since the new list is
  // complete before it is stored. RGN_COPY ignores the second source.
  dst->rects = iMode == RGN_COPY ? a->rects : CombineRects(a->rects, b->rects, iMode);
  return RegionType(dst->rects);
}

WINSUB_API HBITMAP CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE, DWORD) {
  HSURF surface = SurfaceFromDib(pbmi, nullptr, usage);
  if (!surface) return nullptr;
  auto* obj = new GdiObj();
  obj->kind = kGdiBitmap;
  obj->surface = surface;
  // The pointer leads straight into the surface's memory, so what the program writes there is what
  // gets drawn. It is valid until the bitmap is deleted.
  if (ppvBits) *ppvBits = EngLockSurface(surface)->pvBits;
  return NewObject(obj);
}

WINSUB_API COLORREF SetTextColor(HDC hdc, COLORREF color) {
  Dc* dc = DcOf(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->textColor;
  dc->textColor = color;
  return old;
}

WINSUB_API COLORREF SetBkColor(HDC hdc, COLORREF color) {
  Dc* dc = DcOf(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->bkColor;
  // Hatched brushes realised with the old colour are not touched here; BrushFor compares colours
  // at the next use.
  dc->bkColor = color;
  return old;
}

WINSUB_API INT SetBkMode(HDC hdc, INT mode) {
  Dc* dc = DcOf(hdc);
  // Zero is not a valid mode, so it can serve as the failure result.
  if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  INT old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

WINSUB_API INT SetROP2(HDC hdc, INT rop2) {
  Dc* dc = DcOf(hdc);
  if (!dc || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  INT old = dc->rop2;
  dc->rop2 = rop2;
  return old;
}

WINSUB_API INT SetPolyFillMode(HDC hdc, INT mode) {
  Dc* dc = DcOf(hdc);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  INT old = dc->fillMode;
  dc->fillMode = mode;
  return old;
}

WINSUB_API BOOL SetBrushOrgEx(HDC hdc, INT x, INT y, POINT* lppt) {
  Dc* dc = DcOf(hdc);
  if (!dc) return FALSE;
  // The old origin is stored before the new one replaces it.
  if (lppt) *lppt = dc->brushOrigin;
  dc->brushOrigin = POINTL{x, y};
  return TRUE;
}

WINSUB_API INT IntersectClipRect(HDC hdc, INT left, INT top, INT right, INT bottom) {
  Dc* dc = DcOf(hdc);
  if (!dc) return ERROR_REGION;
  RECTL r = {left, top, right, bottom};
  std::vector<RECTL> with = {r};
  // Without a clip the area is unbounded, so the rectangle itself becomes the clip. An empty
  // result still sets hasClip, and then nothing is drawn.
  dc->clip = dc->hasClip ? IntersectAll(dc->clip, with) : (Empty(r) ? std::vector<RECTL>() : with);
  dc->hasClip = true;
  ClipChanged(dc);
  return RegionType(dc->clip);
}

WINSUB_API INT SelectClipRgn(HDC hdc, HRGN hrgn) {
  Dc* dc = DcOf(hdc);
  GdiObj* region = ObjOf(hrgn);
  if (!dc || (hrgn && (!region || region->kind != kGdiRegion))) return ERROR_REGION;
  // A null region removes the clip, while a region with no rectangles sets a clip that lets
  // nothing through.
  dc->hasClip = region != nullptr;
  // The rectangles are copied, so changing or deleting the region later does not alter the DC's
  // clip.
  dc->clip = region ? region->rects : std::vector<RECTL>();
  ClipChanged(dc);
  return region ? RegionType(dc->clip) : SIMPLEREGION;
}

namespace {
// The stock objects. The fonts are the UI faces the machine's font list maps.
struct StockRow {
  INT index;
  GdiKind kind;
  UINT style;  // brushes: BS_, pens: PS_
  COLORREF color;
  // Null for pens and brushes; MakeProcessStock reads it for fonts only.
  const char16_t* face;
  // A positive height measures the character cell, a negative one the character without internal
  // leading.
  LONG height;
  LONG weight;
};
const StockRow kStockRows[] = {
    {WHITE_BRUSH, kGdiBrush, BS_SOLID, 0xFFFFFF, nullptr, 0, 0},
    {LTGRAY_BRUSH, kGdiBrush, BS_SOLID, 0xC0C0C0, nullptr, 0, 0},
    {GRAY_BRUSH, kGdiBrush, BS_SOLID, 0x808080, nullptr, 0, 0},
    {DKGRAY_BRUSH, kGdiBrush, BS_SOLID, 0x404040, nullptr, 0, 0},
    {BLACK_BRUSH, kGdiBrush, BS_SOLID, 0x000000, nullptr, 0, 0},
    {NULL_BRUSH, kGdiBrush, BS_NULL, 0, nullptr, 0, 0},
    {WHITE_PEN, kGdiPen, PS_SOLID, 0xFFFFFF, nullptr, 0, 0},
    {BLACK_PEN, kGdiPen, PS_SOLID, 0x000000, nullptr, 0, 0},
    {NULL_PEN, kGdiPen, PS_NULL, 0, nullptr, 0, 0},
    {OEM_FIXED_FONT, kGdiFont, 0, 0, u"Courier New", 12, 400},
    {ANSI_FIXED_FONT, kGdiFont, 0, 0, u"Courier New", 12, 400},
    {ANSI_VAR_FONT, kGdiFont, 0, 0, u"MS Sans Serif", 12, 400},
    {SYSTEM_FONT, kGdiFont, 0, 0, u"MS Sans Serif", 16, 700},
    {DEVICE_DEFAULT_FONT, kGdiFont, 0, 0, u"MS Sans Serif", 16, 700},
    {SYSTEM_FIXED_FONT, kGdiFont, 0, 0, u"Courier New", 16, 400},
    {DEFAULT_GUI_FONT, kGdiFont, 0, 0, u"MS Shell Dlg", -11, 400},
};
constexpr size_t kStockCount = sizeof(kStockRows) / sizeof(kStockRows[0]);

// Made together on first use, under gObjLock; they last as long as the process.
GdiObj* gStock[kStockCount] = {};
// The window manager's process objects (CreateSystemBrush), under gObjLock.
long long gSystemObjects = 0;

// The caller already holds gObjLock, so the work of NewObject is repeated here; calling it would
// lock the mutex a second time.
GdiObj* MakeProcessStock(const StockRow& row) {
  auto* obj = new GdiObj();
  obj->kind = row.kind;
  obj->stock = true;
  obj->color = row.color;
  if (row.kind == kGdiBrush) obj->brushStyle = row.style;
  if (row.kind == kGdiPen) obj->penStyle = row.style;
  if (row.kind == kGdiFont) {
    obj->logfont.lfHeight = row.height;
    obj->logfont.lfWeight = row.weight;
    obj->logfont.lfCharSet = 1;  // the default character set
    // The terminator is not copied, so the face name must start out zeroed.
    std::char_traits<char16_t>::copy(obj->logfont.lfFaceName, row.face,
                                     std::char_traits<char16_t>::length(row.face));
    obj->realizations = std::shared_ptr<FontRealizations>(new FontRealizations());
  }
  obj->serial = gNextSerial++;
  Objects().insert(obj);
  return obj;
}
}  // namespace

namespace winsub::gdi {
WINSUB_CXX_API long long LiveGdiObjects() {
  std::lock_guard<std::mutex> guard(gObjLock);
  // The process stock objects count only once GetStockObject has made them. Stock objects owned by
  // DCs are not subtracted and stay in the result while their DC lives.
  const long long stock = gStock[0] ? static_cast<long long>(kStockCount) : 0;
  return static_cast<long long>(Objects().size()) - stock - gSystemObjects;
}

HGDIOBJ RegisterSystemObject(GdiObj* obj) {
  HGDIOBJ handle = RegisterGdiObject(obj);
  std::lock_guard<std::mutex> guard(gObjLock);
  // Set after registration, which takes the same lock itself. From here on DeleteObject reports
  // success but leaves the object alive.
  obj->stock = true;
  ++gSystemObjects;
  return handle;
}

HBRUSH CreateSystemBrush(COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  GdiObj* obj = ObjOf(brush);
  if (!obj) return nullptr;
  // Taken only now because CreateSolidBrush and ObjOf each lock gObjLock themselves.
  std::lock_guard<std::mutex> guard(gObjLock);
  obj->stock = true;
  ++gSystemObjects;
  return brush;
}
}  // namespace winsub::gdi

WINSUB_API HGDIOBJ GetStockObject(INT i) {
  std::lock_guard<std::mutex> guard(gObjLock);
  if (!gStock[0])
    for (size_t k = 0; k < kStockCount; ++k) gStock[k] = MakeProcessStock(kStockRows[k]);
  // The index is looked up in the rows, not used as a position, so the table's order is free. An
  // unknown index gives null.
  for (size_t k = 0; k < kStockCount; ++k)
    if (kStockRows[k].index == i) return reinterpret_cast<HGDIOBJ>(gStock[k]);
  return nullptr;
}
