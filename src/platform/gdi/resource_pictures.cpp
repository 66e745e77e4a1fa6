// Pictures of resource modules and packed DIBs: bitmaps loaded from RT_BITMAP (uncompressed
// or run-length encoded), device bitmaps made from DIBs, logical palettes and the display's
// nearest colour, and icons in winsub's own format.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "dc_internal.h"
#include "winsub/errors.h"
#include "winsub/machine.h"
#include "winsub/resources.h"

// gdi.h names an icon by its handle's struct, so that GDI needs no window-system header.
using IconHandle = struct HICON__*;

namespace winsub::gdi {
namespace {
constexpr DWORD kMaxPictureSide = 16384;

// A packed DIB checked against the bytes that hold it: the header, the colour table it
// declares and rows that fit.
struct PackedDib {
  const BITMAPINFO* info = nullptr;
  const BYTE* bits = nullptr;
  size_t bitsBytes = 0;  // what the data holds after the colour table
  DibLayout layout;
};

bool ReadPackedDib(const BYTE* data, size_t size, PackedDib* dib) {
  if (!data || size < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER header;
  std::memcpy(&header, data, sizeof(header));
  if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biPlanes != 1) return false;
  if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN) return false;
  if (static_cast<DWORD>(header.biWidth) > kMaxPictureSide ||
      static_cast<DWORD>(header.biHeight < 0 ? -header.biHeight : header.biHeight) > kMaxPictureSide)
    return false;
  const bool rle = header.biCompression == BI_RLE8 || header.biCompression == BI_RLE4;
  if (rle && (header.biHeight < 0 || header.biBitCount != (header.biCompression == BI_RLE8 ? 8 : 4)))
    return false;
  if (!rle && header.biCompression != BI_RGB) return false;
  // The layout of the same picture uncompressed: colour table and row sizes.
  BITMAPINFOHEADER plain = header;
  plain.biCompression = BI_RGB;
  std::vector<BYTE> probe(sizeof(BITMAPINFO));
  std::memcpy(probe.data(), &plain, sizeof(plain));
  if (!DibLayoutOf(reinterpret_cast<const BITMAPINFO*>(probe.data()), &dib->layout)) return false;
  if (dib->layout.headerBytes > size) return false;
  dib->info = reinterpret_cast<const BITMAPINFO*>(data);
  dib->bits = data + dib->layout.headerBytes;
  dib->bitsBytes = size - static_cast<size_t>(dib->layout.headerBytes);
  // Uncompressed rows must all be there; a run-length stream ends where its data ends.
  return rle || dib->bitsBytes >= dib->layout.bitsBytes;
}

void PutIndex(std::vector<BYTE>& rows, const DibLayout& layout, int bits, LONG x, LONG y, BYTE index) {
  if (x < 0 || y < 0 || x >= layout.width || y >= layout.height) return;
  BYTE* row = rows.data() + static_cast<size_t>(static_cast<unsigned long long>(y) * layout.stride);
  if (bits == 8) {
    row[x] = index;
    return;
  }
  BYTE& cell = row[x / 2];
  cell = (x & 1) ? static_cast<BYTE>((cell & 0xF0) | (index & 0x0F))
                 : static_cast<BYTE>((cell & 0x0F) | (index << 4));
}

// Run-length rows into bottom-up uncompressed rows; a stream cut short leaves the rest 0.
void DecodeRle(const PackedDib& dib, int bits, std::vector<BYTE>* out) {
  const DibLayout& layout = dib.layout;
  out->assign(layout.bitsBytes, 0);
  const BYTE* p = dib.bits;
  const BYTE* end = dib.bits + dib.bitsBytes;
  LONG x = 0, y = 0;
  while (end - p >= 2 && y < layout.height) {
    BYTE count = p[0], value = p[1];
    p += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i) {
        BYTE index = bits == 8 ? value : static_cast<BYTE>((i & 1) ? value & 0x0F : value >> 4);
        PutIndex(*out, layout, bits, x++, y, index);
      }
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of picture
      break;
    } else if (value == 2) {  // move
      if (end - p < 2) break;
      x += p[0];
      y += p[1];
      p += 2;
    } else {  // literal pixels, padded to a 16-bit boundary
      size_t bytes = bits == 8 ? value : (value + 1u) / 2;
      if (static_cast<size_t>(end - p) < bytes) break;
      for (int i = 0; i < value; ++i) {
        BYTE index = bits == 8 ? p[i] : static_cast<BYTE>((i & 1) ? p[i / 2] & 0x0F : p[i / 2] >> 4);
        PutIndex(*out, layout, bits, x++, y, index);
      }
      p += bytes + (bytes & 1);
    }
  }
}

