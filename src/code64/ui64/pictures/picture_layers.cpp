// The layers of a picture: layout by the picture layout table, the transparent colour key
// turned into a mask through the picture's own palette, the background under the transparent
// parts (the earlier layers, the themed tab pane or the page colour), palette-adjusted base
// layers, all composed into the off-screen cache while it is active.
#include <cstdint>
#include <cstring>

#include "foundation/alloc.h"
#include "foundation/bitmap_file.h"
#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/pictures/picture_engine.h"
#include "ui64/pictures/picture_state.h"
#include "ui64/ui_tables/picture_layout.h"
#include "winsub/commctrl.h"

namespace {
// Red sits in the lowest byte, so (0xCC, 0, 0x33) gives 0x003300CC. An RGBQUAD stores blue first,
// so colours cross between the two byte by byte.
constexpr COLORREF ColourRef(LONG r, LONG g, LONG b) {
  return static_cast<COLORREF>(r) | static_cast<COLORREF>(g) << 8 | static_cast<COLORREF>(b) << 16;
}

constexpr WORD kMaskedBitsLimit = 8;
constexpr int kThemedControlsVersion = 600;
// With one of these flags the layer skips the mask and blends straight onto a copy of the target.
constexpr DWORD kBackgroundCopyFlags =
    kPictureOpaque | kPictureCompanionAnd | kPictureBlendAnd | kPictureBlendMergePaint;

// The raw packed data of a layer's picture (header, colours, rows) with the sizes checked.
struct RawPicture {
  HGLOBAL resource;
  const BYTE* bytes;
  BITMAPINFOHEADER header;
  DWORD colours;       // entries the data holds
  const BYTE* bits;    // the rows, right after those entries
  // A 4-bit picture that stores 10 colours has 40 + 4 * 16 = 104 here, though its rows start at
  // byte 80.
  DWORD paletteBytes;  // the header with a full table of 2^bits entries
};

// What a layer's reference names.
struct LayerSource {
  HBITMAP bitmap;
  int pictureId;      // a picture id, else 0
  const WCHAR* name;  // a resource name of module 2, else null
  int file;           // a BMP file
};

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

const PictureLayoutRow* FindLayoutRow(int pictureId) {
  for (const PictureLayoutRow* row = GetPictureLayoutTable(); row && row->pictureId; ++row)
    if (row->pictureId == pictureId) return row;
  return nullptr;
}

int IsMonochromeMachine(PrinterContext* context) {
  return GetMappedValue(context, kSetting_rdmMachineTypeColor) == 0 ? 1 : 0;
}

// The data of a picture id from its module, or of a name from module 2; the header must be a
// plain information header of at most 8 bits a pixel whose colours the data holds.
bool OpenRawPicture(PrinterContext* context, const LayerSource& source, RawPicture* raw) {
  std::memset(raw, 0, sizeof(*raw));
  DWORD size = 0;
  if (source.pictureId) {
    raw->resource = FindPictureResource(context, source.pictureId, &size);
  } else if (source.name) {
    HMODULE module = GetSecondResourceModule(context);
    HRSRC found = module ? FindResourceW(module, source.name, RT_BITMAP) : nullptr;
    size = found ? SizeofResource(module, found) : 0;
    raw->resource = found ? LoadResource(module, found) : nullptr;
  }
  raw->bytes = raw->resource ? static_cast<const BYTE*>(LockResource(raw->resource)) : nullptr;
  if (!raw->bytes || size < kInfoHeaderBytes) return false;
  std::memcpy(&raw->header, raw->bytes, sizeof(raw->header));
  const BITMAPINFOHEADER& h = raw->header;
  if (h.biSize != kInfoHeaderBytes || h.biBitCount == 0 || h.biBitCount > kMaskedBitsLimit) return false;
  const DWORD full = 1u << h.biBitCount;
  // More colours than 2^bits would make CopyPalette write past its block, which has room for the
  // full table only.
  if (h.biClrUsed > full) return false;
  raw->colours = h.biClrUsed ? h.biClrUsed : full;
  if (size < kInfoHeaderBytes + 4 * raw->colours) return false;
  raw->bits = raw->bytes + kInfoHeaderBytes + size_t{4} * raw->colours;
  raw->paletteBytes = kInfoHeaderBytes + 4 * full;
  // The rows are read from the resource only as far as it reaches: plain rows must all be
  // there; a run-length stream that claims more than the resource holds ends where it does.
  const unsigned long long held = size - (kInfoHeaderBytes + 4ull * raw->colours);
  // The smallest 32-bit height has no positive counterpart, so it is turned away before the height
  // is negated here and in SetRows.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
  if (h.biCompression == BI_RGB) {
    // Rows are padded to 4 bytes: 10 pixels of 4 bits are 40 bits, and (40 + 31) / 32 * 4 gives 8
    // bytes.
    const unsigned long long stride =
        (static_cast<unsigned long long>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    const long long height = h.biHeight;
    const auto rows = static_cast<unsigned long long>(height < 0 ? -height : height);
    if (stride * rows > held) return false;
  } else if (h.biSizeImage == 0 || h.biSizeImage > held) {
    // Only the header copy is corrected; CopyPalette carries this size into the header that GDI
    // reads.
    raw->header.biSizeImage = static_cast<DWORD>(held);
  }
  return true;
}

// The header with a full colour table (entries the data lacks are black), in a block the
// caller frees.
BITMAPINFO* CopyPalette(const RawPicture& raw) {
  auto* info = static_cast<BITMAPINFO*>(AllocMem(raw.paletteBytes));
  if (!info) return nullptr;
  std::memcpy(info, raw.bytes, kInfoHeaderBytes + 4 * raw.colours);
  // Zero means a full table to GDI, which the block now has; the old count would hide the added
  // black entries.
  info->bmiHeader.biClrUsed = 0;
  info->bmiHeader.biSizeImage = raw.header.biSizeImage;
  return info;
}

COLORREF ColourOf(const RGBQUAD& q) { return ColourRef(q.rgbRed, q.rgbGreen, q.rgbBlue); }

DWORD FullColours(const BITMAPINFO* info) { return 1u << info->bmiHeader.biBitCount; }

// 4 bits a pixel: the colour of the bottom-left pixel (the first of a bottom-up picture's
// rows, or read back from the bitmap when the rows are compressed); else the fixed key.
COLORREF KeyColour(const RawPicture& raw, const BITMAPINFO* palette, HDC like, HBITMAP bitmap) {
  if (raw.header.biBitCount != 4) return kPictureKeyColour;
  // The high half of a 4-bit row's first byte is its leftmost pixel: 0x5A picks entry 5.
  if (raw.header.biCompression == BI_RGB) return ColourOf(palette->bmiColors[raw.bits[0] >> 4]);
  HDC probe = CreateCompatibleDC(like);
  if (!probe) return kPictureKeyColour;
  HGDIOBJ old = SelectObject(probe, bitmap);
  COLORREF key = GetPixel(probe, 0, raw.header.biHeight - 1);
  SelectObject(probe, old);
  DeleteDC(probe);
  return key;
}

bool SameColour(const RGBQUAD& q, COLORREF c) { return (ColourOf(q) & 0xFFFFFF) == (c & 0xFFFFFF); }

// Draws the picture's rows through palette into dc at x, y.
void SetRows(HDC dc, int x, int y, const RawPicture& raw, const BITMAPINFO* palette) {
  LONG height = raw.header.biHeight < 0 ? -raw.header.biHeight : raw.header.biHeight;
  // Rows and colours are passed apart, so the same rows can draw the picture, its mask or the
  // page-coloured hole just by changing the table. A top-down picture has a negative height, hence
  // the positive row count.
  SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(raw.header.biWidth), static_cast<DWORD>(height), 0, 0, 0,
                    static_cast<UINT>(height), raw.bits, palette, DIB_RGB_COLORS);
}

// The mask: white where the layer is opaque, black where it has the key colour.
void DrawMask(HDC target, int x, int y, const RawPicture& raw, BITMAPINFO* palette, COLORREF key) {
  // Overwrites the caller's table, so the key must be found before and the true colours need a
  // fresh CopyPalette after. Each entry equal to the key turns black, duplicates included.
  for (DWORD i = 0; i < FullColours(palette); ++i) {
    RGBQUAD& q = palette->bmiColors[i];
    BYTE v = SameColour(q, key) ? 0 : 0xFF;
    q = RGBQUAD{v, v, v, 0};
  }
  SetRows(target, x, y, raw, palette);
}

// Adjusts every colour of the table and sets it in the process palette.
void AdjustPalette(PrinterContext* context, HDC memory, BITMAPINFO* palette, int grey) {
  for (DWORD i = 0; i < FullColours(palette); ++i) {
    RGBQUAD& q = palette->bmiColors[i];
    COLORREF c = AdjustPictureColor(context, ColourOf(q), grey);
    q = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
    // Entry i of the process palette follows entry i of the table; the callers select that palette
    // only after this loop, so it is realised with the adjusted colours.
    UpdatePicturePalette(memory, static_cast<int>(i), c);
  }
}

void PutPaletteBack(HDC dc, HPALETTE displaced) {
  if (!dc || !displaced) return;
  // A palette cannot be deleted while a DC holds it, so the displaced one goes back first and the
  // one it replaces is deleted. A null displaced palette leaves nothing to undo.
  HPALETTE created = SelectPalette(dc, displaced, FALSE);
  if (created) DeleteObject(reinterpret_cast<HGDIOBJ>(created));
}

// ---- The cache and the layer's bitmap ---------------------------------------------------------

// While the cache is active the layer goes into it: made by the first layer at its target's
// size from the target's content; afterwards the rectangle starts at 0, 0.
HDC CacheTarget(PictureState* pictures, HDC target, RECT* r) {
  if (!pictures || !pictures->pictureCacheActive) return target;
  if (!pictures->pictureCacheDc) {
    HDC cache = CreateCompatibleDC(target);
    HBITMAP bitmap = cache ? CreateCompatibleBitmap(target, Width(*r), Height(*r)) : nullptr;
    if (!bitmap) {
      if (cache) DeleteDC(cache);
      return target;  // without a cache the layers go to the target
    }
    pictures->pictureDisplaced = SelectObject(cache, bitmap);
    // Starting from the target's content lets transparent parts of the first layer show what was
    // there.
    BitBlt(cache, 0, 0, Width(*r), Height(*r), target, r->left, r->top, SRCCOPY);
    pictures->pictureCacheDc = cache;
  }
  *r = RECT{0, 0, Width(*r), Height(*r)};
  return pictures->pictureCacheDc;
}

LayerSource LoadLayerBitmap(PrinterContext* context, PictureState* pictures, uint64_t reference,
                            const RECT& r, int* x, int* y, DWORD* flags) {
  LayerSource source{};
  if (reference == 0) {
    source.bitmap = pictures ? pictures->overlayBitmap : nullptr;
    // The caller deletes the bitmap after drawing, so the slot gives it up and an overlay is drawn
    // once.
    if (pictures) pictures->overlayBitmap = nullptr;
    *x = r.right / 2;
    *y = r.bottom / 2;
    *flags |= kPictureCentred;
  } else if (reference < kPictureIdLimit) {
    source.pictureId = static_cast<int>(reference);
    source.bitmap = LoadPictureBitmap(context, source.pictureId);
  } else {
    const auto* text = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(reference));
    // The colon in second place decides: "C:\a.bmp" is a file, while a path without a drive letter
    // is looked up as a resource name.
    if (text[0] && text[1] == u':') {
      LONG w = 0, h = 0;
      source.file = 1;
      source.bitmap = LoadDibFile(text, &w, &h);
    } else {
      source.name = text;
      source.bitmap = LoadNamedPictureBitmap(context, text);
    }
  }
  return source;
}

