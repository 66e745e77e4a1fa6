// Until display GDI gives windows their own DCs, a window DC is the screen DC: the window
// manager builds and runs without it. Display GDI's definitions replace these.
#include "gdi/window_dc.h"

namespace winsub::gdi {
__attribute__((weak)) void SetWindowAreaQuery(WindowAreaQuery query) { (void)query; }
__attribute__((weak)) HDC OpenWindowDc(HWND hwnd, const WindowArea& area) {
  (void)hwnd;
  (void)area;
  return GetDC(nullptr);
}
}  // namespace winsub::gdi
