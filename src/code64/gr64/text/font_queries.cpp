// The font queries GDI could make of a device font. The device reports none, so GDI never
// has one to ask about: each query answers that there is nothing.
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "winsub/errors.h"

namespace {
constexpr ULONG kQueryKerningPairs = 2;  // QFT_KERNPAIRS
constexpr ULONG kQueryGlyphSet = 3;      // QFT_GLYPHSET
constexpr ULONG kGetWidths = 0;          // QAW_GETWIDTHS
constexpr ULONG kGetEasyWidths = 1;      // QAW_GETEASYWIDTHS

struct KerningPair {
  WCHAR first, second;
  FWORD kerning;
};
// An empty kerning-pair list: its one all-zero pair ends it.
const KerningPair kNoKerningPairs[1] = {};
}  // namespace

PIFIMETRICS WINAPI DrvQueryFont(DHPDEV dhpdev, ULONG_PTR, ULONG, ULONG_PTR* pid) {
  if (!CheckedPdev(dhpdev)) return nullptr;
  if (pid) *pid = 0;
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

PVOID WINAPI DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG, ULONG iMode, ULONG_PTR* pid) {
  if (!CheckedPdev(dhpdev)) return nullptr;
  if (pid) *pid = 0;
  if (iMode == kQueryKerningPairs) return const_cast<KerningPair*>(kNoKerningPairs);
  if (iMode != kQueryGlyphSet) SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

LONG WINAPI DrvQueryFontData(DHPDEV dhpdev, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG) {
  CheckedPdev(dhpdev);
  SetLastError(ERROR_INVALID_PARAMETER);
  return static_cast<LONG>(DDI_ERROR);
}

BOOL WINAPI DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ*, ULONG iMode, HGLYPH*, PVOID, ULONG cGlyphs) {
  if (!ValidPdev(reinterpret_cast<Pdev*>(dhpdev))) return FALSE;
  if ((iMode == kGetWidths || iMode == kGetEasyWidths) && cGlyphs == 0) return TRUE;
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}