// ---- Base layers -------------------------------------------------------------------------------

void DrawBaseLayer(PrinterContext* context, PictureState* pictures, HDC target, const RECT& r, int x, int y,
                   HDC memory, const LayerSource& source, SIZE size) {
  // A file picture is stretched to the rectangle at once and keeps its colours; it sets no base
  // size.
  if (source.file) {
    StretchBlt(target, r.left, r.top, Width(r), Height(r), memory, 0, 0, size.cx, size.cy, SRCCOPY);
    return;
  }
  RawPicture raw;
  HPALETTE displacedMemory = nullptr;
  if (OpenRawPicture(context, source, &raw)) {
    BITMAPINFO* palette = CopyPalette(raw);
    if (palette) {
      AdjustPalette(context, memory, palette, IsMonochromeMachine(context));
      displacedMemory = UpdatePicturePalette(memory, -1, 0);
      SetRows(memory, x, y, raw, palette);
      FreeMem(palette);
    }
  }
  HPALETTE displacedTarget = UpdatePicturePalette(target, -1, 0);
  // Ordinary layers that follow take this size as their extent, so they line up with the base at
  // its natural size.
  if (pictures) {
    pictures->pictureBaseValid = 1;
    pictures->pictureBaseWidth = size.cx;
    pictures->pictureBaseHeight = size.cy;
  }
  BitBlt(target, 0, 0, size.cx, size.cy, memory, 0, 0, SRCCOPY);
  PutPaletteBack(memory, displacedMemory);
  PutPaletteBack(target, displacedTarget);
}