// The DIB's header and colour table as an uncompressed header, with its rows.
struct PlainDib {
  std::vector<BYTE> header;
  std::vector<BYTE> rows;
  const void* bits = nullptr;
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(header.data()); }
};

void MakePlain(const PackedDib& dib, PlainDib* plain) {
  const BYTE* start = reinterpret_cast<const BYTE*>(dib.info);
  plain->header.assign(start, start + dib.layout.headerBytes);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(plain->header.data());
  const DWORD compression = header->biCompression;
  header->biCompression = BI_RGB;
  header->biSizeImage = dib.layout.bitsBytes;
  if (compression == BI_RGB) {
    plain->bits = dib.bits;
    return;
  }
  DecodeRle(dib, compression == BI_RLE8 ? 8 : 4, &plain->rows);
  plain->bits = plain->rows.data();
}

// A bitmap compatible with the DC (the screen's when null) holding the DIB's picture.
HBITMAP BitmapFromPlain(HDC hdc, const PlainDib& plain, LONG width, LONG height) {
  HDC screen = hdc ? nullptr : CreateScreenDc(false);
  HDC like = hdc ? hdc : screen;
  HBITMAP bitmap = like ? CreateCompatibleBitmap(like, width, height) : nullptr;
  HDC memory = bitmap ? CreateCompatibleDC(like) : nullptr;
  if (memory) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    SetDIBitsToDevice(memory, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), plain.bits, plain.info(), DIB_RGB_COLORS);
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  if (screen) DeleteDC(screen);
  return bitmap;
}

// ---- Palettes ------------------------------------------------------------------------------

GdiObj* DefaultPalette() {
  static GdiObj* palette = [] {
    auto* obj = new GdiObj();
    obj->kind = kGdiPalette;
    obj->stock = true;
    const COLORREF basics[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                               0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                               0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    obj->paletteColors.assign(std::begin(basics), std::end(basics));
    RegisterSystemObject(obj);
    return obj;
  }();
  return palette;
}

// The colour levels of the fixed palette a palette display offers: 8 of red, 8 of green and 4
// of blue make its 256 entries.
BYTE NearestLevel(BYTE value, int levels) {
  int step = 255 / (levels - 1);
  int level = (value + step / 2) / step;
  return static_cast<BYTE>(std::min(255, level * 255 / (levels - 1)));
}

// ---- Icons ---------------------------------------------------------------------------------

// winsub's icon: "WSICON1" and a zero, u32 width, u32 height, then width x height u32 pixels
// 0x00RRGGBB from the top row down, then one byte a pixel, 1 where the icon is transparent.
constexpr char kIconMagic[8] = {'W', 'S', 'I', 'C', 'O', 'N', '1', 0};
constexpr DWORD kMaxIconSide = 256;

struct Icon {
  LONG width = 0, height = 0;
  std::vector<DWORD> pixels;
  std::vector<BYTE> transparent;
};

std::mutex gIconLock;
std::map<IconHandle, Icon*>& Icons() {
  static auto* icons = new std::map<IconHandle, Icon*>;
  return *icons;
}

bool ReadIcon(const BYTE* data, size_t size, Icon* icon) {
  if (!data || size < 16 || std::memcmp(data, kIconMagic, 8) != 0) return false;
  DWORD width, height;
  std::memcpy(&width, data + 8, 4);
  std::memcpy(&height, data + 12, 4);
  if (width == 0 || height == 0 || width > kMaxIconSide || height > kMaxIconSide) return false;
  size_t count = static_cast<size_t>(width) * height;
  if (size < 16 + count * 5) return false;
  icon->width = static_cast<LONG>(width);
  icon->height = static_cast<LONG>(height);
  icon->pixels.resize(count);
  std::memcpy(icon->pixels.data(), data + 16, count * 4);
  icon->transparent.assign(data + 16 + count * 4, data + 16 + count * 5);
  return true;
}

Icon* FindIcon(IconHandle handle) {
  std::lock_guard<std::mutex> guard(gIconLock);
  auto found = Icons().find(handle);
  return found == Icons().end() ? nullptr : found->second;
}

// A top-down 32-bit DIB header of the size.
BITMAPINFO RowsHeader(LONG width, LONG height) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  return info;
}
}  // namespace
}  // namespace winsub::gdi

