// The drawing surface: a band bitmap on the banded path, a device surface on the vector path.
#include "ddi/device_caps.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"

namespace {
// About 300 KB of 1-bit rows, in whole multiples of 32 rows, never taller than the page.
LONG BandRows(LONG width, LONG length) {
  // A width of 4960 gives 620 bytes per row, 307200 / 620 = 495 rows, cut to 480 and raised to
  // 512. The added 32 keeps at least one group for very wide pages.
  int64_t bytesPerRow = ((int64_t{width} + 31) / 32) * 4;
  int64_t rows = (307200 / bytesPerRow) / 32 * 32 + 32;
  return static_cast<LONG>(rows < length ? rows : length);
}
}  // namespace

// The guard also prevents a division by zero, since a width of 0 gives 0 bytes per row.
LONG BandHeight(LONG width, LONG length) { return width > 0 && length > 0 ? BandRows(width, length) : 0; }

HSURF WINAPI DrvEnableSurface(DHPDEV dhpdev) {
  Pdev* pdev = CheckedPdev(dhpdev);
  if (!pdev) return nullptr;
  LONG width = pdev->surfaceWidth;
  LONG length = pdev->surfaceHeight;
  HSURF surface;
  FLONG hooks;
  if (pdev->imagePrint) {
    if (width <= 0 || length <= 0) return nullptr;
    ULONG format = BandedMonochrome(pdev) ? BMF_1BPP : BMF_24BPP;
    ULONG bits = format == BMF_1BPP ? 1 : 24;
    // Rows are padded to 4 bytes: 101 pixels at 24 bits need 303 bytes and take 304.
    LONG stride = static_cast<LONG>(((int64_t{width} * bits + 31) / 32) * 4);
    SIZEL band = {width, BandRows(width, length)};
    surface = reinterpret_cast<HSURF>(EngCreateBitmap(band, stride, format, BMF_TOPDOWN, nullptr));
    if (!surface) return nullptr;
    // The instance does not hold the surface yet, so each failure from here on must delete it.
    if (!EngMarkBandingSurface(surface)) {
      EngDeleteSurface(surface);
      return nullptr;
    }
    hooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT;
  } else {
    bool mono = pdev->monoSurface && pdev->colorProcess == 1 && pdev->color == 1;
    SIZEL size = {width, length};
    // The instance pointer itself serves as the device surface handle.
    surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), size, mono ? BMF_1BPP : BMF_24BPP);
    if (!surface) return nullptr;
    hooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_STROKEPATH | HOOK_FILLPATH |
            HOOK_STROKEANDFILLPATH | HOOK_COPYBITS;
    if (!pdev->noStretchRopHook) hooks |= HOOK_STRETCHBLTROP;
  }
  // This needs the hdev that DrvCompletePDEV stored.
  if (!EngAssociateSurface(surface, pdev->hdev, hooks)) {
    EngDeleteSurface(surface);
    return nullptr;
  }
  pdev->surface = surface;
  return surface;
}

// DestroyPdev does not delete the surface, so this must run before the instance is disabled.
// Clearing the field makes a repeated call harmless.
void WINAPI DrvDisableSurface(DHPDEV dhpdev) {
  auto* pdev = reinterpret_cast<Pdev*>(dhpdev);
  if (!ValidPdev(pdev)) return;
  if (pdev->surface) EngDeleteSurface(pdev->surface);
  pdev->surface = nullptr;
}