// ---- Masked layers -----------------------------------------------------------------------------

// The themed tab pane under the control, when every condition for it holds; 1 when drawn.
struct ThemeCalls {
  HMODULE library;
  PFNOPENTHEMEDATA open;
  PFNCLOSETHEMEDATA close;
  PFNDRAWTHEMEBACKGROUND draw;
  PFNISTHEMEACTIVE active;
};

ThemeCalls LoadThemeCalls() {
  ThemeCalls calls{};
  calls.library = LoadLibraryW(u"UxTheme.DLL");
  if (!calls.library) return calls;
  calls.open = winsub::ProcAs<PFNOPENTHEMEDATA>(GetProcAddress(calls.library, "OpenThemeData"));
  calls.close = winsub::ProcAs<PFNCLOSETHEMEDATA>(GetProcAddress(calls.library, "CloseThemeData"));
  calls.draw = winsub::ProcAs<PFNDRAWTHEMEBACKGROUND>(GetProcAddress(calls.library, "DrawThemeBackground"));
  calls.active = winsub::ProcAs<PFNISTHEMEACTIVE>(GetProcAddress(calls.library, "IsThemeActive"));
  return calls;
}

HWND PageWindow(const PageRecord* page) { return page ? page->window : nullptr; }
HWND ControlWindow(const ControlRecord* control) { return control ? control->window : nullptr; }

