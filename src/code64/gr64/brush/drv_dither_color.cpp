#include "pdev/hooks.h"

namespace {
constexpr ULONG kDitherByHalftone = 2;  // DCR_HALFTONE
}  // namespace

// Colours outside the device palette are left to GDI's own halftoning.
ULONG WINAPI DrvDitherColor(DHPDEV, ULONG, ULONG, ULONG*) { return kDitherByHalftone; }
