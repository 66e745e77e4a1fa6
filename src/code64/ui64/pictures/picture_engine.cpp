// The picture engine's lookups and services: which module holds a picture, BMP files, the
// off-screen cache, colour adjustment and the palette, the comctl32 version, icons and the
// help file's language. The layers themselves are picture_layers.cpp.
#include "ui64/pictures/picture_engine.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "foundation/alloc.h"
#include "foundation/bitmap_file.h"
#include "foundation/context_records.h"
#include "foundation/languages.h"
#include "foundation/resource_strings.h"
#include "ui64/pictures/picture_state.h"
#include "ui64/printer/resource_paths.h"
#include "winsub/commctrl.h"
#include "winsub/memory.h"

namespace {
constexpr COLORREF ColourRef(LONG r, LONG g, LONG b) {
  return static_cast<COLORREF>(r) | static_cast<COLORREF>(g) << 8 | static_cast<COLORREF>(b) << 16;
}

constexpr PictureModuleRange kModuleRanges[] = {
    {8213, 10000, 1}, {6001, 6228, 0}, {6239, 6400, 0}, {7955, 7972, 0}, {7983, 7999, 0},
    {8101, 8169, 0},  {8184, 8212, 0}, {6229, 6238, 1}, {6401, 7954, 1}, {7973, 7982, 1},
    {8000, 8100, 1},  {8170, 8183, 1}, {0, 0, 0},
};

// BMP files: the header checks and the size of the pieces read.
constexpr DWORD kBmpPiece = 16384;
constexpr LONG kMaxBmpSide = 16384;
// The most pixel bytes a picture file may bring: 64 MB holds a 4096-dot square at 32 bits, far
// past any watermark or sample picture.
constexpr unsigned long long kMaxBmpBytes = 64ull << 20;

constexpr COLORREF kPaletteProbe = 0x00FF3333;
constexpr WORD kPaletteVersion = 0x300;
constexpr int kPaletteEntries = 256;

constexpr int kNeutralAdjustment = 50;
constexpr DWORD kDllVersionBytes = 20;

// The module of a range row, loaded on demand; null when it cannot be.
HMODULE ModuleOfRange(PrinterContext* context, const PictureModuleRange& range) {
  return range.secondModule ? GetSecondResourceModule(context) : GetResourceModule(context);
}

// The first module, in the ranges' order, that holds the id's range and can be loaded.
template <typename Load>
auto FromPictureModule(PrinterContext* context, int pictureId, Load load) -> decltype(load(HMODULE{})) {
  for (const PictureModuleRange* range = kModuleRanges; range->firstId; ++range) {
    if (pictureId < range->firstId || pictureId > range->lastId) continue;
    HMODULE module = ModuleOfRange(context, *range);
    if (module) return load(module);
  }
  return {};
}

// ---- BMP files -------------------------------------------------------------------------------

bool ReadAt(HFILE file, LONG offset, void* buffer, UINT bytes) {
  return _llseek(file, offset, FILE_BEGIN) == offset && _lread(file, buffer, bytes) == bytes;
}

bool ValidBmpHeader(const BITMAPINFOHEADER& h) {
  if (h.biSize != kInfoHeaderBytes || h.biWidth <= 0 || h.biWidth > kMaxBmpSide) return false;
  if (h.biHeight == 0 || h.biHeight < -kMaxBmpSide || h.biHeight > kMaxBmpSide) return false;
  if (h.biCompression != BI_RGB) return false;
  switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
      return h.biClrUsed <= (1u << h.biBitCount);
    case 16:
    case 24:
    case 32:
      return h.biClrUsed <= static_cast<DWORD>(kPaletteEntries);
    default:
      return false;
  }
}