// On entry area holds the mask. A false answer leaves it untouched, so DrawSolidHole can still
// fill it.
bool DrawThemedHole(const PageRecord* page, const ControlRecord* control, HDC area, HDC like, HDC memory,
                    LONG w, LONG h, int noTheme, COLORREF background) {
  ThemeCalls calls = LoadThemeCalls();
  HTHEME theme = calls.open ? calls.open(PageWindow(page), u"Tab") : nullptr;
  BOOL active = calls.active ? calls.active() : FALSE;
  HDC scratch = CreateCompatibleDC(like);
  // Compatible with memory, which holds the layer's bitmap; a fresh DC like scratch would give a
  // monochrome one.
  HBITMAP bitmap = scratch ? CreateCompatibleBitmap(memory, w, h) : nullptr;
  // The tab pane is right only where the layer stands on the plain button face; a colour row with
  // another background gets the solid hole.
  bool themed = calls.draw && theme && scratch && bitmap && page && !page->modalOpen && !noTheme &&
                active == TRUE && GetCommonControlsVersion() >= kThemedControlsVersion &&
                GetSysColor(COLOR_BTNFACE) == background;
  if (themed) {
    HGDIOBJ old = SelectObject(scratch, bitmap);
    RECT pane{};
    GetClientRect(PageWindow(page), &pane);
    // From the page's client rectangle to the pane inside the tabs, then to the control's
    // coordinates, so the pane's pattern runs on unbroken behind the picture: for a control at 30,
    // 40 on the page, page point 0, 0 becomes -30, -40.
    SendMessageW(PageWindow(page), TCM_ADJUSTRECT, 0, reinterpret_cast<LPARAM>(&pane));
    MapWindowPoints(PageWindow(page), ControlWindow(control), reinterpret_cast<POINT*>(&pane), 2);
    RECT clip{};
    GetClientRect(ControlWindow(control), &clip);
    calls.draw(theme, scratch, TABP_PANE, 0, &pane, &clip);
    // The inverted mask is white where the layer is transparent, so the AND keeps the pane there
    // and leaves black for the opaque pixels.
    PatBlt(area, 0, 0, w, h, DSTINVERT);
    BitBlt(area, 0, 0, w, h, scratch, 0, 0, SRCAND);
    SelectObject(scratch, old);
  }
  if (bitmap) DeleteObject(bitmap);
  if (scratch) DeleteDC(scratch);
  if (theme && calls.close) calls.close(theme);
  if (calls.library) FreeLibrary(calls.library);
  return themed;
}

