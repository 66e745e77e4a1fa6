// Pictures of windows: the tree painted into the screen in z-order and read back through a
// memory DC, so that what a test or a person looks at is what the windows drew.
#include "winsub/window_picture.h"

#include <algorithm>

#include "winsub/gdi.h"
#include "winsub/host.h"
#include "winsub/host/user_host.h"

namespace winsub::host::ui {
namespace {
constexpr int kPixelBytes = 4;  // the memory copy is 32 bits a pixel, blue first

// Children in z-order, the bottom one first (GW_CHILD gives the top one).
std::vector<HWND> ChildrenBottomFirst(HWND hwnd) {
  std::vector<HWND> children;
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  std::reverse(children.begin(), children.end());
  return children;
}

void PaintTree(HWND hwnd) {
  if (!IsWindowVisible(hwnd)) return;
  SendMessageW(hwnd, WM_NCPAINT, 1, 0);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  for (HWND child : ChildrenBottomFirst(hwnd)) PaintTree(child);
}

bool ScreenArea(HWND hwnd, bool clientOnly, RECT* area) {
  RECT rect{};
  if (clientOnly) {
    if (!GetClientRect(hwnd, &rect)) return false;
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  } else if (!GetWindowRect(hwnd, &rect)) {
    return false;
  }
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return IntersectRect(area, &rect, &screen) != FALSE;
}

// Copies the screen's area into a top-down 32-bit DIB section and takes its colours.
bool CopyScreenArea(const RECT& area, std::vector<uint8_t>* rgb) {
  LONG width = area.right - area.left;
  LONG height = area.bottom - area.top;
  HDC screen = GetDC(nullptr);
  if (!screen) return false;
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = memory ? CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  bool copied = false;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    copied = BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY) != FALSE;
    const auto* pixels = static_cast<const uint8_t*>(bits);
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    rgb->resize(count * 3);
    for (size_t i = 0; copied && i < count; ++i) {
      (*rgb)[i * 3] = pixels[i * kPixelBytes + 2];
      (*rgb)[i * 3 + 1] = pixels[i * kPixelBytes + 1];
      (*rgb)[i * 3 + 2] = pixels[i * kPixelBytes];
    }
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return copied;
}
}  // namespace

bool RenderWindow(HWND hwnd) {
  if (!IsWindow(hwnd) || !IsWindowVisible(hwnd)) return false;
  PaintTree(hwnd);
  winsub::user::PumpMessages();
  return true;
}

bool ReadWindowPixels(HWND hwnd, bool clientOnly, uint32_t* width, uint32_t* height,
                      std::vector<uint8_t>* rgb) {
  RECT area{};
  if (!IsWindow(hwnd) || !ScreenArea(hwnd, clientOnly, &area)) return false;
  if (!CopyScreenArea(area, rgb)) return false;
  *width = static_cast<uint32_t>(area.right - area.left);
  *height = static_cast<uint32_t>(area.bottom - area.top);
  return true;
}

bool WriteWindowPicture(HWND hwnd, const std::string& path, bool clientOnly) {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  if (!RenderWindow(hwnd) || !ReadWindowPixels(hwnd, clientOnly, &width, &height, &rgb)) return false;
  return WritePng(path, width, height, rgb.data());
}
}  // namespace winsub::host::ui
