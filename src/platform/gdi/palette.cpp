// Palettes and colour translation. Colours travel between palettes as COLORREFs (red in
// the low byte); a PAL_BGR device therefore sees a colour as 0x00RRGGBB.
#include <climits>

#include "engine.h"
#include "winsub/errors.h"

namespace winsub::gdi {
namespace {
// Turns pixel values of one palette into those of another, going through a COLORREF as the common
// form. PaletteToColorRef and ColorRefToPalette are the two halves of that path, and
// XLATEOBJ_iXlate joins them unless a ready table or the trivial flag makes the work needless. A
// translation keeps its own copies of both palettes, so it outlives the handles it was made from.
// Handles and XLATEOBJ pointers are looked up in the object registry before use, so creation ends
// with registering and deletion begins with unregistering. The counter below numbers the
// translations and is raised atomically.
ULONG gNextXlateUniq = 1;

// The position of the mask's lowest set bit: 0xF800 gives 11. The test for a zero mask ends the
// loop, which would otherwise never find a set bit.
ULONG FieldShift(FLONG mask) {
  ULONG shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// The 8-bit value of a bit field, scaled so that a full field gives 255.
ULONG FieldToByte(ULONG value, FLONG mask) {
  if (!mask) return 0;
  ULONG field = (value & mask) >> FieldShift(mask);
  ULONG max = mask >> FieldShift(mask);
  // Adding max / 2 rounds to nearest: in a 5-bit field (max 31), 16 becomes (4080 + 15) / 31 =
  // 132.
  return (field * 255 + max / 2) / max;
}

// The inverse of FieldToByte, rounded to nearest as well: byte 132 under mask 0xF800 gives (132 *
// 31 + 127) / 255 = 16, placed at bit 11 as 0x8000.
ULONG ByteToField(ULONG byte, FLONG mask) {
  if (!mask) return 0;
  ULONG max = mask >> FieldShift(mask);
  return ((byte * max + 127) / 255) << FieldShift(mask);
}

ULONG SwapRedBlue(ULONG c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
}  // namespace

Palette* PaletteOf(HPALETTE hpal) {
  return IsObject(hpal, kKindPalette) ? reinterpret_cast<Palette*>(hpal) : nullptr;
}

// The pointer handed out is the address of the xo member but the registry holds that of the Xlate,
// so xo has to stay at the very start of the structure.
Xlate* XlateOf(XLATEOBJ* pxlo) {
  return IsObject(pxlo, kKindXlate) ? reinterpret_cast<Xlate*>(pxlo) : nullptr;
}

ULONG PaletteToColorRef(const Palette& palette, ULONG index) {
  switch (palette.mode) {
    case PAL_INDEXED:
      // An index past the end reads as black, and the mask drops whatever an entry carries in its
      // top byte.
      return index < palette.colors.size() ? palette.colors[index] & 0xFFFFFF : 0;
    case PAL_RGB:
      return index & 0xFFFFFF;
    case PAL_BGR:
      return SwapRedBlue(index & 0xFFFFFF);
    case PAL_BITFIELDS:
      return FieldToByte(index, palette.red) | (FieldToByte(index, palette.green) << 8) |
             (FieldToByte(index, palette.blue) << 16);
  }
  return index;
}

ULONG ColorRefToPalette(const Palette& palette, ULONG colorref) {
  ULONG r = colorref & 0xFF, g = (colorref >> 8) & 0xFF, b = (colorref >> 16) & 0xFF;
  switch (palette.mode) {
    // The nearest entry by squared distance in RGB. With black and white entries, 0x808080 is 3 *
    // 128² = 49152 from black and 3 * 127² = 48387 from white, so white wins.
    case PAL_INDEXED: {
      ULONG best = 0;
      long long bestDistance = LLONG_MAX;
      for (ULONG i = 0; i < palette.colors.size(); ++i) {
        ULONG c = palette.colors[i];
        long long dr = long(c & 0xFF) - long(r), dg = long((c >> 8) & 0xFF) - long(g),
                  db = long((c >> 16) & 0xFF) - long(b);
        long long distance = dr * dr + dg * dg + db * db;
        // Strictly less, so the lowest index wins among equally near or duplicate entries.
        if (distance < bestDistance) {
          bestDistance = distance;
          best = i;
        }
      }
      return best;
    }
    case PAL_RGB:
      return colorref & 0xFFFFFF;
    case PAL_BGR:
      return SwapRedBlue(colorref & 0xFFFFFF);
    case PAL_BITFIELDS:
      return ByteToField(r, palette.red) | ByteToField(g, palette.green) | ByteToField(b, palette.blue);
  }
  return colorref;
}

ULONG Translate(XLATEOBJ* pxlo, ULONG value) {
  if (!pxlo || (pxlo->flXlate & XO_TRIVIAL)) return value;
  return XLATEOBJ_iXlate(pxlo, value);
}
}  // namespace winsub::gdi

using namespace winsub::gdi;

WINSUB_API HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen,
                                     FLONG flBlue) {
  // An indexed palette needs 1 to 65536 colours, and a bit-field one needs at least one mask that
  // is not zero.
  bool valid = (iMode == PAL_INDEXED && cColors > 0 && cColors <= 65536 && pulColors) ||
               (iMode == PAL_BITFIELDS && (flRed | flGreen | flBlue)) || iMode == PAL_RGB || iMode == PAL_BGR;
  if (!valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* palette = new Palette();
  palette->mode = iMode;
  if (iMode == PAL_INDEXED) palette->colors.assign(pulColors, pulColors + cColors);
  palette->red = flRed;
  palette->green = flGreen;
  palette->blue = flBlue;
  RegisterObject(palette, kKindPalette);
  return reinterpret_cast<HPALETTE>(palette);
}

WINSUB_API BOOL EngDeletePalette(HPALETTE hpal) {
  Palette* palette = PaletteOf(hpal);
  if (!palette) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Unregistered before the memory is freed, so that the registry never vouches for a dead
  // pointer.
  UnregisterObject(palette);
  delete palette;
  return TRUE;
}

WINSUB_API ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  Xlate* xlate = XlateOf(pxlo);
  if (!xlate || (pxlo->flXlate & XO_TRIVIAL)) return iColor;
  // An index beyond the table falls through to the palettes; an indexed source then reads it as
  // black.
  if ((pxlo->flXlate & XO_TABLE) && iColor < xlate->table.size()) return xlate->table[iColor];
  ULONG colorref = xlate->hasSource ? PaletteToColorRef(xlate->source, iColor) : iColor;
  return xlate->hasDestination ? ColorRefToPalette(xlate->destination, colorref) : colorref;
}

// The source (XO_SRCPALETTE) or destination palette as 0x00RRGGBB entries.
WINSUB_API ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal) {
  Xlate* xlate = XlateOf(pxlo);
  if (!xlate) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const Palette* palette = nullptr;
  if (iPal == XO_SRCPALETTE && xlate->hasSource) palette = &xlate->source;
  if ((iPal == XO_DESTPALETTE || iPal == XO_DESTDCPALETTE) && xlate->hasDestination)
    palette = &xlate->destination;
  if (!palette || palette->mode != PAL_INDEXED) return 0;
  ULONG n = static_cast<ULONG>(palette->colors.size());
  // Without a buffer the call only reports how many entries there are, so a caller can size one.
  if (!pPal) return n;
  ULONG count = cPal < n ? cPal : n;
  for (ULONG i = 0; i < count; ++i) {
    ULONG c = palette->colors[i];
    pPal[i] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  return count;
}

namespace winsub::gdi {
XLATEOBJ* CreateTableXlate(const std::vector<ULONG>& entries) {
  auto* xlate = new Xlate();
  xlate->table = entries;
  XLATEOBJ& xo = xlate->xo;
  xo = XLATEOBJ{};
  xo.iUniq = __atomic_fetch_add(&gNextXlateUniq, 1, __ATOMIC_RELAXED);
  xo.flXlate = XO_TABLE;
  xo.cEntries = static_cast<ULONG>(xlate->table.size());
  // Points into the translation's own vector, which must not grow or shrink afterwards.
  xo.pulXlate = xlate->table.data();
  RegisterObject(xlate, kKindXlate);
  return &xlate->xo;
}
}  // namespace winsub::gdi

namespace winsub::ddi {
WINSUB_CXX_API XLATEOBJ* CreateXlate(HPALETTE source, HPALETTE destination) {
  auto* xlate = new Xlate();
  XLATEOBJ& xo = xlate->xo;
  xo = XLATEOBJ{};
  xo.iUniq = __atomic_fetch_add(&gNextXlateUniq, 1, __ATOMIC_RELAXED);
  Palette* src = PaletteOf(source);
  Palette* dst = PaletteOf(destination);
  if (src) {
    xlate->source = *src;
    xlate->hasSource = true;
    xo.iSrcType = static_cast<USHORT>(src->mode);
  }
  if (dst) {
    xlate->destination = *dst;
    xlate->hasDestination = true;
    xo.iDstType = static_cast<USHORT>(dst->mode);
  }
  // Equal contents count as the same palette, even under two different handles.
  bool same = src && dst && src->mode == dst->mode && src->colors == dst->colors && src->red == dst->red &&
              src->green == dst->green && src->blue == dst->blue;
  // Pairs that are neither trivial nor from an indexed source, such as PAL_RGB to PAL_BGR, get no
  // flag here and are computed colour by colour in XLATEOBJ_iXlate.
  if (!src || !dst || same) {
    xo.flXlate = XO_TRIVIAL;
  } else if (src->mode == PAL_INDEXED) {
    xo.flXlate = XO_TABLE;
    for (ULONG c : src->colors) xlate->table.push_back(ColorRefToPalette(*dst, c & 0xFFFFFF));
    xo.cEntries = static_cast<ULONG>(xlate->table.size());
    // Taken only after the last push_back, since a growing vector moves its storage.
    xo.pulXlate = xlate->table.data();
  }
  // Added with |= after the branches above, whose plain assignments would wipe it out.
  if (dst && dst->mode == PAL_INDEXED && dst->colors.size() == 2) xo.flXlate |= XO_TO_MONO;
  RegisterObject(xlate, kKindXlate);
  return &xlate->xo;
}

WINSUB_CXX_API void DeleteXlate(XLATEOBJ* pxlo) {
  Xlate* xlate = XlateOf(pxlo);
  if (!xlate) return;
  UnregisterObject(xlate);
  delete xlate;
}
}  // namespace winsub::ddi