// The page colour where the layer is transparent, black where it is opaque.
void DrawSolidHole(HDC area, LONG w, LONG h, int x, int y, const RawPicture& raw, COLORREF key,
                   COLORREF background) {
  HBRUSH brush = CreateSolidBrush(background);
  RECT all{0, 0, w, h};
  if (brush) {
    FillRect(area, &all, brush);
    DeleteObject(brush);
  }
  // DrawMask has overwritten the earlier table, so the key is looked for in a fresh copy.
  BITMAPINFO* palette = CopyPalette(raw);
  if (!palette) return;
  const RGBQUAD page{GetBValue(background), GetGValue(background), GetRValue(background), 0};
  for (DWORD i = 0; i < FullColours(palette); ++i) {
    RGBQUAD& q = palette->bmiColors[i];
    q = SameColour(q, key) ? page : RGBQUAD{0, 0, 0, 0};
  }
  SetRows(area, x, y, raw, palette);
  FreeMem(palette);
}

struct MaskedLayer {
  HDC target;
  // Place in the target; x and y count from its top left corner, not from the target's.
  RECT r;
  int x, y;
  DWORD flags;
  int noTheme;
  COLORREF background;
};

// The mask into area, the picture's transparent pixels cleared, and the background for the
// hole the layer's opaque pixels will fill.
void MaskLayer(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
               const MaskedLayer& l, HDC area, HDC memory, const LayerSource& source, SIZE size) {
  const LONG w = Width(l.r), h = Height(l.r);
  // Black counts as transparent, so the margin round the picture gets the background too. When the
  // picture cannot be masked, the area stays black and the later OR copies the picture unchanged.
  PatBlt(area, 0, 0, w, h, BLACKNESS);
  RawPicture raw;
  if (!OpenRawPicture(context, source, &raw)) return;  // deeper pictures are not masked
  BITMAPINFO* palette = CopyPalette(raw);
  if (!palette) return;
  COLORREF key = KeyColour(raw, palette, l.target, source.bitmap);
  DrawMask(area, l.x, l.y, raw, palette, key);
  FreeMem(palette);
  // AND with the mask: an opaque pixel keeps its colour, a key pixel becomes black and so adds
  // nothing to the later OR.
  BitBlt(memory, 0, 0, size.cx, size.cy, area, l.x, l.y, SRCAND);
  if (l.flags & kPictureOver) {
    // Inverted, the mask keeps the target under transparent pixels and blackens it under opaque
    // ones. The OR then gives target | 0 = target in the first case and 0 | colour = colour in the
    // second.
    PatBlt(area, 0, 0, w, h, DSTINVERT);
    BitBlt(area, 0, 0, w, h, l.target, l.r.left, l.r.top, SRCAND);
    return;
  }
  if (!DrawThemedHole(page, control, area, l.target, memory, w, h, l.noTheme, l.background))
    DrawSolidHole(area, w, h, l.x, l.y, raw, key, l.background);
}

// The first match wins, so an opaque layer ignores the blend flags. MERGEPAINT ORs the inverted
// picture into the area: black turns it white, white leaves it as it is. A layer with none of
// these flags is ORed, which relies on black under its opaque pixels.
DWORD BlendRop(DWORD flags) {
  if (flags & kPictureOpaque) return SRCCOPY;
  if (flags & kPictureBlendAnd) return SRCAND;
  if (flags & kPictureBlendMergePaint) return MERGEPAINT;
  return SRCPAINT;
}

void DrawOrdinaryLayer(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                       PictureState* pictures, MaskedLayer l, HDC memory, const LayerSource& source,
                       SIZE size) {
  // After a base layer the working area spans the base's size, not the caller's rectangle.
  if (pictures && pictures->pictureBaseValid) {
    l.r.right = pictures->pictureBaseWidth;
    l.r.bottom = pictures->pictureBaseHeight;
  }
  // ComposePicture has added the rectangle's share of the alignment; the picture's share comes off
  // here. A picture 40 wide in a rectangle 100 wide starts at 50 - 20 = 30 when centred and at 100
  // - 40 = 60 when set right.
  if (l.flags & kPictureRight) l.x -= size.cx;
  if (l.flags & kPictureCentreX) l.x -= size.cx / 2;
  if (l.flags & kPictureBottom) l.y -= size.cy;
  if (l.flags & kPictureCentreY) l.y -= size.cy / 2;
  const LONG w = Width(l.r), h = Height(l.r);
  HDC area = CreateCompatibleDC(l.target);
  HBITMAP areaBitmap = area ? CreateCompatibleBitmap(memory, w, h) : nullptr;
  if (!areaBitmap) {
    if (area) DeleteDC(area);
    return;
  }
  HGDIOBJ old = SelectObject(area, areaBitmap);
  if (source.file || (l.flags & kBackgroundCopyFlags)) {
    BitBlt(area, 0, 0, w, h, l.target, l.r.left, l.r.top, SRCCOPY);
  } else {
    MaskLayer(context, page, control, l, area, memory, source, size);
  }
  BitBlt(area, l.x, l.y, size.cx, size.cy, memory, 0, 0, BlendRop(l.flags));
  BitBlt(l.target, l.r.left, l.r.top, w, h, area, 0, 0, SRCCOPY);
  SelectObject(area, old);
  DeleteObject(areaBitmap);
  DeleteDC(area);
}

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  GetObjectW(bitmap, sizeof(info), &info);
  return SIZE{info.bmWidth, info.bmHeight};
}
}  // namespace

