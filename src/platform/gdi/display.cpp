// The display: one virtual screen for the process, made on first use, that the screen DC and
// the window DCs draw on. A window DC is a view of the screen: its (0, 0) is the window's
// origin and it draws only inside the area the window manager names for it.
#include <atomic>
#include <cmath>
#include <mutex>

#include "dc_internal.h"
#include "window_dc.h"
#include "winsub/errors.h"

namespace winsub::gdi {
namespace {
constexpr LONG kScreenWidth = 1024;
constexpr LONG kScreenHeight = 768;
constexpr INT kScreenBits = 32;
constexpr INT kScreenDpi = 96;
constexpr double kMillimetresPerInch = 25.4;

// A fixed handle that no allocation ever has.
const HWND kDesktopWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10010));

std::mutex gScreenLock;
std::atomic<HSURF> gScreen{nullptr};
std::atomic<WindowAreaQuery> gWindowAreaQuery{nullptr};

RECTL Intersect(const RECTL& a, const RECTL& b) {
  return RECTL{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}

// The screen's bitmap is made when something first draws on it or reads it: a DC taken only to
// list fonts or measure text costs no screen.
HDC NewDisplayDc(HWND window, POINTL origin, RECTL visible, bool released) {
  auto* dc = new Dc();
  dc->display = true;
  dc->released = released;
  dc->window = window;
  dc->origin = origin;
  dc->visible = Intersect(visible, RECTL{0, 0, kScreenWidth, kScreenHeight});
  InitDcAttributes(dc);
  RegisterMemoryDc(dc);
  return reinterpret_cast<HDC>(dc);
}

HDC WindowDc(HWND hwnd, bool wholeWindow) {
  if (!hwnd || hwnd == kDesktopWindow) return CreateScreenDc(true);
  WindowAreaQuery query = gWindowAreaQuery.load();
  WindowArea area;
  if (!query || !query(hwnd, wholeWindow, &area)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return OpenWindowDc(hwnd, area);
}
}  // namespace

HSURF ScreenSurface() {
  HSURF screen = gScreen.load(std::memory_order_acquire);
  if (screen) return screen;
  std::lock_guard<std::mutex> guard(gScreenLock);
  screen = gScreen.load(std::memory_order_relaxed);
  if (!screen) {
    screen = winsub::ddi::CreateBitmapWithPalette(kScreenWidth, kScreenHeight, BMF_32BPP, BMF_TOPDOWN);
    gScreen.store(screen, std::memory_order_release);
  }
  return screen;
}

long long PermanentSurfaces() { return gScreen.load() ? 1 : 0; }

HDC CreateScreenDc(bool released) {
  return NewDisplayDc(nullptr, POINTL{0, 0}, RECTL{0, 0, kScreenWidth, kScreenHeight}, released);
}

INT RasterDeviceCaps(Dc* dc, INT index) {
  switch (index) {
    case BITSPIXEL: {
      if (dc->display) return kScreenBits;
      SURFOBJ* so = TargetOf(dc);
      return so ? static_cast<INT>(BitsPerPixel(so->iBitmapFormat)) : 1;
    }
    case PLANES:
      return 1;
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZRES:
      return kScreenWidth;
    case VERTRES:
      return kScreenHeight;
    case HORZSIZE:
      return static_cast<INT>(std::lround(kScreenWidth * kMillimetresPerInch / kScreenDpi));
    case VERTSIZE:
      return static_cast<INT>(std::lround(kScreenHeight * kMillimetresPerInch / kScreenDpi));
    case LOGPIXELSX:
    case LOGPIXELSY:
      return kScreenDpi;
  }
  return 0;
}

void SetWindowAreaQuery(WindowAreaQuery query) { gWindowAreaQuery.store(query); }

HDC OpenWindowDc(HWND hwnd, const WindowArea& area) {
  const RECTL& origin = area.originRect;
  return NewDisplayDc(hwnd, POINTL{origin.left, origin.top}, Intersect(area.clipRect, origin), true);
}
}  // namespace winsub::gdi

using namespace winsub::gdi;

WINSUB_API HWND GetDesktopWindow(void) { return kDesktopWindow; }

WINSUB_API HDC GetDC(HWND hwnd) { return WindowDc(hwnd, false); }

WINSUB_API HDC GetWindowDC(HWND hwnd) { return WindowDc(hwnd, true); }

WINSUB_API INT ReleaseDC(HWND, HDC hdc) {
  Dc* dc = DcOf(hdc);
  if (!dc || !dc->released) return 0;
  DeleteDC(hdc);
  return 1;
}
