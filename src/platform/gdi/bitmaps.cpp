// Device-dependent bitmaps of the display (32 bits) and monochrome ones, and what GetObjectW
// tells of bitmaps and fonts.
#include <algorithm>
#include <cstring>

#include "dc_internal.h"
#include "winsub/errors.h"

namespace winsub::gdi {
namespace {
// Bits past this are refused as an allocation that would fail: no dialog needs a bitmap of
// a quarter of a gigabyte, and a size that large is a caller's error.
constexpr unsigned long long kMaxBitmapBytes = 256ull << 20;

// A device bitmap's rows, as CreateBitmap takes and GetObjectW reports them, are padded to 16 bits.
LONG DeviceRowBytes(LONG width, ULONG bits) {
  return static_cast<LONG>((width * static_cast<long long>(bits) + 15) / 16 * 2);
}

HBITMAP NewDeviceBitmap(LONG width, LONG height, ULONG format, const void* bits) {
  const ULONG depth = BitsPerPixel(format);
  const unsigned long long stride = (static_cast<unsigned long long>(width) * depth + 31) / 32 * 4;
  if (stride > kMaxBitmapBytes / static_cast<unsigned long long>(height)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HSURF surface = winsub::ddi::CreateBitmapWithPalette(width, height, format, BMF_TOPDOWN);
  if (!surface) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (bits) {
    SURFOBJ* so = EngLockSurface(surface);
    const LONG rowBytes = DeviceRowBytes(width, depth);
    const size_t copied = static_cast<size_t>((width * static_cast<long long>(depth) + 7) / 8);
    for (LONG y = 0; y < height; ++y)
      std::memcpy(static_cast<BYTE*>(so->pvScan0) + static_cast<ptrdiff_t>(y) * so->lDelta,
                  static_cast<const BYTE*>(bits) + static_cast<ptrdiff_t>(y) * rowBytes, copied);
  }
  auto* obj = new GdiObj();
  obj->kind = kGdiBitmap;
  obj->surface = surface;
  obj->deviceBitmap = true;
  return RegisterGdiObject(obj);
}

INT BitmapObject(GdiObj* obj, INT c, LPVOID pv) {
  if (!pv) return sizeof(BITMAP);
  SURFOBJ* so = EngLockSurface(obj->surface);
  if (!so || c < static_cast<INT>(sizeof(BITMAP))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const ULONG depth = BitsPerPixel(so->iBitmapFormat);
  BITMAP bitmap = {};
  bitmap.bmWidth = so->sizlBitmap.cx;
  bitmap.bmHeight = so->sizlBitmap.cy;
  bitmap.bmWidthBytes = obj->deviceBitmap ? DeviceRowBytes(so->sizlBitmap.cx, depth) : std::abs(so->lDelta);
  bitmap.bmPlanes = 1;
  bitmap.bmBitsPixel = static_cast<WORD>(depth);
  bitmap.bmBits = obj->deviceBitmap ? nullptr : so->pvBits;
  std::memcpy(pv, &bitmap, sizeof bitmap);
  return sizeof(BITMAP);
}

// A shorter buffer takes the first bytes of the LOGFONTW, as GDI gives them.
INT FontObject(GdiObj* obj, INT c, LPVOID pv) {
  if (!pv) return sizeof(LOGFONTW);
  if (c <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const INT n = std::min<INT>(c, sizeof(LOGFONTW));
  std::memcpy(pv, &obj->logfont, static_cast<size_t>(n));
  return n;
}
}  // namespace
}  // namespace winsub::gdi

using namespace winsub::gdi;

WINSUB_API HBITMAP CreateBitmap(INT nWidth, INT nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  if (nWidth < 0 || nHeight < 0 || nPlanes != 1 || (nBitCount != 1 && nBitCount != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (nWidth == 0 || nHeight == 0) return NewDeviceBitmap(1, 1, BMF_1BPP, nullptr);
  return NewDeviceBitmap(nWidth, nHeight, nBitCount == 1 ? BMF_1BPP : BMF_32BPP, lpBits);
}

WINSUB_API HBITMAP CreateCompatibleBitmap(HDC hdc, INT cx, INT cy) {
  Dc* dc = DcOf(hdc);
  if (!dc || cx < 0 || cy < 0) {
    SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (cx == 0 || cy == 0) return NewDeviceBitmap(1, 1, BMF_1BPP, nullptr);
  SURFOBJ* so = dc->printer || dc->display ? nullptr : TargetOf(dc);
  const bool monochrome = so && so->iBitmapFormat == BMF_1BPP;
  return NewDeviceBitmap(cx, cy, monochrome ? BMF_1BPP : BMF_32BPP, nullptr);
}

WINSUB_API INT GetObjectW(HANDLE h, INT c, LPVOID pv) {
  GdiObj* obj = ObjOf(reinterpret_cast<HGDIOBJ>(h));
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (obj->kind == kGdiBitmap) return BitmapObject(obj, c, pv);
  if (obj->kind == kGdiFont) return FontObject(obj, c, pv);
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}