void ComposePicture(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                    HWND window, const RECT* rect, int pictureId, DWORD flags, int noTheme) {
  PictureState* pictures = FindPictureState(context);
  // A colour row replaces the background for this picture only; it is put back at the end. The
  // early returns come before the change.
  const COLORREF keptBackground = pictures ? pictures->buttonFaceColour : 0;
  RECT r{};
  if (window) {
    GetClientRect(window, &r);
  } else if (rect) {
    r = *rect;
    flags |= kPictureCentred;
  }
  const PictureLayoutRow* row = FindLayoutRow(pictureId);
  int x = row ? row->x : 0, y = row ? row->y : 0;
  if (row) flags |= row->flags;
  // A base picture is laid out in its own size; the bitmap is loaded here just to measure it and
  // again by the layer.
  if (flags & kPictureBase) {
    HBITMAP bitmap = LoadPictureBitmap(context, pictureId);
    if (!bitmap) return;
    SIZE size = BitmapSize(bitmap);
    DeleteObject(bitmap);
    r = RECT{0, 0, size.cx, size.cy};
  }
  if (flags & kPictureRight) x += Width(r);
  if (flags & kPictureCentreX) x += Width(r) / 2;
  if (flags & kPictureCentreY) y += Height(r) / 2;
  if (flags & kPictureBottom) y += Height(r);
  HDC dc = AcquirePaintDc(context, window);
  if (!dc) return;
  if (row && row->rowKind == kPictureRowColour && pictures) pictures->buttonFaceColour = row->backgroundColor;
  if (row && row->companionPictureId) {
    if (flags & kPictureCompanionAnd) {
      // The companion works as an AND mask: its black pixels clear the target, its white ones keep
      // it. The picture follows with an OR when no other blend flag is set, as
      // kPictureCompanionAnd makes DrawOrdinaryLayer start from the target.
      DrawPictureLayer(context, page, control, dc, &r, x, y, row->companionPictureId,
                       flags | kPictureBlendAnd, noTheme);
      flags |= kPictureOver;
    } else {
      // The inverted companion is ORed in, so its black pixels turn the target white and its white
      // ones keep it. The AND that follows then shows the picture on the white parts, and where
      // the picture is white it leaves the target.
      DrawPictureLayer(context, page, control, dc, &r, x, y, row->companionPictureId,
                       flags | kPictureBlendMergePaint, noTheme);
      flags |= kPictureBlendAnd | kPictureOver;
    }
  }
  // The request for an adjusted layer holds for one picture and is cleared once served.
  if (pictures && pictures->adjustedLayer) {
    DrawAdjustedPictureLayer(context, dc, &r, x, y, pictureId, flags);
    pictures->adjustedLayer = 0;
  } else {
    DrawPictureLayer(context, page, control, dc, &r, x, y, static_cast<uint64_t>(pictureId), flags, noTheme);
  }
  ReleasePaintDc(context, window, dc);
  if (pictures) pictures->buttonFaceColour = keptBackground;
}