// The header with its full colour table (2^bits entries up to 8 bits a pixel; entries the file
// does not hold stay 0); null when memory is short.
BITMAPINFO* ReadBmpHeader(HFILE file, const BITMAPINFOHEADER& h) {
  const DWORD full = h.biBitCount <= 8 ? (1u << h.biBitCount) : 0;
  const DWORD held = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : full) : h.biClrUsed;
  auto* info = static_cast<BITMAPINFO*>(AllocMem(kInfoHeaderBytes + 4 * full));
  if (!info) return nullptr;
  std::memcpy(&info->bmiHeader, &h, sizeof(h));
  info->bmiHeader.biClrUsed = 0;
  if (full) _lread(file, info->bmiColors, 4 * held);
  // The colours the file holds past the ones the picture uses are passed over.
  if (held > full) _llseek(file, static_cast<LONG>(4 * (held - full)), FILE_CURRENT);
  return info;
}

HBITMAP DeviceBitmapOf(const BITMAPINFO* info, HGLOBAL memory) {
  const void* bits = GlobalLock(memory);
  HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  HBITMAP bitmap = display && bits
                       ? CreateDIBitmap(display, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS)
                       : nullptr;
  if (display) DeleteDC(display);
  GlobalUnlock(memory);
  return bitmap;
}

// ---- Colour adjustment -----------------------------------------------------------------------

LONG Stretch(LONG value, LONG k) {
  return value > 128 ? ((128 - k) * value + 255 * k) / 128 : (k + 128) * value / 128;
}

LONG Clamp(LONG v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// ---- The palette -----------------------------------------------------------------------------

std::once_flag gPaletteTest;
int gPaletteDevice = 0;
LOGPALETTE* gPalette = nullptr;
std::mutex gPaletteLock;

void TestPaletteDevice() {
  HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  if (!display) return;
  gPaletteDevice = GetNearestColor(display, kPaletteProbe) != kPaletteProbe ? 1 : 0;
  DeleteDC(display);
}

LOGPALETTE* ProcessPalette() {
  std::lock_guard<std::mutex> guard(gPaletteLock);
  if (gPalette) return gPalette;
  auto* palette =
      static_cast<LOGPALETTE*>(AllocMem(sizeof(LOGPALETTE) + (kPaletteEntries - 1) * sizeof(PALETTEENTRY)));
  if (!palette) return nullptr;
  palette->palVersion = kPaletteVersion;
  palette->palNumEntries = kPaletteEntries;
  gPalette = palette;
  return gPalette;
}
}  // namespace

const PictureModuleRange* PictureModuleRanges() { return kModuleRanges; }

HMODULE GetSecondResourceModule(PrinterContext* context) {
  if (!context) return nullptr;
  if (context->secondResourceModule) return context->secondResourceModule;
  const WCHAR* path = SecondResourceDllPath(context);
  if (path && path[0]) context->secondResourceModule = LoadLibraryW(path);
  return context->secondResourceModule;
}

HBITMAP LoadPictureBitmap(PrinterContext* context, int pictureId) {
  return FromPictureModule(context, pictureId, [pictureId](HMODULE module) {
    return LoadBitmapW(module, MAKEINTRESOURCEW(pictureId & 0xFFFF));
  });
}

HGLOBAL FindPictureResource(PrinterContext* context, int pictureId, DWORD* size) {
  if (size) *size = 0;
  return FromPictureModule(context, pictureId, [pictureId, size](HMODULE module) -> HGLOBAL {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(pictureId & 0xFFFF), RT_BITMAP);
    if (!found) return nullptr;
    if (size) *size = SizeofResource(module, found);
    return LoadResource(module, found);
  });
}

HBITMAP LoadNamedPictureBitmap(PrinterContext* context, const WCHAR* name) {
  HMODULE module = name ? GetSecondResourceModule(context) : nullptr;
  return module ? LoadBitmapW(module, name) : nullptr;
}