using namespace winsub::gdi;

WINSUB_API HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                                  const BITMAPINFO* pbmi, UINT iUsage) {
  if (!pbmih || pbmih->biWidth <= 0 || pbmih->biHeight == 0 || pbmih->biHeight == INT32_MIN ||
      (hdc && !DcOf(hdc))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const LONG width = pbmih->biWidth;
  const LONG height = pbmih->biHeight < 0 ? -pbmih->biHeight : pbmih->biHeight;
  if (!(flInit & CBM_INIT)) {
    HDC screen = hdc ? nullptr : CreateScreenDc(false);
    HBITMAP bitmap = CreateCompatibleBitmap(hdc ? hdc : screen, width, height);
    if (screen) DeleteDC(screen);
    return bitmap;
  }
  if (!pjBits || !pbmi || iUsage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The caller vouches for the rows' size; a compressed stream is read up to biSizeImage.
  PackedDib dib;
  DibLayout layout;
  BITMAPINFOHEADER plainHeader = pbmi->bmiHeader;
  plainHeader.biCompression = BI_RGB;
  std::vector<BYTE> probe(sizeof(BITMAPINFO));
  std::memcpy(probe.data(), &plainHeader, sizeof(plainHeader));
  if (!DibLayoutOf(reinterpret_cast<const BITMAPINFO*>(probe.data()), &layout)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool rle = pbmi->bmiHeader.biCompression == BI_RLE8 || pbmi->bmiHeader.biCompression == BI_RLE4;
  std::vector<BYTE> packed(static_cast<size_t>(layout.headerBytes));
  std::memcpy(packed.data(), pbmi, packed.size());
  size_t bitsBytes = rle ? pbmi->bmiHeader.biSizeImage : layout.bitsBytes;
  packed.insert(packed.end(), static_cast<const BYTE*>(pjBits), static_cast<const BYTE*>(pjBits) + bitsBytes);
  if (!ReadPackedDib(packed.data(), packed.size(), &dib)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  PlainDib plain;
  MakePlain(dib, &plain);
  return BitmapFromPlain(hdc, plain, width, height);
}

WINSUB_API HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
  HRSRC found = hInstance ? FindResourceW(hInstance, lpBitmapName, RT_BITMAP) : nullptr;
  HGLOBAL data = found ? LoadResource(hInstance, found) : nullptr;
  if (!data) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  PackedDib dib;
  if (!ReadPackedDib(static_cast<const BYTE*>(LockResource(data)), SizeofResource(hInstance, found), &dib)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  PlainDib plain;
  MakePlain(dib, &plain);
  return BitmapFromPlain(nullptr, plain, dib.layout.width, dib.layout.height);
}

WINSUB_API HPALETTE CreatePalette(const LOGPALETTE* plpal) {
  if (!plpal || plpal->palVersion != 0x300 || plpal->palNumEntries == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* obj = new GdiObj();
  obj->kind = kGdiPalette;
  for (WORD i = 0; i < plpal->palNumEntries; ++i) {
    const PALETTEENTRY& e = plpal->palPalEntry[i];
    obj->paletteColors.push_back(static_cast<COLORREF>(e.peRed) | static_cast<COLORREF>(e.peGreen) << 8 |
                                 static_cast<COLORREF>(e.peBlue) << 16);
  }
  return reinterpret_cast<HPALETTE>(RegisterGdiObject(obj));
}

WINSUB_API HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL) {
  Dc* dc = DcOf(hdc);
  GdiObj* palette = ObjOf(reinterpret_cast<HGDIOBJ>(hPal));
  if (!dc || !palette || palette->kind != kGdiPalette) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  GdiObj* old = dc->palette ? dc->palette : DefaultPalette();
  dc->palette = palette == DefaultPalette() ? nullptr : palette;
  if (!palette->stock) ++palette->selected;
  if (!old->stock) --old->selected;
  return reinterpret_cast<HPALETTE>(reinterpret_cast<HGDIOBJ>(old));
}

// The display keeps 32 bits a pixel: realising maps nothing, and answers the entries that a
// palette display would have taken.
WINSUB_API UINT RealizePalette(HDC hdc) {
  Dc* dc = DcOf(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return GDI_ERROR;
  }
  return dc->palette ? static_cast<UINT>(dc->palette->paletteColors.size()) : 0;
}

WINSUB_API COLORREF GetNearestColor(HDC hdc, COLORREF color) {
  if (!DcOf(hdc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return CLR_INVALID;
  }
  color &= 0x00FFFFFF;
  if (winsub::machine::GetSettingInt("ui.palette_device", 0) != 1) return color;
  return static_cast<COLORREF>(NearestLevel(GetRValue(color), 8)) |
         static_cast<COLORREF>(NearestLevel(GetGValue(color), 8)) << 8 |
         static_cast<COLORREF>(NearestLevel(GetBValue(color), 4)) << 16;
}

WINSUB_API IconHandle LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
  HRSRC found = hInstance ? FindResourceW(hInstance, lpIconName, RT_ICON) : nullptr;
  HGLOBAL data = found ? LoadResource(hInstance, found) : nullptr;
  auto* icon = new Icon();
  if (!data ||
      !ReadIcon(static_cast<const BYTE*>(LockResource(data)), SizeofResource(hInstance, found), icon)) {
    delete icon;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // Loading the same icon twice gives two handles; DestroyIcon frees one.
  static unsigned long long next = 0x7100;
  std::lock_guard<std::mutex> guard(gIconLock);
  IconHandle handle = reinterpret_cast<IconHandle>(static_cast<uintptr_t>(++next) << 4);
  Icons()[handle] = icon;
  return handle;
}

WINSUB_API BOOL DestroyIcon(IconHandle hIcon) {
  std::lock_guard<std::mutex> guard(gIconLock);
  auto found = Icons().find(hIcon);
  if (found == Icons().end()) return FALSE;
  delete found->second;
  Icons().erase(found);
  return TRUE;
}

// Each opaque run of a row is one blit of the icon's pixels: the transparent ones leave the
// DC as it was.
WINSUB_API BOOL DrawIcon(HDC hDC, INT X, INT Y, IconHandle hIcon) {
  Icon* icon = FindIcon(hIcon);
  if (!DcOf(hDC) || !icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  BITMAPINFO info = RowsHeader(icon->width, 1);
  for (LONG y = 0; y < icon->height; ++y) {
    const DWORD* row = icon->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(icon->width);
    const BYTE* clear = icon->transparent.data() + static_cast<size_t>(y) * static_cast<size_t>(icon->width);
    for (LONG x = 0; x < icon->width;) {
      if (clear[x]) {
        ++x;
        continue;
      }
      LONG start = x;
      while (x < icon->width && !clear[x]) ++x;
      std::vector<DWORD> run(row + start, row + x);
      info.bmiHeader.biWidth = x - start;
      SetDIBitsToDevice(hDC, X + start, Y + y, static_cast<DWORD>(x - start), 1, 0, 0, 0, 1, run.data(),
                        &info, DIB_RGB_COLORS);
    }
  }
  return TRUE;
}

// The arc runs counter-clockwise from the radial through the start point to the radial
// through the end point, as a polyline of short chords (a path takes them as lines).
WINSUB_API BOOL Arc(HDC hdc, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4, INT y4) {
  if (!DcOf(hdc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
  const double rx = std::abs(x2 - x1) / 2.0, ry = std::abs(y2 - y1) / 2.0;
  if (rx < 0.5 || ry < 0.5) return TRUE;
  const double start = std::atan2(-(y3 - cy) / ry, (x3 - cx) / rx);
  double end = std::atan2(-(y4 - cy) / ry, (x4 - cx) / rx);
  constexpr double kTurn = 6.283185307179586;
  if (end <= start) end += kTurn;
  const int chords = std::max(8, static_cast<int>((end - start) * std::max(rx, ry) / 2.0));
  std::vector<POINT> points(static_cast<size_t>(chords) + 1);
  for (int i = 0; i <= chords; ++i) {
    double angle = start + (end - start) * i / chords;
    points[static_cast<size_t>(i)] = POINT{static_cast<LONG>(std::lround(cx + rx * std::cos(angle))),
                                           static_cast<LONG>(std::lround(cy - ry * std::sin(angle)))};
  }
  return Polyline(hdc, points.data(), static_cast<INT>(points.size()));
}