void DrawPictureLayer(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                      HDC target, const RECT* rect, int x, int y, uint64_t reference, DWORD flags,
                      int noTheme) {
  if (!target) return;
  PictureState* pictures = FindPictureState(context);
  RECT r = rect ? *rect : RECT{};
  // Must come before the bitmap is loaded: it moves the rectangle to 0, 0, and the overlay is
  // centred by half of right and bottom.
  target = CacheTarget(pictures, target, &r);
  HDC memory = CreateCompatibleDC(target);
  if (!memory) return;
  LayerSource source = LoadLayerBitmap(context, pictures, reference, r, &x, &y, &flags);
  if (!source.bitmap) {
    DeleteDC(memory);
    return;
  }
  HGDIOBJ old = SelectObject(memory, source.bitmap);
  SIZE size = BitmapSize(source.bitmap);
  if (flags & kPictureBase) {
    DrawBaseLayer(context, pictures, target, r, x, y, memory, source, size);
  } else {
    MaskedLayer layer{target, r, x, y, flags, noTheme, pictures ? pictures->buttonFaceColour : kWhite};
    DrawOrdinaryLayer(context, page, control, pictures, layer, memory, source, size);
  }
  SelectObject(memory, old);
  DeleteObject(source.bitmap);
  DeleteDC(memory);
}

void DrawAdjustedPictureLayer(PrinterContext* context, HDC target, const RECT* rect, int x, int y,
                              int pictureId, DWORD flags) {
  if (!target) return;
  PictureState* pictures = FindPictureState(context);
  RECT r = rect ? *rect : RECT{};
  target = CacheTarget(pictures, target, &r);
  HDC memory = CreateCompatibleDC(target);
  if (!memory) return;
  LayerSource source{LoadPictureBitmap(context, pictureId), pictureId, nullptr, 0};
  if (!source.bitmap) {
    DeleteDC(memory);
    return;
  }
  HGDIOBJ old = SelectObject(memory, source.bitmap);
  SIZE size = BitmapSize(source.bitmap);
  HDC area = nullptr;
  HBITMAP areaBitmap = nullptr;
  HPALETTE displacedMemory = nullptr, displacedTarget = nullptr;
  if (flags) {
    if (pictures) {
      // Unlike DrawPictureLayer, this records the base size for any non-zero flags, not just for
      // kPictureBase.
      pictures->pictureBaseValid = 1;
      pictures->pictureBaseWidth = size.cx;
      pictures->pictureBaseHeight = size.cy;
    }
    r.right = size.cx;
    r.bottom = size.cy;
    const LONG w = size.cx - r.left, h = size.cy - r.top;
    area = CreateCompatibleDC(target);
    areaBitmap = area ? CreateCompatibleBitmap(memory, w, h) : nullptr;
    if (areaBitmap) {
      HGDIOBJ oldArea = SelectObject(area, areaBitmap);
      PatBlt(area, 0, 0, w, h, BLACKNESS);
      RawPicture raw;
      if (OpenRawPicture(context, source, &raw)) {
        BITMAPINFO* palette = CopyPalette(raw);
        if (palette) {
          DrawMask(area, x, y, raw, palette, KeyColour(raw, palette, target, source.bitmap));
          FreeMem(palette);
        }
        // A second copy, since the mask has used up the first one's colours.
        palette = (flags & kPictureBase) ? CopyPalette(raw) : nullptr;
        if (palette) {
          AdjustPalette(context, memory, palette, IsMonochromeMachine(context));
          displacedMemory = UpdatePicturePalette(memory, -1, 0);
          SetRows(memory, x, y, raw, palette);
          FreeMem(palette);
        }
        // Has to follow SetRows, which writes the picture back into memory with its key-coloured
        // pixels; the mask then clears them.
        BitBlt(memory, 0, 0, size.cx, size.cy, area, x, y, SRCAND);
        PatBlt(area, 0, 0, w, h, DSTINVERT);
        BitBlt(area, 0, 0, w, h, target, r.left, r.top, SRCAND);
      }
      displacedTarget = UpdatePicturePalette(target, -1, 0);
      // The area is black under opaque pixels, so the OR puts the picture in without changing its
      // colours. A picture deeper than 8 bits finds the area all black and covers it whole.
      BitBlt(area, x, y, size.cx, size.cy, memory, 0, 0, SRCPAINT);
      BitBlt(target, r.left, r.top, w, h, area, 0, 0, SRCCOPY);
      SelectObject(area, oldArea);
    }
  }
  if (areaBitmap) DeleteObject(areaBitmap);
  if (area) DeleteDC(area);
  PutPaletteBack(memory, displacedMemory);
  PutPaletteBack(target, displacedTarget);
  SelectObject(memory, old);
  DeleteObject(source.bitmap);
  DeleteDC(memory);
}