HBITMAP LoadDibFile(const WCHAR* path, LONG* width, LONG* height) {
  if (width) *width = 0;
  if (height) *height = 0;
  HFILE file = HFILE_ERROR;
  if (!path || !OpenBmpFile(path, &file)) return nullptr;
  BITMAPINFOHEADER h{};
  DWORD bitsOffset = 0;
  HBITMAP bitmap = nullptr;
  if (ReadAt(file, kFileHeaderBytes, &h, sizeof(h)) && ValidBmpHeader(h) &&
      ReadAt(file, kBitsOffsetAt, &bitsOffset, sizeof(bitsOffset)) &&
      _llseek(file, static_cast<LONG>(kFileHeaderBytes + kInfoHeaderBytes), FILE_BEGIN) >= 0) {
    if (width) *width = h.biWidth;
    if (height) *height = h.biHeight;
    const unsigned long long stride =
        (static_cast<unsigned long long>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    const unsigned long long bytes =
        stride * static_cast<unsigned long long>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
    BITMAPINFO* info = bytes <= kMaxBmpBytes ? ReadBmpHeader(file, h) : nullptr;
    // The rows start where the file header says when that lies past the colours; a file
    // whose offset points back into its header reads the rows right after the colours.
    LONG here = info ? _llseek(file, 0, FILE_CURRENT) : -1;
    if (here >= 0 && bitsOffset > static_cast<DWORD>(here) && bitsOffset < 0x7FFFFFFFu)
      here = _llseek(file, static_cast<LONG>(bitsOffset), FILE_BEGIN);
    // A header claiming more rows than the file holds is refused before anything of that size
    // is allocated: a few bytes must not cost the claimed megabytes.
    LONG end = here >= 0 ? _llseek(file, 0, FILE_END) : -1;
    bool held = end >= here && here >= 0 && static_cast<unsigned long long>(end - here) >= bytes;
    if (held) _llseek(file, here, FILE_BEGIN);
    HGLOBAL memory = held ? GlobalAlloc(GPTR, static_cast<SIZE_T>(bytes)) : nullptr;
    if (memory) {
      info->bmiHeader.biSizeImage = static_cast<DWORD>(bytes);
      ReadBmpBits(file, memory, static_cast<DWORD>(bytes));
      bitmap = DeviceBitmapOf(info, memory);
      GlobalFree(memory);
    }
    FreeMem(info);
  }
  _lclose(file);
  return bitmap;
}

void ReadBmpBits(HFILE file, HGLOBAL memory, DWORD count) {
  auto* bits = static_cast<BYTE*>(GlobalLock(memory));
  if (!bits) return;
  DWORD offset = 0;
  while (offset < count) {
    DWORD piece = count - offset < kBmpPiece ? count - offset : kBmpPiece;
    _lread(file, bits + offset, piece);  // a short file leaves the rest zero
    offset += piece;
  }
  GlobalUnlock(memory);
}

void BeginPictureCache(PrinterContext* context) {
  PictureState* pictures = GetPictureState(context);
  if (!pictures) return;
  pictures->pictureCacheActive = 1;
  pictures->pictureCacheDc = nullptr;
  pictures->pictureDisplaced = nullptr;
  pictures->pictureBaseValid = 0;
  pictures->pictureBaseWidth = 0;
  pictures->pictureBaseHeight = 0;
}

void FlushPictureCache(PrinterContext* context, HWND window, const RECT* rect) {
  PictureState* pictures = FindPictureState(context);
  if (!pictures || (!window && !rect) || !pictures->pictureCacheActive) return;
  pictures->pictureCacheActive = 0;
  RECT out{};
  if (rect) {
    out = *rect;
  } else {
    GetClientRect(window, &out);
  }
  HDC cache = pictures->pictureCacheDc;
  HDC dc = pictures->paintDc ? pictures->paintDc : (window ? GetDC(window) : nullptr);
  if (dc && cache) {
    LONG w = out.right - out.left, h = out.bottom - out.top;
    if (pictures->pictureBaseValid == 1) {
      StretchBlt(dc, out.left, out.top, w, h, cache, 0, 0, pictures->pictureBaseWidth,
                 pictures->pictureBaseHeight, SRCCOPY);
    } else {
      BitBlt(dc, out.left, out.top, w, h, cache, 0, 0, SRCCOPY);
    }
  }
  if (dc && dc != pictures->paintDc) ReleaseDC(window, dc);
  pictures->pictureBaseValid = 0;
  if (cache) {
    HGDIOBJ bitmap = pictures->pictureDisplaced ? SelectObject(cache, pictures->pictureDisplaced) : nullptr;
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(cache);
  }
  pictures->pictureCacheDc = nullptr;
  pictures->pictureDisplaced = nullptr;
}

COLORREF AdjustPictureColor(PrinterContext* context, COLORREF colour, int grey) {
  PictureState* pictures = FindPictureState(context);
  if (!pictures) return colour;
  const LONG* a = pictures->pictureAdjustments;
  bool neutral = true;
  for (int i = 0; i < kPictureAdjustments; ++i) neutral = neutral && a[i] == kNeutralAdjustment;
  if (neutral) return colour;
  LONG r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  LONG y = (30 * r + 59 * g + 11 * b) / 100;
  const LONG br = a[0] - kNeutralAdjustment, sa = a[2] - kNeutralAdjustment;
  if (br != 0 || sa != 0) {
    LONG dr = r - y, db = b - y;
    if (br != 0) y = Stretch(y, 3 * br / 2);
    if (sa != 0) {
      dr = Stretch(dr, 3 * sa / 2);
      db = Stretch(db, 3 * sa / 2);
    }
    r = y + dr;
    g = y - 30 * dr / 59 - 11 * db / 59;
    b = y + db;
    if (r < 0) r = 0;
    if (g < 0) g = 0;
    if (b < 0) b = 0;
  }
  if (grey) {
    r = g = b = y;
  } else {
    r += a[3] - kNeutralAdjustment;
    g += a[4] - kNeutralAdjustment;
    b += a[5] - kNeutralAdjustment;
  }
  const LONG k = a[1] + kNeutralAdjustment;
  if (k != 100) {
    r = (2 * k + 56) * r / 256 + 100 - k;
    g = (2 * k + 56) * g / 256 + 100 - k;
    b = (2 * k + 56) * b / 256 + 100 - k;
  }
  return ColourRef(Clamp(r), Clamp(g), Clamp(b));
}

HPALETTE UpdatePicturePalette(HDC dc, int index, COLORREF colour) {
  std::call_once(gPaletteTest, TestPaletteDevice);
  if (!dc) return reinterpret_cast<HPALETTE>(static_cast<uintptr_t>(gPaletteDevice));
  if (gPaletteDevice != 1) return nullptr;
  LOGPALETTE* palette = ProcessPalette();
  if (!palette) return nullptr;
  if (index >= 0) {
    if (index < kPaletteEntries)
      palette->palPalEntry[index] = PALETTEENTRY{GetRValue(colour), GetGValue(colour), GetBValue(colour), 0};
    return nullptr;
  }
  HPALETTE created = CreatePalette(palette);
  if (!created) return nullptr;
  HPALETTE displaced = SelectPalette(dc, created, FALSE);
  RealizePalette(dc);
  return displaced;
}

int GetCommonControlsVersion() {
  HMODULE library = LoadLibraryW(u"comctl32.dll");
  if (!library) return 0;
  auto getVersion = winsub::ProcAs<DLLGETVERSIONPROC>(GetProcAddress(library, "DllGetVersion"));
  int version = 0;
  DLLVERSIONINFO info{};
  info.cbSize = kDllVersionBytes;
  if (getVersion && getVersion(&info) >= 0)
    version = static_cast<int>(info.dwMajorVersion * 100 + info.dwMinorVersion);
  FreeLibrary(library);
  return version;
}

void DrawResourceIcon(PrinterContext* context, HDC dc, int x, int y, int iconId) {
  HMODULE module = dc ? GetResourceModule(context) : nullptr;
  if (!module) return;
  HICON icon = LoadIconW(module, MAKEINTRESOURCEW(iconId & 0xFFFF));
  if (!icon) return;
  DrawIcon(dc, x, y, icon);
  DestroyIcon(icon);
}

void DrawResourceIconOnWindow(PrinterContext* context, HWND window, int iconId) {
  HDC dc = window ? GetDC(window) : nullptr;
  if (!dc) return;
  DrawResourceIcon(context, dc, 0, 0, iconId);
  ReleaseDC(window, dc);
}

SHORT GetHelpFileLanguage(PrinterContext* context) {
  ContextWorkArea* area = context ? context->workArea : nullptr;
  if (!area || !HelpFileBaseName(area->scratchText, kScratchTextChars, context))
    return kDefaultLanguageNumber;
  return static_cast<SHORT>(LanguageIdFromFileName(area->scratchText, context));
}

const WCHAR* GetHelpFileLanguageCode(PrinterContext* context) {
  ContextWorkArea* area = context ? context->workArea : nullptr;
  if (!area) return u"us";
  const char* code = HelpFileBaseName(area->scratchText, kScratchTextChars, context)
                         ? HelpFileLanguageCode(area->scratchText, context)
                         : "us";
  int i = 0;
  for (; code && code[i] && i < 2; ++i) area->scratchText[i] = static_cast<WCHAR>(code[i]);
  area->scratchText[i] = 0;
  return area->scratchText;
}

COLORREF PictureSelectionTint() {
  // One part highlight to four parts window colour, channel by channel: light enough that the
  // picture's own light greys and whites still stand out.
  COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  COLORREF window = GetSysColor(COLOR_WINDOW);
  COLORREF tint = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    DWORD mixed = (((highlight >> shift) & 0xFF) + 4 * ((window >> shift) & 0xFF)) / 5;
    tint |= mixed << shift;
  }
  return tint;
}

