/*
 * Introduces the driver to GDI. DrvEnableDriver checks the engine version and the caller's record,
 * then hands over the hook table, through which the engine makes its later drawing and document
 * calls. DrvQueryDriverInfo answers the separate question whether the driver runs in user mode.
 */
#include "pdev/hooks.h"
#include "winsub/errors.h"

namespace {
// The cast erases the function's signature, so the compiler can't notice an index paired with the
// wrong function.
DRVFN Hook(ULONG index, auto* function) { return DRVFN{index, winsub::ddi::AsPfn(function)}; }

// Made on first use, not at load: a deliverable runs no static initialiser.
const DRVFN* MakeHookTable() {
  // kHookCount must match the number of rows: extra rows don't compile, but missing ones would
  // become zero rows that DrvEnableDriver still counts.
  static const DRVFN table[kHookCount] = {
      Hook(INDEX_DrvEnablePDEV, DrvEnablePDEV),
      Hook(INDEX_DrvDisablePDEV, DrvDisablePDEV),
      Hook(INDEX_DrvCompletePDEV, DrvCompletePDEV),
      Hook(INDEX_DrvResetPDEV, DrvResetPDEV),
      Hook(INDEX_DrvEnableSurface, DrvEnableSurface),
      Hook(INDEX_DrvDisableSurface, DrvDisableSurface),
      Hook(INDEX_DrvStartPage, DrvStartPage),
      Hook(INDEX_DrvSendPage, DrvSendPage),
      Hook(INDEX_DrvStartDoc, DrvStartDoc),
      Hook(INDEX_DrvEndDoc, DrvEndDoc),
      Hook(INDEX_DrvStartBanding, DrvStartBanding),
      Hook(INDEX_DrvNextBand, DrvNextBand),
      Hook(INDEX_DrvBitBlt, DrvBitBlt),
      Hook(INDEX_DrvStretchBlt, DrvStretchBlt),
      Hook(INDEX_DrvStrokePath, DrvStrokePath),
      Hook(INDEX_DrvFillPath, DrvFillPath),
      Hook(INDEX_DrvStrokeAndFillPath, DrvStrokeAndFillPath),
      Hook(INDEX_DrvRealizeBrush, DrvRealizeBrush),
      Hook(INDEX_DrvEscape, DrvEscape),
      Hook(INDEX_DrvGetGlyphMode, DrvGetGlyphMode),
      Hook(INDEX_DrvDitherColor, DrvDitherColor),
      Hook(INDEX_DrvCopyBits, DrvCopyBits),
      Hook(INDEX_DrvQueryFont, DrvQueryFont),
      Hook(INDEX_DrvQueryFontData, DrvQueryFontData),
      Hook(INDEX_DrvQueryFontTree, DrvQueryFontTree),
      Hook(INDEX_DrvIcmCreateColorTransform, DrvIcmCreateColorTransform),
      Hook(INDEX_DrvIcmDeleteColorTransform, DrvIcmDeleteColorTransform),
      Hook(INDEX_DrvStretchBltROP, DrvStretchBltROP),
      Hook(INDEX_DrvQueryAdvanceWidths, DrvQueryAdvanceWidths),
      Hook(INDEX_DrvTextOut, DrvTextOut),
  };
  return table;
}
}  // namespace

const DRVFN* HookTable() { return MakeHookTable(); }

namespace koltgr {
BOOL WINAPI DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  if (iEngineVersion < DDI_DRIVER_VERSION_NT5) {
    SetLastError(kErrorBadDriverLevel);
    return FALSE;
  }
  if (cj < sizeof(DRVENABLEDATA) || !pded) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  pded->iDriverVersion = DDI_DRIVER_VERSION_NT5_01_SP1;
  pded->c = kHookCount;
  // The engine gets a pointer to the table, not a copy; being static, it outlives this call. The
  // cast only fits the field's non-const type.
  pded->pdrvfn = const_cast<DRVFN*>(HookTable());
  return TRUE;
}

BOOL WINAPI DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
  if (dwMode != DRVQUERY_USERMODE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Set before the buffer is checked, so a caller can pass a null buffer to learn the size and
  // then call again.
  if (pcbNeeded) *pcbNeeded = sizeof(DWORD);
  if (!pBuffer || cbBuf < sizeof(DWORD)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  *static_cast<DWORD*>(pBuffer) = 1;
  return TRUE;
}

// DrvEnableDriver allocates nothing, so there is nothing to release here.
void WINAPI DrvDisableDriver() {}
}  // namespace koltgr