void DrawPictureSelectionFrame(HDC dc, const RECT* rect, bool greyed) {
  if (!dc || !rect) return;
  HBRUSH brush = CreateSolidBrush(GetSysColor(greyed ? COLOR_GRAYTEXT : COLOR_HIGHLIGHT));
  RECT edge = *rect;
  for (int i = 0; i < kPictureSelectionFrameWidth; ++i) {
    FrameRect(dc, &edge, brush);
    InflateRect(&edge, -1, -1);
  }
  DeleteObject(brush);
}

COLORREF GreyedPictureColour(COLORREF colour, COLORREF face) {
  if (colour == face) return face;
  auto channel = [](COLORREF c, int shift) { return (c >> shift) & 0xFFu; };
  // The eye's weights of red, green and blue.
  DWORD bright = (30 * channel(colour, 0) + 59 * channel(colour, 8) + 11 * channel(colour, 16)) / 100;
  DWORD high = std::max({channel(colour, 0), channel(colour, 8), channel(colour, 16)});
  DWORD low = std::min({channel(colour, 0), channel(colour, 8), channel(colour, 16)});
  DWORD strength = high - low;
  // A strong colour is a picture's mark (a binding edge, a staple) drawn where the outline would
  // be: by brightness alone it would wash as light as the black outline or lighter, and pictures
  // that differ only by their mark would read alike. So the stronger a colour, the darker its
  // grey and the less it is washed: a grey keeps half the face, a full colour a quarter.
  DWORD dark = bright * (255 - strength) / 255;
  DWORD keep = 510 + strength;
  DWORD wash = 510 - strength;
  COLORREF grey = 0;
  for (int shift = 0; shift < 24; shift += 8)
    grey |= ((dark * keep + channel(face, shift) * wash + 510) / 1020) << shift;
  return grey;
}

void GreyPictureBits(uint8_t* bits, size_t count, COLORREF face) {
  if (!bits) return;
  for (size_t i = 0; i < count; ++i) {
    uint8_t* pixel = bits + 4 * i;
    COLORREF colour =
        pixel[2] | (static_cast<COLORREF>(pixel[1]) << 8) | (static_cast<COLORREF>(pixel[0]) << 16);
    COLORREF grey = GreyedPictureColour(colour, face);
    pixel[2] = static_cast<uint8_t>(grey & 0xFF);
    pixel[1] = static_cast<uint8_t>((grey >> 8) & 0xFF);
    pixel[0] = static_cast<uint8_t>((grey >> 16) & 0xFF);
  }
}
